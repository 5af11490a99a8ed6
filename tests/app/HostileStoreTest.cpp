// Hostile stores and values: damaged, truncated and hostile prefs.sqlite and billing.sqlite files, and
// wrong-typed or extreme values under every key of the catalog (made from the catalog itself), each
// played by the real executable. None may crash or stall the game; a store the game cannot use is
// refused with exit 1 and one line, anything else is played.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "../engine/SqliteTestFiles.h"
#include "TileduelProcess.h"
#include "foundation/BufferType.h"
#include "foundation/GameDataManager.h"

namespace {

namespace fs = std::filesystem;
using apptest::RunTileduel;
using testfiles::ReadBytes;
using testfiles::WriteBytes;
using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

// A value as it lies in the prefs table: the kind column and the value column's SQL literal.
struct StoredValue {
    int kind;
    std::string literal;
};

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Every key of the catalog, split into integer keys and text keys by their defaults and ranges, with
// the per-item keys for a spread of item ids (in range, out of range, not numbers).
void CatalogKeys(std::vector<std::string>& ints, std::vector<std::string>& texts) {
    for (const auto& [key, value] : Key::Defaults()) {
        (std::holds_alternative<std::string>(value) || std::holds_alternative<std::monostate>(value) ? texts : ints)
            .push_back(key);
    }
    for (const auto& [key, range] : Key::Ranges()) {
        if (!key.ends_with("Pre-") && !Key::Defaults().contains(key)) ints.push_back(key);
    }
    for (const char* skin : {"1", "24", "0", "25", "-1", "abc", "99999999999"}) {
        for (std::string_view prefix :
             {Key::UnlockSkinPre, Key::SkinStatusPre, Key::SkinHighlightPre, Key::SkinUnlockWayPre}) {
            ints.push_back(GameDataManager::ItemKey(prefix, skin));
        }
    }
    for (const BufferType type : kBufferTypes) {
        ints.push_back(GameDataManager::ItemKey(Key::BufferCountPre, type));
        ints.push_back(GameDataManager::ItemKey(Key::UsedBufferCountPre, type));
    }
    for (int slot = 0; slot <= 8; ++slot) texts.push_back(GameDataManager::ItemKey(Key::OpponentInfoPre, slot));
}

class HostileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tileduel-hostile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A fresh data directory with a healthy store and billing file: a copy of one made by a short run.
    std::string HealthyData(const std::string& name) {
        const std::string healthy = root_ + "/healthy";
        if (!fs::exists(healthy)) {
            fs::create_directories(healthy);
            const auto run =
                RunTileduel({"--headless", "--autoplay", "--levels", "2", "--seed", "4", "--data-dir", healthy}, root_);
            EXPECT_EQ(run.exitCode, 0) << run.err;
        }
        const std::string data = root_ + "/" + name;
        fs::copy(healthy, data, fs::copy_options::recursive);
        return data;
    }
    // Plays a few levels on the data directory; the run must end by itself, in time, with status 0 or
    // (for a store it cannot use) 1 and one line.
    // `mode` mixed plays every level type in turn (`levels` of them in all).
    void PlayAndJudge(const std::string& data, bool mayRefuse, const char* mode = "default", int levels = 3) {
        const auto run = RunTileduel({"--headless", "--autoplay", "--levels", std::to_string(levels), "--mode", mode,
                                      "--seed", "9", "--ads", "ready", "--data-dir", data},
                                     root_, std::chrono::seconds(90));
        ASSERT_FALSE(run.timedOut) << "stalled";
        if (run.exitCode == 1 && mayRefuse) {
            EXPECT_NE(run.err.find("tileduel: cannot open preferences store"), std::string::npos) << run.err;
            return;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        const std::regex level(R"re("level":(-?\d+))re");
        int lines = 0;
        for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), level); it != std::sregex_iterator();
             ++it) {
            const long value = std::stol((*it)[1]);
            EXPECT_GE(value, 1);
            EXPECT_LE(value, Key::MaxLevel);
            ++lines;
        }
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), levels) << run.out;
        EXPECT_LE(lines, levels) << run.out;
    }
    std::string root_;
};

