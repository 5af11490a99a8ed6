/*
 * Keeps the ids of owned products in a one-table SQLite database, mirrored by a vector in memory.
 * Open tries the file, moves a damaged one aside and tries again, then falls back to an in-memory
 * database; OpenDatabase checks, prepares and loads whichever location it is given. Lookups read
 * only the vector, while RecordOwned updates the vector first and then the table through one
 * prepared insert. A null insert_ marks a store without a usable database, which still answers
 * from the vector.
 */
#include "services/BillingStore.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/SqliteFile.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS owned (product_id TEXT PRIMARY KEY NOT NULL, purchased_ms INTEGER NOT NULL)"
    " WITHOUT ROWID";
// A repeated purchase keeps the first purchased_ms and still ends in SQLITE_DONE, so RecordOwned
// reports success for it.
constexpr const char* kInsert =
    "INSERT INTO owned (product_id, purchased_ms) VALUES (?1, ?2) ON CONFLICT (product_id) DO NOTHING";
// The id breaks ties between equal times, so the loaded order is the same in every run.
constexpr const char* kSelect = "SELECT product_id FROM owned ORDER BY purchased_ms, product_id";

}  // namespace

std::unique_ptr<BillingStore> BillingStore::Open(const std::string& path) {
    std::unique_ptr<BillingStore> store(new BillingStore(path));
    std::string reason;
    int rc = store->OpenDatabase(path.c_str(), &reason);
    // Only codes that IsDamage accepts move the file; after other errors it stays in place and the
    // in-memory fallback below takes over.
    if (rc != SQLITE_OK && engine::sqlite::IsDamage(rc)) {
        store->CloseDatabase();
        std::string aside, error;
        if (engine::sqlite::SetAside(path, &aside, &error)) {
            engine::Log::Error("PublisherServices: billing file " + path + " is damaged (" + reason +
                               "); set aside as " + aside + " and started afresh");
            // Overwrites rc, so the check below judges the fresh file. If setting aside failed, rc
            // still holds the damage code and leads to the fallback.
            rc = store->OpenDatabase(path.c_str(), &reason);
        } else {
            engine::Log::Error("PublisherServices: " + error);
        }
    }
    if (rc == SQLITE_OK) {
        store->persistent_ = true;
        return store;
    }
    engine::Log::Error("PublisherServices: cannot use billing file " + path + " (" + sqlite3_errstr(rc) +
                       "); purchases are kept for this run only");
    // Closing comes first because OpenDatabase leaves its handle open on failure and would
    // overwrite db_. Rows loaded before the failure are dropped too, and persistent_ stays false.
    store->CloseDatabase();
    store->owned_.clear();
    if (store->OpenDatabase(":memory:", &reason) != SQLITE_OK) store->CloseDatabase();
    return store;
}

std::unique_ptr<BillingStore> BillingStore::OpenInMemory() {
    std::unique_ptr<BillingStore> store(new BillingStore(":memory:"));
    std::string reason;
    if (store->OpenDatabase(":memory:", &reason) != SQLITE_OK) store->CloseDatabase();
    return store;
}

BillingStore::~BillingStore() { CloseDatabase(); }

int BillingStore::OpenDatabase(const char* location, std::string* reason) {
    // Reads the error text from db_, so it must run before the caller closes the handle.
    const auto fail = [&](int rc, std::string text = {}) {
        *reason = text.empty() ? engine::sqlite::ErrorText(db_, rc) : std::move(text);
        return rc;
    };
    int rc = sqlite3_open_v2(location, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Detailed codes carry the basic one in their low byte: 266, a failed read, is 10 + 256, so
    // its basic code is 10 (SQLITE_IOERR).
    sqlite3_extended_result_codes(db_, 1);
    // Until the file is known to be sound nothing may write to it, closing included: a damaged file is
    // set aside byte for byte as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 200);
    engine::sqlite::IgnoreSchemaRules(db_);
    std::string checkReason;
    if ((rc = engine::sqlite::QuickCheck(db_, &checkReason)) != SQLITE_OK) return fail(rc, checkReason);
    bool exists = false;
    // A table of another shape under our name is no store of ours: it counts as a damaged file.
    rc = engine::sqlite::CheckShape(db_, "owned", {"product_id", "purchased_ms"}, &exists, &checkReason);
    if (rc != SQLITE_OK) return fail(rc, checkReason);

    // A purchase is paid for: FULL sync keeps it through a power cut, and purchases are rare.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !exists) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // Finalized before rc is judged, so a read that breaks off midway releases the statement as
    // well.
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelect, -1, &select, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    owned_.clear();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (text) owned_.emplace_back(text);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc);
    // Prepared last, so insert_ is set only once the checks, the table and the load have all
    // succeeded.
    rc = sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return SQLITE_OK;
}

// The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still open. Null
// pointers make a second call harmless.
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
    // A product whose earlier write failed is already in the vector, yet the insert below still
    // runs, so calling again can save it.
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
