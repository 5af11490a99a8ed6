/*
 * Checks that a key-value store kept in an SQLite file returns what was saved and never quietly
 * loses a usable file. Tests create, damage or lock files in a fresh temporary directory, open the
 * store there, and look at its values, the error count of the log and the files left behind.
 * Closing matters: an open store keeps others out, so a test lets go of it before it edits the
 * file or opens it again. Forked children stand in for a second running game, an unprivileged user
 * and a writer killed in mid-work.
 */
#include "engine/PreferencesStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "SqliteTestFiles.h"
#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PreferencesStore;

using testfiles::ReadBytes;
using testfiles::RunSql;
using testfiles::WriteBytes;

// Gives each test its own root_ and a dir_ below it. Tests that walk through a table of cases call
// TearDown and SetUp themselves, so that no case sees the files of the one before.
class PreferencesStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the chosen name into it.
        char pattern[] = "/tmp/tileduel-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Traversable by everyone, so a child that drops root can still reach the directories below.
        fs::permissions(root_, fs::perms(0755));
        // Named but not created: making the data directory is left to Open.
        dir_ = root_ + "/data";
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take write permission away from directories, and remove_all could not empty
        // those. The error_code forms keep a failed cleanup from throwing.
        for (const auto& entry : fs::recursive_directory_iterator(root_, ec)) {
            if (entry.is_directory(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(root_, ec);
    }

    // Reports a failed open but still returns null, since ASSERT cannot be used in a function that
    // returns a value. Callers check the pointer.
    std::unique_ptr<PreferencesStore> OpenOk() {
        std::string error;
        auto store = PreferencesStore::Open(dir_, &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
    std::string StorePath() const { return dir_ + "/prefs.sqlite"; }

    // A closed, healthy store holding `count` text keys, so the file has several pages.
    void MakeStore(int count) {
        // The store closes when this function returns, so the caller may then change the file's
        // bytes. The values are runs of 120 equal letters: key Old0 holds 'a's, Old27 holds 'b's.
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < count; ++i) store->SetString("Old" + std::to_string(i), std::string(120, 'a' + i % 26));
    }

    // Lists the store files that were moved out of the way, side files included. Sorting puts the
    // main file ahead of its -wal and -shm, because a name sorts before its own extensions.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite.corrupt-", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
    std::string dir_;
};

TEST(PreferencesStoreTest, RoundTripsIntsAndTextsInMemory) {
    auto store = PreferencesStore::OpenInMemory();
    EXPECT_EQ(store->Path(), ":memory:");
    // The same key is overwritten each time, up to both ends of the 32-bit range.
    for (int32_t value : {0, 1, -1, 250, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        store->SetInt("GameDataManager.Currency", value);
        // 7 is not among the tested values, so a read that reports success without writing would
        // be noticed.
        int32_t out = 7;
        ASSERT_TRUE(store->GetInt("GameDataManager.Currency", &out));
        EXPECT_EQ(out, value);
    }
    store->SetString("GameDataManager.CurrentSkin", "12");
    std::string text;
    ASSERT_TRUE(store->GetString("GameDataManager.CurrentSkin", &text));
    EXPECT_EQ(text, "12");
    EXPECT_FALSE(store->HasKey("GameDataManager.NextLevel"));
    EXPECT_TRUE(store->HasKey("GameDataManager.CurrentSkin"));
}

struct TextCase {
    const char* name;
    std::string value;
};

TEST_F(PreferencesStoreFileTest, ValuesSurviveReopenInANewDirectory) {
    // Several missing levels, to show that Open creates the whole path. StorePath is built from
    // dir_ and follows the change.
    dir_ = root_ + "/nested/not/yet/there";
    // Texts that would suffer from careless handling: quoting, multi-byte characters, a length
    // beyond one page, and a NUL in the middle, which is why that string is built with an explicit
    // length of 3.
    const std::vector<TextCase> texts = {
        {"empty", ""},
        {"date", "2026-12-22"},
        {"opponent", "Zoë 🐯,3"},
        {"sql quote", "'); DROP TABLE prefs; --"},
        {"embedded nul", std::string("a\0b", 3)},
        {"long", std::string(20000, 'x')},
    };
    const std::vector<int32_t> ints = {0, -1, 15000, std::numeric_limits<int32_t>::max(),
                                       std::numeric_limits<int32_t>::min()};
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), StorePath());
        for (const TextCase& c : texts) store->SetString(c.name, c.value);
        for (std::size_t i = 0; i < ints.size(); ++i) store->SetInt("Int" + std::to_string(i), ints[i]);
        // A default string_view has a null data pointer. It must be stored as empty text and not
        // as SQL NULL; the read below succeeds and gives "".
        store->SetString("Unset by view", std::string_view{});
        // The later write replaces the number together with its kind, so the key reads back as
        // text.
        store->SetInt("Changes kind", 1);
        store->SetString("Changes kind", "now text");
        EXPECT_TRUE(fs::exists(StorePath() + "-wal")) << "the store runs in WAL mode";
    }
    // The block above had to close the first store, since a second one is refused while it is
    // open.
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    for (const TextCase& c : texts) {
        std::string out;
        EXPECT_TRUE(store->GetString(c.name, &out)) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }
    for (std::size_t i = 0; i < ints.size(); ++i) {
        int32_t out = 0;
        EXPECT_TRUE(store->GetInt("Int" + std::to_string(i), &out));
        EXPECT_EQ(out, ints[i]);
    }
    // Starts with a value that was never stored, so the empty result must really come from the
    // store.
    std::string out = "unchanged";
    EXPECT_TRUE(store->GetString("Unset by view", &out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(store->GetString("Changes kind", &out));
    EXPECT_EQ(out, "now text");
    EXPECT_TRUE(AsideFiles().empty());
}

TEST(PreferencesStoreTest, WrongKindReadFailsAndLogsOncePerKey) {
    auto store = PreferencesStore::OpenInMemory();
    store->SetString("GameDataManager.CurrentSkin", "3");
    store->SetInt("GameDataManager.Rank", 900);

    // Error counts are compared with a starting value, because the log is shared by the whole
    // process.
    const int before = Log::Count(Log::Level::Error);
    int32_t number = 42;
    EXPECT_FALSE(store->GetInt("GameDataManager.CurrentSkin", &number));
    EXPECT_EQ(number, 42) << "the caller's default stays";
    EXPECT_NE(Log::LastError().find("GameDataManager.CurrentSkin"), std::string::npos);
    // The same mistake on the same key again: it fails as before but adds no second line.
    EXPECT_FALSE(store->GetInt("GameDataManager.CurrentSkin", &number));
    EXPECT_EQ(Log::Count(Log::Level::Error), before + 1);

    std::string text = "default";
    EXPECT_FALSE(store->GetString("GameDataManager.Rank", &text));
    EXPECT_EQ(text, "default");
    EXPECT_NE(Log::LastError().find("GameDataManager.Rank"), std::string::npos);
    EXPECT_EQ(Log::Count(Log::Level::Error), before + 2);

    EXPECT_FALSE(store->GetInt("GameDataManager.Missing", &number));
    EXPECT_EQ(Log::Count(Log::Level::Error), before + 2) << "an absent key is not an error";

    // Writing an int over the text changes the key's kind, so the read that failed above now
    // works.
    store->SetInt("GameDataManager.CurrentSkin", 4);
    EXPECT_TRUE(store->GetInt("GameDataManager.CurrentSkin", &number));
    EXPECT_EQ(number, 4);
}

struct DamageCase {
    const char* name;
    // Receives the path the store file will have. The data directory already exists at that point,
    // but the file does not.
    std::function<void(const std::string& path)> make;
    // False where the file counts as a new store, with no error logged and nothing moved.
    bool setAside;
};

// Each case makes a bad file, opens the store over it and expects an empty, working store. The old
// bytes must lie beside it under a dated name, and a further open must find nothing more to
// repair.
TEST_F(PreferencesStoreFileTest, DamagedStoreIsSetAsideAndReplaced) {
    const std::string garbage(5000, '?');
    const std::vector<DamageCase> cases = {
        {"not SQLite", [&](const std::string& path) { WriteBytes(path, "not a database\n" + garbage); }, true},
        {"not SQLite, with side files",
         [&](const std::string& path) {
             // The side files start differently from the main one, so comparing bytes later also
             // shows that they were not mixed up.
             WriteBytes(path, garbage);
             WriteBytes(path + "-wal", "wal " + garbage);
             WriteBytes(path + "-shm", "shm " + garbage);
         },
         true},
        {"zeroed header",
         [this](const std::string& path) {
             // Starts from a real store and blanks its first 100 bytes, the length of SQLite's
             // file header; the pages behind it stay intact.
             MakeStore(200);
             std::string bytes = ReadBytes(path);
             std::fill(bytes.begin(), bytes.begin() + 100, '\0');
             WriteBytes(path, bytes);
         },
         true},
        {"truncated",
         [this](const std::string& path) {
             // Enough keys for many pages, so the cut at half the size removes pages that the
             // header still counts.
             MakeStore(500);
             const std::string bytes = ReadBytes(path);
             WriteBytes(path, bytes.substr(0, bytes.size() / 2));
         },
         true},
        {"wrong table shape",
         [](const std::string& path) { RunSql(path, "CREATE TABLE prefs (name TEXT, number INTEGER);"); }, true},
        {"key not unique",
         [](const std::string& path) { RunSql(path, "CREATE TABLE prefs (key TEXT, kind INTEGER, value);"); }, true},
        {"a column the game cannot fill",
         [](const std::string& path) {
             // The table has the three needed columns, but an insert that names just those fails
             // on owner, which is NOT NULL and has no default.
             RunSql(path, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value, owner TEXT NOT NULL);");
         },
         true},
        {"renamed table",
         [this](const std::string& path) {
             // The file is sound SQLite, yet it holds no table called prefs.
             MakeStore(3);
             RunSql(path, "ALTER TABLE prefs RENAME TO prefs_old;");
         },
         true},
        {"a -wal of another database",
         [this](const std::string& path) {
             // A healthy store gets the write-ahead log of an unrelated database put beside it.
             MakeStore(3);
             const std::string other = dir_ + "/other.sqlite";
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE notes (text);"
                          "INSERT INTO notes VALUES ('not ours');",
                          nullptr, nullptr, nullptr);
             // Copied while the other database is still open: closing its last connection would
             // move the log into the main file and delete it. Switching autocheckpoint off keeps
             // the rows in the log until then.
             WriteBytes(path + "-wal", ReadBytes(other + "-wal"));
             sqlite3_close(db);
             fs::remove(other);
             fs::remove(other + "-wal");
             fs::remove(other + "-shm");
             fs::remove(path + "-shm");
         },
         true},
        {"a view in the table's place",
         [](const std::string& path) {
             // The view offers the same three column names and can be read, but nothing can be
             // saved into it.
             RunSql(path, "CREATE VIEW prefs AS SELECT 'k' AS key, 0 AS kind, 1 AS value;");
         },
         true},
        {"empty file is a new store", [](const std::string& path) { WriteBytes(path, ""); }, false},
    };
    // Matches names such as prefs.sqlite.corrupt-20260102T030405Z. The match covers the whole
    // name, so a side file with its -wal ending would not pass.
    const std::regex asideName(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6}Z)");
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case. StorePath is asked for again afterwards, since root_ and dir_
        // have changed.
        TearDown();
        SetUp();
        fs::create_directories(dir_);
        c.make(StorePath());
        // Taken before the open, which will move these files away.
        const std::string damaged = ReadBytes(StorePath());
        const std::string damagedWal = ReadBytes(StorePath() + "-wal");
        // Read after the damage is done, because making it may open a store and use the log too.
        const int errorsBefore = Log::Count(Log::Level::Error);
        {
            auto store = OpenOk();
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->KeyCount(), 0u);
            store->SetInt("Fresh", 5);
        }
        const std::vector<std::string> aside = AsideFiles();
        if (!c.setAside) {
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(Log::Count(Log::Level::Error), errorsBefore);
        } else {
            EXPECT_GT(Log::Count(Log::Level::Error), errorsBefore);
            ASSERT_FALSE(aside.empty());
            // The first sorted name is the main file; its side files share this prefix.
            const std::string moved = dir_ + "/" + aside[0];
            EXPECT_TRUE(std::regex_match(aside[0], asideName)) << aside[0];
            // Compared inside EXPECT_TRUE so that a failure does not print thousands of bytes.
            EXPECT_TRUE(ReadBytes(moved) == damaged) << "the damaged bytes are kept";
            // ReadBytes gives this text for a missing file, so the check applies to the cases that
            // had a -wal.
            if (damagedWal != "<no file>") {
                EXPECT_TRUE(ReadBytes(moved + "-wal") == damagedWal) << "the side files go with it";
                EXPECT_TRUE(fs::exists(moved + "-shm"));
            }
        }
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        int32_t value = 0;
        EXPECT_TRUE(store->GetInt("Fresh", &value));
        EXPECT_EQ(value, 5);
        // The second open adds no file to those set aside by the first.
        EXPECT_EQ(AsideFiles().size(), aside.size()) << "the fresh store is healthy";
    }
}

