#pragma once
#include <initializer_list>
#include <string>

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
// The table must be a plain table with exactly these columns, the first the primary key, and nothing
// that can refuse or change a write behind our back (CHECK, foreign keys, triggers, extra indexes).
// SQLITE_OK with *exists false when there is no such table; SQLITE_FORMAT with *reason for another shape.
int CheckShape(sqlite3* db, const char* table, std::initializer_list<const char*> columns, bool* exists,
               std::string* reason);
// Renames the file and its -wal/-shm side files to <path>.corrupt-<UTC stamp>[-n], keeping every byte.
bool SetAside(const std::string& path, std::string* aside, std::string* error);

}  // namespace engine::sqlite
