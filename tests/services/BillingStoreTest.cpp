/*
 * Runs the purchase store against real SQLite files, each test in its own temporary directory. A
 * test prepares the file, either through the store itself or by writing raw bytes or SQL, then
 * opens it and checks what is owned. Reopening the same path shows what reached the disk, and
 * counting the set-aside files shows whether the store kept the file or replaced it. Stores stand
 * in inner blocks where the file is read or reopened afterwards, so the first handle is gone by
 * then.
 */
#include "services/BillingStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../engine/SqliteTestFiles.h"
#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

using testfiles::ReadBytes;
using testfiles::RunSql;
using testfiles::WriteBytes;

class BillingStoreTest : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/tileduel-billing-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code, remove_all reports failure here instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path() const { return dir_ + "/billing.sqlite"; }
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // SQLite's -wal and -shm companions are left out, so one set-aside database counts as
            // one file.
            if (name.starts_with("billing.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                names.push_back(name);
            }
        }
        return names;
    }
    // A healthy billing file owning many products, so it spans several pages.
    void MakeStore(int products) {
        auto store = BillingStore::Open(Path());
        for (int i = 0; i < products; ++i) {
            // The 200 extra characters per name make 300 products come to more than 60,000 bytes.
            store->RecordOwned("product_" + std::to_string(i) + std::string(200, 'x'), 1000 + i);
        }
    }
    std::string dir_;
};

struct DamageCase {
    const char* name;
    std::function<void(BillingStoreTest&, const std::string&)> make;
};

// Damaged, truncated and hostile files are set aside exactly as they were found (nothing writes to
// them first), and the game carries on with a fresh file that takes purchases.
TEST_F(BillingStoreTest, DamagedFilesAreSetAsideByteForByte) {
    const std::vector<DamageCase> cases = {
        {"not SQLite", [](BillingStoreTest&, const std::string& path) { WriteBytes(path, std::string(3000, '#')); }},
        {"truncated",
         [](BillingStoreTest& t, const std::string& path) {
             t.MakeStore(300);
             const std::string bytes = ReadBytes(path);
             WriteBytes(path, bytes.substr(0, bytes.size() / 2));
         }},
        {"wrong table shape",
         [](BillingStoreTest&, const std::string& path) {
             RunSql(path, "CREATE TABLE owned (sku TEXT, price REAL); INSERT INTO owned VALUES ('a', 1.5);");
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty directory; otherwise the file set aside by the previous
        // case would break the count of one below.
        TearDown();
        SetUp();
        c.make(*this, Path());
        // Read before the store opens the path, as this is the only record of the original bytes.
        const std::string found = ReadBytes(Path());
        const int errorsBefore = engine::Log::Count(engine::Log::Level::Error);
        {
            auto store = BillingStore::Open(Path());
            EXPECT_TRUE(store->persistent());
            EXPECT_TRUE(store->Owned().empty());
            EXPECT_TRUE(store->RecordOwned("bt_no_ads_pack_discount", 5));
        }
        // Setting a file aside logs exactly one error, and the purchase that follows adds none.
        EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
        const std::vector<std::string> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(dir_ + "/" + aside[0]) == found) << "the set-aside file is what was found";
        auto again = BillingStore::Open(Path());
        EXPECT_EQ(again->Owned(), std::vector<std::string>{"bt_no_ads_pack_discount"});
        EXPECT_EQ(AsideFiles().size(), 1u) << "the fresh file is healthy";
    }
}

// A trigger someone added never acts on a purchase: the file is ours by its shape, and plays on.
TEST_F(BillingStoreTest, ATriggerThatRefusesPurchasesIsIgnored) {
    MakeStore(2);
    RunSql(Path(), "CREATE TRIGGER no BEFORE INSERT ON owned BEGIN SELECT RAISE(ABORT, 'no'); END;");
    {
        auto store = BillingStore::Open(Path());
        EXPECT_EQ(store->Owned().size(), 2u);
        EXPECT_TRUE(store->RecordOwned("bt_no_ads_pack_discount", 5));
    }
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(BillingStore::Open(Path())->Owned().size(), 3u);
}

TEST_F(BillingStoreTest, HealthyFileKeepsItsPurchasesInOrder) {
    {
        auto store = BillingStore::Open(Path());
        store->RecordOwned("b", 2);
        // The second "a" adds no entry. Were 3 to replace 1 and the list sorted by that number,
        // the result would be b, a.
        store->RecordOwned("a", 1);
        store->RecordOwned("a", 3);
    }
    auto store = BillingStore::Open(Path());
    EXPECT_EQ(store->Owned(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(AsideFiles().empty());
}

}  // namespace