// A store SQLite reads fine, with a table of ours in another dress, plays on with its values: indexes,
// triggers, CHECK and foreign keys are ignored (a unique index that could refuse a save is dropped), extra
// and reordered columns are left alone, and nothing is set aside.
TEST_F(PreferencesStoreFileTest, AStoreReadableByItsShapePlaysOn) {
    // Columns are named, so the same insert fits the tables with extra or reordered columns.
    const char* const rows = "INSERT INTO prefs (key, kind, value) VALUES ('A', 0, 1), ('B', 0, 7), ('C', 1, 'text');";
    struct Case {
        const char* name;
        const char* schema;
    };
    // Each schema holds the three columns plus something unusual, and several would refuse the
    // saves made below if SQLite enforced them.
    const Case cases[] = {
        {"an extra index",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
         "CREATE INDEX by_kind ON prefs (kind);"},
        {"a trigger that refuses saves",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
         "CREATE TRIGGER no_saves BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"},
        {"an extra column", "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value, note TEXT DEFAULT 'x');"},
        {"reordered columns", "CREATE TABLE prefs (value, kind INTEGER, key TEXT PRIMARY KEY);"},
        {"a CHECK",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER CHECK (kind < 5), value CHECK (typeof(value) <> "
         "'integer' OR value < 8));"},
        {"a foreign key",
         "CREATE TABLE owners (id INTEGER PRIMARY KEY);"
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER REFERENCES owners (id), value);"},
        {"a generated column",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value, twice GENERATED ALWAYS AS (value * 2));"},
        {"a rowid table with a unique key", "CREATE TABLE prefs (key TEXT UNIQUE, kind INTEGER, value);"},
        {"a unique index that could refuse saves",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value); INSERT INTO prefs VALUES ('Z', 2, 0);"
         "CREATE UNIQUE INDEX one_per_value ON prefs (kind, value);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fs::create_directories(dir_);
        RunSql(StorePath(), (std::string(c.schema) + rows).c_str());
        {
            auto store = OpenOk();
            ASSERT_NE(store, nullptr);
            int32_t b = 0;
            EXPECT_TRUE(store->GetInt("B", &b));
            EXPECT_EQ(b, 7);
            // 9 is picked to run into the constraints: the CHECK allows integers below 8, and A
            // and B both at 9 give the pair (0, 9) twice under the unique index. Writing B and A
            // also updates existing rows, which is what the trigger aborts.
            store->SetInt("B", 9);
            store->SetInt("A", 9);
            store->SetInt("New", 9);
            // A refused write would leave its key listed here.
            EXPECT_TRUE(store->UnsavedKeys().empty());
        }
        EXPECT_TRUE(AsideFiles().empty());
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        // Read from a fresh open, so the values come from the file and not from the first store's
        // memory.
        for (const char* key : {"A", "B", "New"}) {
            int32_t value = 0;
            EXPECT_TRUE(store->GetInt(key, &value)) << key;
            EXPECT_EQ(value, 9) << key;
        }
    }
}

TEST_F(PreferencesStoreFileTest, UnreadableRowsAreSkippedAndTheRestKept) {
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        store->SetInt("Good.Int", 3);
        store->SetString("Good.Text", "x");
    }
    // Five rows the store cannot take, where kind 0 is an int and 1 a text: an unknown kind, text
    // under an int, 4294967296 (2^32, which cut to 32 bits would read as 0), a number under a
    // text, and NULL.
    RunSql(StorePath(),
           "INSERT INTO prefs (key, kind, value) VALUES ('Future', 7, 1.5), ('IntAsText', 0, 'abc'),"
           " ('TooWide', 0, 4294967296), ('TextAsInt', 1, 12), ('NullText', 1, NULL);");
    const int errorsBefore = Log::Count(Log::Level::Error);
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    // One line for each bad row, so five in all; the two good keys remain.
    EXPECT_EQ(Log::Count(Log::Level::Error), errorsBefore + 5);
    EXPECT_EQ(store->KeyCount(), 2u);
    EXPECT_FALSE(store->HasKey("Future"));
    EXPECT_FALSE(store->HasKey("TooWide"));
    int32_t number = 0;
    EXPECT_TRUE(store->GetInt("Good.Int", &number));
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(AsideFiles().empty()) << "a bad row is no reason to drop the store";
    // A skipped row does not block its key: saving under the same name works again.
    store->SetInt("Future", 1);
    EXPECT_TRUE(store->GetInt("Future", &number));
}

