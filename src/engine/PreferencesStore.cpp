#include "engine/PreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/Log.h"
#include "engine/SqliteFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite";
constexpr const char* kMemoryPath = ":memory:";

// The value column has no declared type, so SQLite keeps integers as integers and texts as texts.
// LoadRows relies on this when it compares a value's type with the row's kind.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
    " WITHOUT ROWID";
// One statement serves new and existing keys alike. The numbers ?1 to ?3 are the bind positions
// used in ProbeWrite and Write.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

using sqlite::ErrorText;
using sqlite::IsDamage;
using sqlite::QueryText;

// A key the game never uses: the open-time probe writes it and takes it out again in one transaction.
constexpr const char* kProbeKey = "engine.PreferencesStore.probe";

// Proves the store can take a write: a probe row written, read back and removed in one committed
// transaction. A store that opens but cannot save (its -shm not creatable, a full disk, a file that
// refuses writes) would otherwise lose every value of the run with nothing but error lines.
// A unique index of someone else's could refuse a save: such indexes go in the same transaction, with a
// log line (plain indexes stay, they only cost a little room).
int ProbeWrite(sqlite3* db, const std::vector<std::string>& uniqueExtras, std::string* reason) {
    const auto failed = [&](int rc) {
        *reason = "it cannot be written (" + ErrorText(db, rc) + ")";
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    };
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    for (const std::string& index : uniqueExtras) {
        std::string quoted = "\"";
        for (char c : index) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        if ((rc = sqlite3_exec(db, ("DROP INDEX " + quoted + "\"").c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            return failed(rc);
        }
        Log::Error("preferences: dropped the unique index \"" + index.substr(0, 80) + "\", which could refuse a save");
    }
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, kUpsert, -1, &raw, nullptr);
    Statement upsert(raw);
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_bind_text(upsert.get(), 1, kProbeKey, -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert.get(), 2, 0);
    sqlite3_bind_int(upsert.get(), 3, 20261224);
    if ((rc = sqlite3_step(upsert.get())) != SQLITE_DONE) return failed(rc);
    std::string back;
    const std::string select = std::string("SELECT value FROM prefs WHERE key = '") + kProbeKey + "'";
    if ((rc = QueryText(db, select.c_str(), &back)) != SQLITE_OK) return failed(rc);
    if (back != "20261224") {
        *reason = "it does not give back what was written";
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return SQLITE_IOERR;
    }
    const std::string remove = std::string("DELETE FROM prefs WHERE key = '") + kProbeKey + "'";
    if ((rc = sqlite3_exec(db, remove.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
    if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
    return SQLITE_OK;
}

}  // namespace

// Takes ownership of lockFd; -1 stands for a store without a lock, as in OpenInMemory.
PreferencesStore::PreferencesStore(std::string path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}

PreferencesStore::~PreferencesStore() {
    CloseDatabase();
    // The lock goes last, once the database is closed and its WAL folded back in.
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& dataDir, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (dataDir.empty()) {
        *error = "no data directory given for the preferences store";
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::error_code statusEc;
    if (!fs::is_directory(dataDir, statusEc)) {
        *error = "cannot create data directory " + dataDir + ": " +
                 (ec ? ec.message() : std::string("a file of that name is in the way"));
        return nullptr;
    }
    if (::access(dataDir.c_str(), W_OK | X_OK) != 0) {
        const int err = errno;
        *error = "data directory " + dataDir + " is not writable: " + std::strerror(err);
        return nullptr;
    }
    const std::string path = (fs::path(dataDir) / kFileName).string();
    // The lock belongs to the store, not the folder: beside the file the path leads to, so two folders
    // whose prefs.sqlite is one file (a symlink) are one store, and the second instance is refused.
    std::error_code resolveEc;
    const fs::path resolved = fs::weakly_canonical(path, resolveEc);
    const std::string storePath = resolveEc || resolved.empty() ? path : resolved.string();
    const std::string lockPath = storePath + ".lock";
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        const int err = errno;
        *error =
            "data directory " + dataDir + " is not writable: cannot create " + lockPath + ": " + std::strerror(err);
        return nullptr;
    }
    // From here the store owns the lock descriptor and closes it on every failure path.
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(path, lockFd));
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        const bool elsewhere = storePath != (fs::weakly_canonical(fs::path(dataDir), resolveEc) / kFileName).string();
        *error = err == EWOULDBLOCK
                     ? "another Tile Duel is using " + dataDir + (elsewhere ? " (its store " + storePath + ")" : "")
                     : "cannot lock " + lockPath + ": " + std::strerror(err);
        return nullptr;
    }

    std::string reason;
    OpenStatus status = store->OpenDatabase(&reason);
    if (status == OpenStatus::Damaged) {
        store->CloseDatabase();
        std::string aside;
        if (!sqlite::SetAside(path, &aside, error)) return nullptr;
        Log::Error("preferences store " + path + " is damaged (" + reason + "); moved it to " + aside +
                   " and started a fresh store");
        status = store->OpenDatabase(&reason);
    }
    if (status != OpenStatus::Ok) {
        *error = "cannot open preferences store " + path + ": " + reason;
        return nullptr;
    }
    Log::Info("preferences: " + path + " (" + std::to_string(store->KeyCount()) + " keys)");
    return store;
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(kMemoryPath, -1));
    std::string reason;
    if (store->OpenDatabase(&reason) != OpenStatus::Ok) {
        // Still a working store for this run: the cache serves every read, nothing is written.
        Log::Error("preferences: in-memory database failed (" + reason + "); keeping values in the cache only");
        store->CloseDatabase();
    }
    return store;
}

