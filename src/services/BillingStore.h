#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The local billing service's record of owned products, in its own SQLite file (never the game's
// preferences). Reads come from a cache loaded at open; every new ownership is written at once.
class BillingStore {
public:
    // Opens or creates the file. A damaged file is moved aside and replaced; when the file can't be
    // used at all the store lives in memory for this run. Both log one error line. Never nullptr.
    static std::unique_ptr<BillingStore> Open(const std::string& path);
    static std::unique_ptr<BillingStore> OpenInMemory();
    ~BillingStore();
    BillingStore(const BillingStore&) = delete;
    BillingStore& operator=(const BillingStore&) = delete;

    bool IsOwned(std::string_view productId) const;
    // Records a product as owned; false (logged) when it could not be written to the file, though it
    // stays owned for this run.
    bool RecordOwned(std::string_view productId, int64_t purchasedAtMs);
    // Owned products in the order they were bought.
    const std::vector<std::string>& Owned() const { return owned_; }
    // false when the file could not be used and ownership lasts only for this run.
    bool persistent() const { return persistent_; }
    const std::string& Path() const { return path_; }

private:
    explicit BillingStore(std::string path) : path_(std::move(path)) {}
    // SQLITE_OK, or the code that stopped opening the location as a store (with *reason).
    int OpenDatabase(const char* location, std::string* reason);
    void CloseDatabase();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::vector<std::string> owned_;
    bool persistent_ = false;
};