// Opens the store in a child process, as an unprivileged user when asked (root ignores file modes),
// and returns the child's verdict: "refused: <error>" or "opened".
std::string OpenInChild(const std::string& dir, bool unprivileged) {
    // The child sends its verdict through this pipe, because its memory is not shared with the
    // parent.
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The group is given up first, since after setuid the process may no longer change it.
        // Status 3 tells the parent that this step failed; a process that is not root skips it.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::string error;
        auto store = PreferencesStore::Open(dir, &error);
        const std::string verdict = store ? "opened" : "refused: " + error;
        // The child leaves through _exit right after this write, so the exit handlers and test
        // state it inherited from the parent do not run a second time.
        const ssize_t written = ::write(fds[1], verdict.data(), verdict.size());
        ::_exit(written == static_cast<ssize_t>(verdict.size()) ? 0 : 4);
    }
    ::close(fds[1]);
    std::string verdict;
    char buffer[512];
    // Reads until end of file. That arrives because the parent has closed its own copy of the
    // write end; with it open, read would wait forever.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        verdict.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Status 3 becomes a fixed text, which the calling test turns into a skip.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 3) return "child could not drop root";
    return verdict;
}

struct UnusableCase {
    const char* name;
    std::function<std::string(const std::string& root)> prepare;  // returns the data directory to open
    // A part of the message that must appear; the directory's path is checked separately.
    const char* expected;
    bool unprivileged;
};