PreferencesStore::OpenStatus PreferencesStore::OpenDatabase(std::string* reason) {
    cache_.clear();
    const auto fail = [&](int rc, std::string text = {}) {
        *reason = text.empty() ? ErrorText(db_, rc) : std::move(text);
        return IsDamage(rc) ? OpenStatus::Damaged : OpenStatus::Failed;
    };
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Until the store is known to be sound, closing must not fold the WAL into the main file or delete
    // it: a damaged store is set aside with its side files exactly as they were.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 200);
    // Triggers, CHECK and foreign keys someone added to the file never act on our writes; they are
    // ignored, not removed.
    sqlite::IgnoreSchemaRules(db_);
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    const bool inMemory = path_ == kMemoryPath;
    std::string answer;
    // Checks come before anything writes, so a damaged file is set aside as it was found. The header
    // is read by the first statement: a file that is not SQLite shows up here.
    std::string checkReason;
    if ((rc = sqlite::QuickCheck(db_, &checkReason)) != SQLITE_OK) return fail(rc, checkReason);
    bool exists = false;
    std::vector<std::string> uniqueExtras;
    if ((rc = sqlite::CheckShape(db_, "prefs", {"key", "kind", "value"}, &exists, &checkReason, &uniqueExtras)) !=
        SQLITE_OK) {
        return fail(rc, checkReason);
    }

    // A store refused from here on (it cannot be written) is left in the journal mode it came in.
    std::string mode;
    if ((rc = QueryText(db_, "PRAGMA journal_mode", &mode)) != SQLITE_OK) return fail(rc);
    const auto refuse = [&](int code, std::string text) {
        // The reason first: putting the journal mode back runs statements of its own.
        if (text.empty()) text = ErrorText(db_, code);
        if (!inMemory && mode != "wal" &&
            std::all_of(mode.begin(), mode.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            std::string ignored;
            QueryText(db_, ("PRAGMA journal_mode=" + mode).c_str(), &ignored);
        }
        return fail(code, std::move(text));
    };
    // Exclusive locking: the store is held by this connection for the whole run, beside the lock file,
    // and its WAL index lives in memory (no -shm file to create).
    if (!inMemory && (rc = QueryText(db_, "PRAGMA locking_mode=EXCLUSIVE", &answer)) != SQLITE_OK)
        return refuse(rc, {});
    if ((rc = QueryText(db_, "PRAGMA journal_mode=WAL", &answer)) != SQLITE_OK) return refuse(rc, {});
    if (!inMemory && answer != "wal") {
        Log::Error("preferences: " + path_ + " could not switch to WAL (journal mode " + answer + ")");
    }
    if ((rc = QueryText(db_, "PRAGMA synchronous=NORMAL", &answer)) != SQLITE_OK) return refuse(rc, {});
    if (!exists && (rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return refuse(rc, {});

    const OpenStatus loaded = LoadRows(reason);
    if (loaded != OpenStatus::Ok) return loaded;
    std::string probeReason;
    if ((rc = ProbeWrite(db_, uniqueExtras, &probeReason)) != SQLITE_OK) return refuse(rc, probeReason);

    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenStatus::Ok;
}

// A row that makes no sense is logged and skipped, while an SQLite error ends the load. A skipped
// key counts as absent but its row stays in the table until a set with the same key overwrites it.
PreferencesStore::OpenStatus PreferencesStore::LoadRows(std::string* reason) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
    Statement select(raw);
    const auto failed = [&] {
        *reason = ErrorText(db_, rc);
        return IsDamage(rc) ? OpenStatus::Damaged : OpenStatus::Failed;
    };
    if (rc != SQLITE_OK) return failed();
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // The length comes from SQLite and not from a terminator, so a text with an embedded zero
        // byte is kept whole.
        const std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const sqlite3_int64 kind = sqlite3_column_int64(row, 1);
        // The type is read before the value because SQLite leaves it undefined once a column has
        // been converted.
        const int valueType = sqlite3_column_type(row, 2);
        std::string skip;
        Entry entry;
        if (kind == static_cast<int>(Kind::Int)) {
            // Read as 64 bits so that the range can be tested before narrowing: 3000000000 is
            // above 2147483647 and is skipped, not wrapped to a negative number.
            const sqlite3_int64 number = sqlite3_column_int64(row, 2);
            if (valueType != SQLITE_INTEGER) {
                skip = "integer row without an integer value";
            } else if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
                skip = "integer " + std::to_string(number) + " out of 32-bit range";
            } else {
                entry.kind = Kind::Int;
                entry.number = static_cast<int32_t>(number);
            }
        } else if (kind == static_cast<int>(Kind::Text)) {
            if (valueType != SQLITE_TEXT) {
                skip = "text row without a text value";
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                entry.kind = Kind::Text;
                entry.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
            }
        } else {
            skip = "unknown kind " + std::to_string(kind);
        }
        if (!skip.empty()) {
            Log::Error("preferences: skipped key \"" + key + "\" in " + path_ + ": " + skip);
            continue;
        }
        cache_.insert_or_assign(key, std::move(entry));
    }
    // The lambda captured rc by reference, so it reports the code of the step that ended the loop.
    return rc == SQLITE_DONE ? OpenStatus::Ok : failed();
}

