/*
 * Helpers that inspect a SQLite file and move it out of the way. The checks answer with SQLite
 * result codes: a query that fails passes its own code on, while a bad finding is turned into
 * SQLITE_CORRUPT or SQLITE_FORMAT, both of which IsDamage recognises. A caller can therefore run
 * QuickCheck and CheckShape, put the result to IsDamage, and call SetAside only when it says yes.
 * Nothing here opens or closes a connection.
 */
#include "engine/SqliteFile.h"

#include <sqlite3.h>

#include <chrono>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Log.h"

namespace engine::sqlite {
namespace {

namespace fs = std::filesystem;

// Finalizes the statement on every way out, so the early returns below cannot leak one.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// On failure the returned pointer is empty and *rc holds the reason, so callers test *rc before
// they step.
Statement Prepare(sqlite3* db, const std::string& sql, int* rc) {
    sqlite3_stmt* raw = nullptr;
    *rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    return Statement(raw);
}

// "20261222T205500Z": the moment a damaged file was set aside, in UTC.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    return stamp;
}

// Takes the text by value because it is upper-cased in place; word must already be in upper case.
bool ContainsWord(std::string text, const char* word) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.find(word) != std::string::npos;
}

}  // namespace

bool IsDamage(int rc) {
    // Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff
    // gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string ErrorText(sqlite3* db, int rc) {
    // sqlite3_errmsg describes the latest call on the connection, so ask for the text before using
    // db again.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text.empty() ? sqlite3_errstr(rc) : text;
}

int QueryText(sqlite3* db, const char* sql, std::string* out) {
    int rc = SQLITE_OK;
    Statement statement = Prepare(db, sql, &rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        // The text belongs to the statement and dies with it, hence the copy. A NULL column gives
        // an empty string, and so does a query without rows.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        out->assign(text ? text : "");
        return SQLITE_OK;
    }
    out->clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QuickCheck(sqlite3* db, std::string* reason) {
    std::string answer;
    const int rc = QueryText(db, "PRAGMA quick_check", &answer);
    if (rc != SQLITE_OK) return rc;
    if (answer == "ok") return SQLITE_OK;
    *reason = "quick_check: " + answer;
    return SQLITE_CORRUPT;
}

// Looks up the name first, then compares the columns, then searches for attached triggers and
// indexes. *exists turns true for anything of that name, even a view, which is then refused as the
// wrong shape.
int CheckShape(sqlite3* db, const char* table, std::initializer_list<const char*> columns, bool* exists,
               std::string* reason) {
    *exists = false;
    const std::string name = table;
    int rc = SQLITE_OK;
    Statement master = Prepare(db, "SELECT type, sql FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", &rc);
    if (rc != SQLITE_OK) return rc;
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which works because table
    // outlives the statement.
    sqlite3_bind_text(master.get(), 1, table, -1, SQLITE_STATIC);
    std::string type, sql;
    rc = sqlite3_step(master.get());
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 0));
    const auto* sqlText = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 1));
    type = typeText ? typeText : "";
    sql = sqlText ? sqlText : "";
    *exists = true;
    const auto wrong = [&](const std::string& why) {
        *reason = "table " + name + " has the wrong shape (" + why + ")";
        return SQLITE_FORMAT;
    };
    if (type != "table") return wrong("it is a " + type);
    // Rules of our own never go in the file: a CHECK or a foreign key could refuse a save.
    if (ContainsWord(sql, "CHECK") || ContainsWord(sql, "REFERENCES")) return wrong("it carries a constraint");

    Statement info = Prepare(db, "PRAGMA table_info(" + name + ")", &rc);
    if (rc != SQLITE_OK) return rc;
    int count = 0;
    bool shapeOk = true;
    const char* const* expected = columns.begin();
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
        const int pk = sqlite3_column_int(info.get(), 5);
        // The count test comes first to keep expected[count] in range. The last test wants pk set
        // for column 0 and clear for the others, which also rules out a composite key.
        if (count >= static_cast<int>(columns.size()) || !column || sqlite3_stricmp(column, expected[count]) != 0 ||
            (pk != 0) != (count == 0)) {
            shapeOk = false;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) return rc;
    if (!shapeOk || count != static_cast<int>(columns.size())) return wrong("other columns");

    // SQLite itself creates the sqlite_autoindex_ entries to back a primary key, so they do not
    // count as extras.
    Statement extras = Prepare(db,
                               "SELECT type, name FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE"
                               " AND type IN ('trigger', 'index') AND name NOT LIKE 'sqlite_autoindex_%'",
                               &rc);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(extras.get(), 1, table, -1, SQLITE_STATIC);
    rc = sqlite3_step(extras.get());
    if (rc == SQLITE_ROW) {
        const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(extras.get(), 0));
        const auto* extra = reinterpret_cast<const char*>(sqlite3_column_text(extras.get(), 1));
        return wrong(std::string("it has the ") + (kind ? kind : "?") + " " + (extra ? extra : "?"));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SetAside(const std::string& path, std::string* aside, std::string* error) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string target = base;
    std::error_code ec;
    // Tries the plain stamp, then -2, -3 and so on, so a second file set aside within the same
    // second does not replace the first.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        *error = "cannot move damaged " + path + " aside: " + ec.message();
        return false;
    }
    // A -wal left behind would lie beside the next database created at this path. Failing to move
    // a side file is only logged, since the main file has already gone.
    for (const char* side : {"-wal", "-shm"}) {
        if (fs::exists(path + side, ec)) {
            fs::rename(path + side, target + side, ec);
            if (ec) Log::Error("cannot move " + path + side + " aside: " + ec.message());
        }
    }
    *aside = std::move(target);
    return true;
}

}  // namespace engine::sqlite