TEST_F(PreferencesStoreFileTest, UnusableDirectoryIsAClearError) {
    // Creating a directory that already exists does nothing, so this also serves for one that has
    // a store in it.
    const auto readOnlyDir = [](const std::string& root) {
        fs::create_directories(root + "/ro");
        fs::permissions(root + "/ro", fs::perms(0555));
        return root + "/ro";
    };
    const auto fileInTheWay = [](const std::string& root) {
        WriteBytes(root + "/file", "x");
        return root + "/file";
    };
    const std::vector<UnusableCase> cases = {
        {"parent is a file", [&](const std::string& root) { return fileInTheWay(root) + "/data"; },
         "cannot create data directory ", false},
        {"directory is a file", fileInTheWay, "cannot create data directory ", false},
        {"read-only directory", readOnlyDir, "is not writable", true},
        {"missing directory under a read-only one",
         [&](const std::string& root) { return readOnlyDir(root) + "/data"; }, "cannot create data directory ", true},
        {"read-only directory holding a store",
         [&](const std::string& root) {
             // The store must be written while the directory still accepts files. It is closed at
             // the end of this statement, before write permission is taken away.
             if (auto store = PreferencesStore::Open(root + "/ro", nullptr)) store->SetInt("Kept", 1);
             return readOnlyDir(root);
         },
         "is not writable", true},
        {"store file is a directory",
         [](const std::string& root) {
             // A directory sits where the store file belongs, so the folder itself is usable but
             // the file cannot be opened.
             fs::create_directories(root + "/odd/prefs.sqlite");
             return root + "/odd";
         },
         "cannot open preferences store ", false},
    };
    for (const UnusableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string dir = c.prepare(root_);
        // Where there is no file, this and the later read both give the same "<no file>" text, and
        // the comparison still holds.
        const std::string before = ReadBytes(dir + "/prefs.sqlite");
        const std::string verdict = OpenInChild(dir, c.unprivileged);
        // This skip ends the whole test, with the remaining cases left out.
        if (verdict == "child could not drop root") GTEST_SKIP() << verdict;
        EXPECT_EQ(verdict.rfind("refused: ", 0), 0u) << verdict;
        EXPECT_NE(verdict.find(c.expected), std::string::npos) << verdict;
        // The message names the directory as it was passed in, so the user can tell which one is
        // meant.
        EXPECT_NE(verdict.find(dir), std::string::npos) << verdict;
        EXPECT_EQ(verdict.find('\n'), std::string::npos) << "one line";
        EXPECT_TRUE(ReadBytes(dir + "/prefs.sqlite") == before) << "an existing store is left as it was";
    }
}

