#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The engine's persisted key/value preferences: signed 32-bit integers and texts, one row per key in
// <dataDir>/prefs.sqlite (SQLite, WAL). Every set is written through at once; reads are served from a
// cache loaded at open. A damaged database is moved aside and replaced by a fresh one. Main thread only.
class PreferencesStore {
public:
    // Opens or creates <dataDir>/prefs.sqlite (creating dataDir if missing). nullptr and *error set
    // (one clear line) when the directory can't be created/written or another process holds the store.
    static std::unique_ptr<PreferencesStore> Open(const std::string& dataDir, std::string* error);
    // For tests: the same store on an in-memory database, no file.
    static std::unique_ptr<PreferencesStore> OpenInMemory();
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    bool HasKey(std::string_view key) const;
    // false when the key is absent, or when the stored value is of the other kind (then logs one
    // engine::Log::Error line naming the key, once per key): the caller then uses its default.
    bool GetInt(std::string_view key, int32_t* out) const;
    bool GetString(std::string_view key, std::string* out) const;
    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    // A write that fails (a full disk, an I/O error) is never lost for the run: the value stays in the
    // cache, its key is kept as unsaved, and every later set writes the unsaved keys again first, in one
    // transaction with it. The first failure of a run logs one error line and calls the failure handler
    // (the game shows the player a toast); a store that saves again logs that too.
    using FailureHandler = std::function<void(const std::string& line)>;
    void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
    // Writes the unsaved keys again; true when none is left.
    bool Flush();
    // The keys whose latest value is not in the file, sorted.
    std::vector<std::string> UnsavedKeys() const;
    // The database file, or ":memory:" for an in-memory store.
    const std::string& Path() const;
    std::size_t KeyCount() const { return cache_.size(); }

private:
    // The `kind` column of a row; the numbers are stored, so never renumber them.
    enum class Kind : int { Int = 0, Text = 1 };
    struct Entry {
        Kind kind = Kind::Int;
        int32_t number = 0;
        std::string text;
        mutable bool wrongKindLogged = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    enum class OpenStatus { Ok, Damaged, Failed };

    PreferencesStore(std::string path, int lockFd);
    // Opens path_, checks it is a sound store of the right shape, loads the cache and prepares the upsert.
    OpenStatus OpenDatabase(std::string* reason);
    void CloseDatabase();
    OpenStatus LoadRows(std::string* reason);
    const Entry* FindKind(std::string_view key, Kind kind) const;
    Entry& EntryFor(std::string_view key, Kind kind);
    void Write(std::string_view key, const Entry& entry);
    // One upsert of a cached entry; the SQLite result code.
    int Step(std::string_view key, const Entry& entry);
    void Failed(std::string_view key, int rc);

    std::string path_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> cache_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> unsaved_;
    FailureHandler onFailure_;
    bool failedThisRun_ = false;
};

}  // namespace engine
