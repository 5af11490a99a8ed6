#include "services/BillingStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS owned (product_id TEXT PRIMARY KEY NOT NULL, purchased_ms INTEGER NOT NULL)"
    " WITHOUT ROWID";
constexpr const char* kInsert =
    "INSERT INTO owned (product_id, purchased_ms) VALUES (?1, ?2) ON CONFLICT (product_id) DO NOTHING";
constexpr const char* kSelect = "SELECT product_id FROM owned ORDER BY purchased_ms, product_id";

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Renames the file and its -wal/-shm side files to <path>.corrupt-<ms>, keeping every byte.
bool SetAside(const std::string& path, std::string* aside) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    *aside = path + ".corrupt-" + std::to_string(ms);
    std::error_code ec;
    fs::rename(path, *aside, ec);
    if (ec) return false;
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code sideEc;
        if (fs::exists(path + side, sideEc)) fs::rename(path + side, *aside + side, sideEc);
    }
    return true;
}

}  // namespace

std::unique_ptr<BillingStore> BillingStore::Open(const std::string& path) {
    std::unique_ptr<BillingStore> store(new BillingStore(path));
    int rc = store->OpenDatabase(path.c_str());
    if (rc != SQLITE_OK && IsDamage(rc)) {
        store->CloseDatabase();
        std::string aside;
        if (SetAside(path, &aside)) {
            engine::Log::Error("PublisherServices: billing file " + path + " is damaged; set aside as " + aside +
                               " and started afresh");
            rc = store->OpenDatabase(path.c_str());
        }
    }
    if (rc == SQLITE_OK) {
        store->persistent_ = true;
        return store;
    }
    engine::Log::Error("PublisherServices: cannot use billing file " + path + " (" + sqlite3_errstr(rc) +
                       "); purchases are kept for this run only");
    store->CloseDatabase();
    store->owned_.clear();
    if (store->OpenDatabase(":memory:") != SQLITE_OK) store->CloseDatabase();
    return store;
}

std::unique_ptr<BillingStore> BillingStore::OpenInMemory() {
    std::unique_ptr<BillingStore> store(new BillingStore(":memory:"));
    if (store->OpenDatabase(":memory:") != SQLITE_OK) store->CloseDatabase();
    return store;
}

BillingStore::~BillingStore() { CloseDatabase(); }

int BillingStore::OpenDatabase(const char* location) {
    int rc = sqlite3_open_v2(location, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(db_, 200);
    // A purchase is paid for: FULL sync keeps it through a power cut, and purchases are rare.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;

    // A table of another shape under our name is no store of ours: report it as a damaged file.
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelect, -1, &select, nullptr);
    if (rc != SQLITE_OK) return (rc & 0xff) == SQLITE_ERROR ? SQLITE_FORMAT : rc;
    owned_.clear();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (text) owned_.emplace_back(text);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return rc;
    rc = sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr);
    return (rc & 0xff) == SQLITE_ERROR ? SQLITE_FORMAT : rc;
}

void BillingStore::CloseDatabase() {
    if (insert_) sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool BillingStore::IsOwned(std::string_view productId) const {
    return std::find(owned_.begin(), owned_.end(), productId) != owned_.end();
}

bool BillingStore::RecordOwned(std::string_view productId, int64_t purchasedAtMs) {
    if (!IsOwned(productId)) owned_.emplace_back(productId);
    if (!insert_) return false;
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, productId.data(), static_cast<int>(productId.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert_, 2, purchasedAtMs);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) {
        engine::Log::Error("PublisherServices: cannot record the purchase of " + std::string(productId) + " in " +
                           path_ + " (" + sqlite3_errmsg(db_) + ")");
        return false;
    }
    return true;
}