// A store that opens but cannot take a write would lose the whole run's progress; it is refused at
// open with one line, and the file is left as it was.
TEST_F(PreferencesStoreFileTest, StoreThatCannotSaveIsRefusedAtOpen) {
    MakeStore(3);
    const std::string before = ReadBytes(StorePath());
    // The file is in WAL mode, whose shared index normally lives in -shm. A directory of that name
    // cannot be opened as a file, so the store is readable on disk but cannot be put to work.
    fs::remove(StorePath() + "-shm");
    fs::create_directories(StorePath() + "-shm");
    std::string error;
    EXPECT_EQ(PreferencesStore::Open(dir_, &error), nullptr);
    EXPECT_NE(error.find("cannot open preferences store " + StorePath()), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(ReadBytes(StorePath()) == before);
    EXPECT_TRUE(AsideFiles().empty()) << "a healthy store is not set aside";

    // With the obstacle gone the same file opens, and it still has the three keys of MakeStore.
    fs::remove(StorePath() + "-shm");
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->KeyCount(), 3u) << "the probe leaves no row behind";
}

// The store is held with SQLite's exclusive locking: its WAL index lives in memory, so a store that comes
// in another journal mode needs no -shm file (one that cannot be made is no obstacle), and no other
// connection reads or writes it while the game runs.
TEST_F(PreferencesStoreFileTest, TheStoreIsHeldWithExclusiveLocking) {
    fs::create_directories(dir_);
    RunSql(StorePath(),
           "PRAGMA journal_mode=DELETE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
           " value) WITHOUT ROWID; INSERT INTO prefs VALUES ('A', 0, 1);");
    // The same obstacle as in the test above, but this file arrives in DELETE mode, so the open
    // has to succeed.
    fs::create_directories(StorePath() + "-shm");
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    store->SetInt("A", 2);
    EXPECT_TRUE(store->UnsavedKeys().empty());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK)
        << "a second connection is kept out";
    sqlite3_close(other);
    // Gives up the exclusive lock, without which the next open would be refused.
    store.reset();
    // The store has run in WAL mode by now, and a store that is already in that mode is refused
    // while a directory takes the place of -shm.
    fs::remove(StorePath() + "-shm");
    auto again = OpenOk();
    int32_t value = 0;
    EXPECT_TRUE(again->GetInt("A", &value));
    EXPECT_EQ(value, 2);
}