// Both SQLite calls accept null, so closing twice, or after a failed open, does no harm. Clearing
// upsert_ also turns Write into a no-op.
void PreferencesStore::CloseDatabase() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PreferencesStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

// The flag is mutable so that this const lookup can remember it has logged. EntryFor resets it
// when a set changes the kind, so a later mismatch is reported again.
const PreferencesStore::Entry* PreferencesStore::FindKind(std::string_view key, Kind kind) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return nullptr;
    const Entry& entry = it->second;
    if (entry.kind != kind) {
        if (!entry.wrongKindLogged) {
            entry.wrongKindLogged = true;
            Log::Error("preferences: key \"" + std::string(key) + "\" holds " +
                       (entry.kind == Kind::Int ? "an integer" : "a text") + ", read as " +
                       (kind == Kind::Int ? "an integer" : "a text") + "; using the default");
        }
        return nullptr;
    }
    return &entry;
}

bool PreferencesStore::GetInt(std::string_view key, int32_t* out) const {
    const Entry* entry = FindKind(key, Kind::Int);
    // On failure *out is left untouched, so a caller can put its default there beforehand.
    if (entry && out) *out = entry->number;
    return entry != nullptr;
}

bool PreferencesStore::GetString(std::string_view key, std::string* out) const {
    const Entry* entry = FindKind(key, Kind::Text);
    if (entry && out) *out = entry->text;
    return entry != nullptr;
}

