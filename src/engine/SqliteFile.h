#pragma once
#include <initializer_list>
#include <string>
#include <vector>

struct sqlite3;

// What the game's two SQLite files (preferences and billing) share: telling damage from other
// failures, checking a file before anything writes to it, and setting a damaged file aside.
namespace engine::sqlite {

// Damage means the bytes are not a usable store; anything else (permissions, I/O, a full disk) is not
// the file's fault, and setting a good store aside for it would lose the player's progress.
bool IsDamage(int rc);
std::string ErrorText(sqlite3* db, int rc);
// Runs a pragma or statement that answers with at most one row and returns its first column as text.
int QueryText(sqlite3* db, const char* sql, std::string* out);
// PRAGMA quick_check; SQLITE_CORRUPT with the first complaint in *reason when it does not answer "ok".
int QuickCheck(sqlite3* db, std::string* reason);
// What a store of ours is judged by: the table holds these columns (in any order, among others), the
// first unique on its own (the key the game's writes name), and any other column takes a row without a
// value of its own (nullable, with a default, or generated). Indexes, triggers, CHECK and foreign keys
// do not count against it: IgnoreSchemaRules keeps them from acting on our writes, and *uniqueExtras
// (when given) gets the other unique indexes, which could refuse a write, for the caller to drop once
// the store is accepted. SQLITE_OK with *exists false when there is no such table and no other either
// (a new file); SQLITE_FORMAT with *reason for another shape, or for a file whose tables are all others'
// (a renamed table, another database).
int CheckShape(sqlite3* db, const char* table, std::initializer_list<const char*> columns, bool* exists,
               std::string* reason, std::vector<std::string>* uniqueExtras = nullptr);
// Connection settings that leave the file alone: triggers and views off, CHECK constraints and foreign
// keys not enforced, the schema not trusted to run functions. Call before the first statement.
void IgnoreSchemaRules(sqlite3* db);
// Renames the file and its -wal/-shm side files to <path>.corrupt-<UTC stamp>[-n], keeping every byte.
bool SetAside(const std::string& path, std::string* aside, std::string* error);

}  // namespace engine::sqlite