// A disk that fills during the run, played by a VFS in front of SQLite's own: while `full` is set every
// write of the store's files fails as a full disk does.
struct FillingDisk {
    // Static like the rest, because SQLite takes plain function pointers and the lambdas below can
    // capture nothing.
    static inline bool full = false;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    static inline sqlite3_vfs* real = nullptr;
    // What SQLite allocates for an open file. base must stay the first member: SQLite passes a
    // pointer to it, and the code casts that back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }
    // Opens the real file through the default VFS and keeps it as inner; SQLite sees just the
    // wrapper.
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->inner = reinterpret_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
        // SQLite calls xClose when pMethods is set, even after a failed open. It is therefore null
        // until the inner file is known to be usable.
        file->base.pMethods = nullptr;
        const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
        if (file->inner->pMethods) {
            file->base.pMethods = &methods;
        } else {
            // With pMethods left null no xClose will follow, so the buffer has to be freed here.
            sqlite3_free(file->inner);
        }
        return rc;
    }
    static void Install() {
        real = sqlite3_vfs_find(nullptr);
        // A copy of the default VFS, so deleting, checking and the other file-system calls go
        // straight to the real one. Name, file size and xOpen are then replaced.
        vfs = *real;
        vfs.zName = "filling-disk";
        // SQLite reserves this many bytes per file, so it must be the wrapper's size; the inner
        // file has its own buffer.
        vfs.szOsFile = sizeof(File);
        vfs.xOpen = Open;
        methods.iVersion = 3;
        methods.xClose = [](sqlite3_file* f) {
            const int rc = Inner(f)->pMethods->xClose(Inner(f));
            sqlite3_free(Inner(f));
            return rc;
        };
        methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Inner(f)->pMethods->xRead(Inner(f), b, n, o);
        };
        // The one method that looks at full. It fails before touching the file, which keeps its
        // old bytes; reads, syncs and locks go on working, as on a disk that has merely run out of
        // space.
        methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return full ? SQLITE_FULL : Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Inner(f)->pMethods->xTruncate(Inner(f), size);
        };
        methods.xSync = [](sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Inner(f)->pMethods->xFileSize(Inner(f), size);
        };
        methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
        };
        // WAL mode normally relies on the xShm methods, so they are forwarded too.
        methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
        };
        methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag);
        };
        // The 1 makes this the default VFS, so the store uses it without naming it. Files opened
        // before this call stay with the old one.
        sqlite3_vfs_register(&vfs, 1);
    }
    // Must run after the files opened through this VFS are closed. It also clears full, so that
    // the flag does not carry over to a later test.
    static void Remove() {
        sqlite3_vfs_unregister(&vfs);
        full = false;
    }
};