// A new entry starts as Int, so a first SetString passes through the kind change below. The
// returned reference stays valid when the map grows, but not if the entry is erased.
PreferencesStore::Entry& PreferencesStore::EntryFor(std::string_view key, Kind kind) {
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(std::string(key), Entry{}).first;
    Entry& entry = it->second;
    if (entry.kind != kind) {
        entry.kind = kind;
        entry.wrongKindLogged = false;
    }
    return entry;
}

// The cache changes before the write, and a failed write does not undo it: this run reads the new
// value, the next run the last one saved.
void PreferencesStore::SetInt(std::string_view key, int32_t value) {
    Entry& entry = EntryFor(key, Kind::Int);
    entry.number = value;
    entry.text.clear();
    Write(key, entry);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    Entry& entry = EntryFor(key, Kind::Text);
    entry.number = 0;
    entry.text.assign(value);
    Write(key, entry);
}

// One autocommit transaction per set: in WAL with synchronous=NORMAL a commit survives the process
// being killed right after it returns.
void PreferencesStore::Write(std::string_view key, const Entry& entry) {
    if (!upsert_) return;
    if (key.size() > INT_MAX || entry.text.size() > INT_MAX) {
        Log::Error("preferences: value too large to save under key \"" + std::string(key.substr(0, 80)) + "\"");
        return;
    }
    if (!unsaved_.empty()) {
        // Earlier values are still waiting: this one joins them, and all are written together.
        if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
        Flush();
        return;
    }
    const int rc = Step(key, entry);
    if (rc != SQLITE_DONE) {
        unsaved_.emplace(key);
        Failed(key, rc);
    }
}

int PreferencesStore::Step(std::string_view key, const Entry& entry) {
    // An empty view may carry a null pointer, which SQLite would store as NULL instead of "".
    sqlite3_bind_text(upsert_, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(entry.kind));
    if (entry.kind == Kind::Int) {
        sqlite3_bind_int(upsert_, 3, entry.number);
    } else {
        sqlite3_bind_text(upsert_, 3, entry.text.c_str(), static_cast<int>(entry.text.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

void PreferencesStore::Failed(std::string_view key, int rc) {
    // One line when saving stops working, not one per value: the values wait in unsaved_.
    const std::string line = "could not save \"" + std::string(key) + "\" to " + path_ + " (" + ErrorText(db_, rc) +
                             "); the game keeps it and tries again at the next save";
    Log::Error("preferences: " + line);
    if (!failedThisRun_) {
        failedThisRun_ = true;
        if (onFailure_) onFailure_(line);
    }
}

bool PreferencesStore::Flush() {
    if (unsaved_.empty()) return true;
    if (!upsert_) return false;
    const std::size_t waiting = unsaved_.size();
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it) {
        const auto entry = cache_.find(*it);
        if (entry == cache_.end()) continue;
        const int step = Step(*it, entry->second);
        if (step != SQLITE_DONE) rc = step;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Nothing of this attempt stays half done; the values wait for the next one. The failure was
        // logged when saving stopped working, so a full disk gives one line, not one per value.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    unsaved_.clear();
    Log::Info("preferences: " + std::to_string(waiting) + " values that could not be saved earlier are saved now");
    return true;
}

std::vector<std::string> PreferencesStore::UnsavedKeys() const {
    std::vector<std::string> keys(unsaved_.begin(), unsaved_.end());
    std::sort(keys.begin(), keys.end());
    return keys;
}

const std::string& PreferencesStore::Path() const { return path_; }

}  // namespace engine