TEST_F(HostileStoreTest, ExtremeAndWrongTypedValuesUnderEveryKeyArePlayed) {
    std::vector<std::string> ints, texts;
    CatalogKeys(ints, texts);
    ASSERT_GT(ints.size(), 40u);
    ASSERT_GT(texts.size(), 10u);
    const std::string huge(100'000, 'W');
    const std::vector<StoredValue> intValues = {
        {0, std::to_string(std::numeric_limits<int32_t>::min())},
        {0, "-1"},
        {0, "0"},
        {0, std::to_string(std::numeric_limits<int32_t>::max())},
        {0, "1099511627776"},  // past 32 bits
        {0, "'abc'"},          // text in a number
        {1, "'12abc'"},
        {0, "3.5"},
        {0, "NULL"},
        {7, "1"},
    };
    const std::vector<StoredValue> textValues = {
        {1, "''"},    {1, "'-1'"},      {1, "'99999'"}, {1, Quoted(huge)},   {1, "'NoCommaAtAll'"},
        {1, "',,,'"}, {1, "'name,-5'"}, {1, "'x,99'"},  {1, "'\xff\xfe,1'"}, {0, "25"},
    };
    for (size_t i = 0; i < intValues.size(); ++i) {
        const StoredValue& number = intValues[i];
        const StoredValue& text = textValues[i % textValues.size()];
        SCOPED_TRACE("integers " + number.literal + ", texts " + text.literal.substr(0, 20));
        const std::string data = HealthyData("values" + std::to_string(i));
        std::string sql = "BEGIN;";
        for (const std::string& key : ints) {
            sql += "INSERT OR REPLACE INTO prefs VALUES (" + Quoted(key) + ", " + std::to_string(number.kind) + ", " +
                   number.literal + ");";
        }
        for (const std::string& key : texts) {
            sql += "INSERT OR REPLACE INTO prefs VALUES (" + Quoted(key) + ", " + std::to_string(text.kind) + ", " +
                   text.literal + ");";
        }
        sql += "COMMIT;";
        testfiles::RunSql(data + "/prefs.sqlite", sql.c_str());
        // At the 32-bit limits every level type is played twice, so each reward, fee and counter meets
        // them (the sanitized suite makes this the soak with stored values at their limits).
        const bool limit = i == 0 || i == 3;
        PlayAndJudge(data, false, limit ? "mixed" : "default", limit ? 6 : 3);
    }
}

// The overflow that started it: a next level at the 32-bit limit plays the last level the store keeps
// and stays there after a win, instead of wrapping to a negative level; 0 plays level 1.
TEST_F(HostileStoreTest, NextLevelAtTheLimitsIsPlayedWithinRange) {
    for (const char* stored : {"2147483647", "0", "-2147483648"}) {
        SCOPED_TRACE(stored);
        const std::string data = HealthyData(std::string("limit") + stored);
        testfiles::RunSql(
            data + "/prefs.sqlite",
            ("UPDATE prefs SET value = " + std::string(stored) + " WHERE key = 'GameDataManager.NextLevel'").c_str());
        PlayAndJudge(data, false);
    }
}

struct FileDamage {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

TEST_F(HostileStoreTest, DamagedTruncatedAndHostileFilesNeverCrashOrStall) {
    std::mt19937 flips(12);
    const std::vector<FileDamage> damages = {
        {"emptied", [](const std::string& p) { WriteBytes(p, ""); }},
        {"cut to 100 bytes", [](const std::string& p) { WriteBytes(p, ReadBytes(p).substr(0, 100)); }},
        {"cut to one page", [](const std::string& p) { WriteBytes(p, ReadBytes(p).substr(0, 4096)); }},
        {"cut in half",
         [](const std::string& p) {
             const std::string b = ReadBytes(p);
             WriteBytes(p, b.substr(0, b.size() / 2));
         }},
        {"last byte gone",
         [](const std::string& p) {
             const std::string b = ReadBytes(p);
             WriteBytes(p, b.substr(0, b.size() - 1));
         }},
        {"header zeroed",
         [](const std::string& p) {
             std::string b = ReadBytes(p);
             b.replace(0, 100, 100, '\0');
             WriteBytes(p, b);
         }},
        {"bytes flipped after the header",
         [&flips](const std::string& p) {
             std::string b = ReadBytes(p);
             for (int i = 0; i < 64 && b.size() > 200; ++i)
                 b[100 + flips() % (b.size() - 100)] ^= static_cast<char>(1 + flips() % 255);
             WriteBytes(p, b);
         }},
        {"garbage", [](const std::string& p) { WriteBytes(p, std::string(9000, '\x7f')); }},
        {"a directory",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directories(p);
         }},
        {"a FIFO",
         [](const std::string& p) {
             fs::remove(p);
             ::mkfifo(p.c_str(), 0644);
         }},
        {"a hostile trigger",
         [](const std::string& p) {
             if (p.ends_with("prefs.sqlite")) {
                 testfiles::RunSql(p, "CREATE TRIGGER t BEFORE UPDATE ON prefs BEGIN SELECT RAISE(FAIL, 'no'); END;");
             } else {
                 testfiles::RunSql(p, "CREATE TRIGGER t BEFORE INSERT ON owned BEGIN SELECT RAISE(FAIL, 'no'); END;");
             }
         }},
    };
    int index = 0;
    for (const char* file : {"prefs.sqlite", "billing.sqlite"}) {
        for (const FileDamage& d : damages) {
            SCOPED_TRACE(std::string(file) + ": " + d.name);
            const std::string data = HealthyData("files" + std::to_string(index++));
            d.damage(data + "/" + file);
            PlayAndJudge(data, std::string(file) == "prefs.sqlite");
        }
    }
}

// A disk that fills during the run (a 256 KB tmpfs, filled once the first level has ended): the player is
// told once, and the run exits 1 naming what it could not save instead of 0. Mounting needs root; without
// it the same behaviour is covered by the store's own test with a disk that refuses writes.
TEST_F(HostileStoreTest, ADiskThatFillsDuringTheRunIsToldAndTheExitSaysWhatWasNotSaved) {
    const std::string disk = root_ + "/disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "no tmpfs (needs root)";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string data = disk + "/data";
    std::atomic<bool> stop{false};
    std::thread filler([&] {
        // Once a level line is out, everything left on the disk is taken.
        while (!stop && apptest::FileText(root_ + "/stdout.txt").find("\"level\"") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::ofstream fill(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (!stop && fill.write(block.data(), block.size()) && fill.flush()) {}
    });
    const auto run =
        RunTileduel({"--headless", "--autoplay", "--levels", "3", "--seed", "5", "--data-dir", data}, root_);
    stop = true;
    filler.join();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = run.err.find(text); at != std::string::npos; at = run.err.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("preferences: could not save"), 1) << run.err;
    EXPECT_EQ(count("tileduel: progress not saved:"), 1) << run.err;

    // A store in the rollback-journal mode on the full disk is refused with the reason, its bytes as found.
    const std::string other = disk + "/other";
    fs::create_directories(other);
    fs::remove(disk + "/filler");
    fs::remove_all(data);
    testfiles::RunSql(
        other + "/prefs.sqlite",
        "PRAGMA journal_mode=DELETE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
        " value) WITHOUT ROWID; INSERT INTO prefs VALUES ('GameDataManager.NextLevel', 0, 7);");
    const std::string before = ReadBytes(other + "/prefs.sqlite");
    {
        std::ofstream fill(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size()) && fill.flush()) {}
    }
    const auto refused = RunTileduel({"--headless", "--autoplay", "--levels", "1", "--data-dir", other}, root_);
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find("database or disk is full"), std::string::npos) << refused.err;
    EXPECT_TRUE(ReadBytes(other + "/prefs.sqlite") == before) << "the refused store's header is as it was";
}

}  // namespace