// The disk fills during the run: the first failed save is told once, the values stay in the store's
// memory and are written with the next save once there is room; what is still unsaved is named.
TEST_F(PreferencesStoreFileTest, ADiskThatFillsDuringTheRunLosesNothingItCanSaveLater) {
    // Installed before the store is opened, since a connection keeps the VFS it was opened with.
    FillingDisk::Install();
    // Declared ahead of both stores and so destroyed after them, even when an ASSERT leaves the
    // test early.
    struct Uninstall {
        ~Uninstall() { FillingDisk::Remove(); }
    } uninstall;
    int told = 0;
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        // The one report must name Currency, the first key whose save fails.
        store->SetFailureHandler([&](const std::string& line) {
            ++told;
            EXPECT_NE(line.find("GameDataManager.Currency"), std::string::npos) << line;
        });
        store->SetInt("GameDataManager.NextLevel", 4);
        FillingDisk::full = true;
        const int errors = Log::Count(Log::Level::Error);
        store->SetInt("GameDataManager.Currency", 900);
        // 4 is already on disk and 5 waits in memory, so a read has to prefer the waiting value.
        store->SetInt("GameDataManager.NextLevel", 5);
        store->SetString("GameDataManager.LastLoginDate", "2027-01-03");
        EXPECT_EQ(told, 1);
        EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1) << "one line, not one per value";
        // The list comes sorted by key and not in the order of the writes: NextLevel was set
        // before LastLoginDate.
        EXPECT_EQ(store->UnsavedKeys(),
                  (std::vector<std::string>{"GameDataManager.Currency", "GameDataManager.LastLoginDate",
                                            "GameDataManager.NextLevel"}));
        int32_t level = 0;
        EXPECT_TRUE(store->GetInt("GameDataManager.NextLevel", &level));
        EXPECT_EQ(level, 5) << "the run goes on with what it could not save";
        // Flush tries again and reports that the disk is still full; the waiting values stay.
        EXPECT_FALSE(store->Flush());
        // Room again: the next save writes everything that waited.
        FillingDisk::full = false;
        store->SetInt("GameDataManager.KeyCount", 2);
        EXPECT_TRUE(store->UnsavedKeys().empty());
        // Full again at the end: the last value is named as not saved.
        FillingDisk::full = true;
        // Replaces 900, which was written when there was room.
        store->SetInt("GameDataManager.Currency", 1200);
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(store->UnsavedKeys(), (std::vector<std::string>{"GameDataManager.Currency"}));
        EXPECT_EQ(told, 1) << "the player is told once a run";
        // Room returns before the store closes, yet the reopened store holds 900: closing does not
        // save the waiting 1200.
        FillingDisk::full = false;
    }
    auto reopened = OpenOk();
    ASSERT_NE(reopened, nullptr);
    int32_t level = 0, coins = 0, keys = 0;
    std::string date;
    EXPECT_TRUE(reopened->GetInt("GameDataManager.NextLevel", &level));
    EXPECT_TRUE(reopened->GetInt("GameDataManager.Currency", &coins));
    EXPECT_TRUE(reopened->GetInt("GameDataManager.KeyCount", &keys));
    EXPECT_TRUE(reopened->GetString("GameDataManager.LastLoginDate", &date));
    EXPECT_EQ(level, 5);
    EXPECT_EQ(coins, 900) << "the value unsaved at the end is the one lost";
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(date, "2027-01-03");
}

