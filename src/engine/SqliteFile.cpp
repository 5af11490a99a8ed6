#include "engine/SqliteFile.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/Log.h"

namespace engine::sqlite {
namespace {

namespace fs = std::filesystem;

// Ties each statement to a scope, so the many early returns below cannot leak one; an unfinalised
// statement would make sqlite3_close refuse with SQLITE_BUSY.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The result is null whenever *rc is not SQLITE_OK, so callers test the code before they bind or
// step.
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

// Only the text is upper-cased, so word must be given in capitals. It matches anywhere, also
// inside a longer word.
bool ContainsWord(std::string text, const char* word) {
    // toupper is undefined for negative values, which bytes above 127 would be where char is
    // signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.find(word) != std::string::npos;
}

}  // namespace

bool IsDamage(int rc) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string ErrorText(sqlite3* db, int rc) {
    // Without a connection the code's generic text has to do; with one, the message is that of its
    // latest call, so ask before making another.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text.empty() ? sqlite3_errstr(rc) : text;
}

// A NULL value and a missing row both give an empty string with SQLITE_OK. When the statement does
// not compile, *out keeps its old content.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    int rc = SQLITE_OK;
    Statement statement = Prepare(db, sql, &rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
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
    // A sound file answers with the single row "ok"; otherwise the first row is already a
    // complaint, and the rest are not read.
    if (answer == "ok") return SQLITE_OK;
    *reason = "quick_check: " + answer;
    return SQLITE_CORRUPT;
}

// Goes from the schema entry to the columns and then the unique indexes, stopping at the first
// thing that does not fit. columns must not be empty, as its first entry is taken as the key.
// *reason is filled for a wrong shape, not for a plain SQLite error.
int CheckShape(sqlite3* db, const char* table, std::initializer_list<const char*> columns, bool* exists,
               std::string* reason, std::vector<std::string>* uniqueExtras) {
    *exists = false;
    const std::string name = table;
    const auto wrong = [&](const std::string& why) {
        *reason = "table " + name + " has the wrong shape (" + why + ")";
        return SQLITE_FORMAT;
    };
    int rc = SQLITE_OK;
    // SQLite treats table names as equal whatever their case, but compares text exactly by
    // default, hence NOCASE.
    Statement master = Prepare(db, "SELECT type, sql FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", &rc);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(master.get(), 1, table, -1, SQLITE_STATIC);
    rc = sqlite3_step(master.get());
    if (rc == SQLITE_DONE) {
        // No table of ours: a new file, unless it holds tables of someone else's.
        std::string others;
        if ((rc = QueryText(db,
                            "SELECT group_concat(name, ', ') FROM sqlite_master WHERE type = 'table'"
                            " AND substr(name, 1, 7) <> 'sqlite_'",
                            &others)) != SQLITE_OK) {
            return rc;
        }
        // group_concat over no rows gives NULL, which QueryText turns into an empty string.
        // Internal tables such as sqlite_sequence are filtered out, so they do not make a new file
        // look foreign.
        if (others.empty()) return SQLITE_OK;
        *reason = "no table " + name + ", only " + others.substr(0, 80);
        return SQLITE_FORMAT;
    }
    if (rc != SQLITE_ROW) return rc;
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 0));
    const auto* sqlText = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 1));
    const std::string type = typeText ? typeText : "";
    *exists = true;
    if (type != "table") return wrong("it is a " + type);
    // Virtual tables are also listed with type "table"; the stored CREATE statement tells them
    // apart.
    if (ContainsWord(sqlText ? sqlText : "", "CREATE VIRTUAL")) return wrong("it is a virtual table");

    // table_xinfo: cid, name, type, notnull, dflt_value, pk, hidden (2 and 3: generated).
    Statement info = Prepare(db, "PRAGMA table_xinfo(\"" + name + "\")", &rc);
    if (rc != SQLITE_OK) return rc;
    std::vector<bool> found(columns.size(), false);
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
        const bool notNull = sqlite3_column_int(info.get(), 3) != 0;
        const bool hasDefault = sqlite3_column_type(info.get(), 4) != SQLITE_NULL;
        const int hidden = sqlite3_column_int(info.get(), 6);
        bool ours = false;
        std::size_t i = 0;
        for (const char* expected : columns) {
            if (column && sqlite3_stricmp(column, expected) == 0) {
                if (hidden != 0) return wrong(std::string("column ") + expected + " is generated");
                found[i] = true;
                ours = true;
            }
            ++i;
        }
        // An extra column declared NOT NULL without a default would make every insert that omits
        // it fail. Nullable, defaulted and generated ones pass.
        if (!ours && hidden == 0 && notNull && !hasDefault) {
            return wrong("column " + std::string(column ? column : "?") + " needs a value the game does not give");
        }
    }
    if (rc != SQLITE_DONE) return rc;
    std::size_t i = 0;
    for (const char* expected : columns) {
        if (!found[i++]) return wrong(std::string("no column ") + expected);
    }

    // The first column must be unique on its own; other unique indexes are reported to the caller.
    Statement indexes = Prepare(db, "SELECT name, \"unique\" FROM pragma_index_list(?1)", &rc);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(indexes.get(), 1, table, -1, SQLITE_STATIC);
    bool keyUnique = false;
    std::vector<std::string> extras;
    while ((rc = sqlite3_step(indexes.get())) == SQLITE_ROW) {
        const auto* indexText = reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0));
        if (!indexText || sqlite3_column_int(indexes.get(), 1) == 0) continue;
        const std::string index = indexText;
        int step = SQLITE_OK;
        Statement parts = Prepare(db, "SELECT name FROM pragma_index_info(?1)", &step);
        if (step != SQLITE_OK) return step;
        sqlite3_bind_text(parts.get(), 1, index.c_str(), -1, SQLITE_TRANSIENT);
        int count = 0;
        bool onKey = false;
        // An index over the key and a second column ends with count 2, so it does not prove the
        // key unique: two rows could share the key and differ in the other column.
        while ((step = sqlite3_step(parts.get())) == SQLITE_ROW) {
            const auto* part = reinterpret_cast<const char*>(sqlite3_column_text(parts.get(), 0));
            onKey = part && sqlite3_stricmp(part, *columns.begin()) == 0;
            ++count;
        }
        if (step != SQLITE_DONE) return step;
        if (count == 1 && onKey) {
            keyUnique = true;
        } else if (index.rfind("sqlite_autoindex_", 0) != 0) {
            extras.push_back(index);
        }
    }
    if (rc != SQLITE_DONE) return rc;
    if (!keyUnique) return wrong(std::string("column ") + *columns.begin() + " is not unique");
    // Handed over on success alone; after any other result the caller's list is as it was.
    if (uniqueExtras) *uniqueExtras = std::move(extras);
    return SQLITE_OK;
}

void IgnoreSchemaRules(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // SQLite ignores a change of foreign_keys inside a transaction, so this has to run outside
    // one.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON; PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
}

bool SetAside(const std::string& path, std::string* aside, std::string* error) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string target = base;
    std::error_code ec;
    // A taken name gets -2, then -3 and so on. A leftover -wal counts as taken too, because SQLite
    // pairs a log with a database purely by name.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    // The main file goes first: if this fails, nothing has moved and the caller still has the
    // complete set.
    fs::rename(path, target, ec);
    if (ec) {
        *error = "cannot move damaged " + path + " aside: " + ec.message();
        return false;
    }
    // The -wal file can hold committed pages not yet in the main file, so it follows under the
    // matching name. A failure here is logged and the call still succeeds, since the main file has
    // already moved.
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