TEST_F(PreferencesStoreFileTest, SecondOpenerIsRefusedWhileTheFirstHoldsTheStore) {
    auto first = OpenOk();
    ASSERT_NE(first, nullptr);
    std::string error;
    // Tried from this process and then from a child, because the two differ for some locks: POSIX
    // record locks, for one, do not conflict within a single process.
    EXPECT_EQ(PreferencesStore::Open(dir_, &error), nullptr);
    EXPECT_EQ(error, "another Tile Duel is using " + dir_);
    EXPECT_EQ(OpenInChild(dir_, false), "refused: another Tile Duel is using " + dir_);
    first.reset();
    EXPECT_NE(OpenOk(), nullptr);
}

// Two data folders whose prefs.sqlite is one file (a symlink) are one store: the second is refused too.
TEST_F(PreferencesStoreFileTest, AStoreReachedThroughASymlinkIsRefusedLikeASecondInstance) {
    auto first = OpenOk();
    ASSERT_NE(first, nullptr);
    const std::string other = root_ + "/other";
    fs::create_directories(other);
    fs::create_symlink(StorePath(), other + "/prefs.sqlite");
    std::string error;
    EXPECT_EQ(PreferencesStore::Open(other, &error), nullptr);
    // The message starts with the folder that was asked for and also names the real file behind
    // the link, so the clash can be traced.
    EXPECT_EQ(error.rfind("another Tile Duel is using " + other, 0), 0u) << error;
    EXPECT_NE(error.find(fs::weakly_canonical(StorePath()).string()), std::string::npos) << error;
    first.reset();
    // The link itself is no reason to refuse: once the first store is closed, it opens.
    EXPECT_NE(PreferencesStore::Open(other, &error), nullptr) << error;
}

// Kills the child even when an assertion returns early.
struct KillOnExit {
    pid_t pid;
    ~KillOnExit() {
        // Setting pid to 0 disarms the guard once the child has been reaped; its number may by
        // then belong to another process.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// A child writes keys in a loop and acknowledges each finished set through a pipe; it is killed
// mid-loop, and every acknowledged write must be in the store when it is opened again.
TEST_F(PreferencesStoreFileTest, KilledWriterLosesNoAcknowledgedWrite) {
    struct Round {
        int killAfter;
    };
    // The kill comes after the first write, after 120 and after 2500. The rounds share one store
    // and keep apart by key prefix, so later ones also open a file left by a killed process.
    for (const Round round : {Round{1}, Round{120}, Round{2500}}) {
        SCOPED_TRACE(round.killAfter);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            auto store = PreferencesStore::Open(dir_, nullptr);
            if (!store) ::_exit(2);
            char key[64];
            for (int32_t i = 0; i < 10'000'000; ++i) {
                std::snprintf(key, sizeof key, "Round%d.Key%d", round.killAfter, i);
                // The value follows from the index, so the parent can work it out: key 5 must hold
                // 16. It is never 0, the value the parent's variable starts with.
                store->SetInt(key, i * 3 + 1);
                // Sent after SetInt has returned, so an index in the pipe means that the save was
                // reported as done.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        KillOnExit child{pid};

        // The last acknowledged index, so -1 means none and acked + 1 is their number.
        int32_t acked = -1;
        int32_t value = 0;
        while (acked + 1 < round.killAfter && ::read(fds[0], &value, sizeof value) == sizeof value) acked = value;
        ASSERT_EQ(acked + 1, round.killAfter) << "the child stopped before it was killed";
        // The child is still running and holding the store, so a third process must be turned
        // away.
        EXPECT_EQ(OpenInChild(dir_, false), "refused: another Tile Duel is using " + dir_);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        child.pid = 0;
        // Confirms that the kill ended the child and not an exit of its own. Acknowledgements
        // still in the pipe count as well: the loop after this reads them to the end, so acked can
        // pass killAfter - 1.
        EXPECT_TRUE(WIFSIGNALED(status));
        while (::read(fds[0], &value, sizeof value) == sizeof value) acked = value;
        ::close(fds[0]);

        // The first open after the kill has to recover the store from what the dead process left
        // on disk.
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        // Counted instead of asserted per key, so that a loss gives one message with its extent.
        // Keys beyond acked may exist and are not looked at.
        int missing = 0;
        for (int32_t i = 0; i <= acked; ++i) {
            const std::string key = "Round" + std::to_string(round.killAfter) + ".Key" + std::to_string(i);
            int32_t stored = 0;
            if (!store->GetInt(key, &stored) || stored != i * 3 + 1) ++missing;
        }
        EXPECT_EQ(missing, 0) << "of " << acked + 1 << " acknowledged writes";
        EXPECT_TRUE(AsideFiles().empty());
    }
}

}  // namespace
