// The file store as the player's machine sees it: values across real process restarts, damaged
// or foreign files, a data dir that cannot be used, and a store locked by another process.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsSqlite.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using prefs_test::CountLines;
using prefs_test::ReadFile;
using prefs_test::RunProbe;
using prefs_test::StderrCapture;
using prefs_test::TempDir;
using prefs_test::WriteFile;

// Members are public: the fixture builders in the case tables reach into the fixture.
class PrefsStore : public ::testing::Test {
public:
    void SetUp() override { engine::Statics::ResetAll(); }
    void TearDown() override { engine::Statics::ResetAll(); }

    std::string StorePath() const { return _dir / Prefs::FileName; }

    // The files next to the store whose names start with "prefs.sqlite3.corrupt-".
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs SQL on the store file directly, as another program would.
    void RawSql(const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
            << (error != nullptr ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    TempDir _dir;
};

TEST_F(PrefsStore, ValuesSurviveARestartOfTheProcess) {
    struct Case {
        const char* key;
        const char* kind;
        const char* value;
        const char* readBack;
    };
    const Case cases[] = {
        {"coin", "int", "1234", "1234"},
        {"VolumeSliderValue", "float", "0.3", "0.300000012"},
        {"name", "string", "paint & birds", "paint & birds"},
        {"HapticToggleKEY", "bool", "0", "0"},
        {"BirdKEYLevel4Number2", "bool", "1", "1"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RunProbe({_dir.path(), "set", c.key, c.kind, c.value}).exitCode, 0) << c.key;
    }
    RunProbe({_dir.path(), "set", "coin", "int", "99"});  // a later process overwrites
    for (const Case& c : cases) {
        const auto got = RunProbe({_dir.path(), "get", c.key, c.kind});
        ASSERT_EQ(got.exitCode, 0);
        const std::string expected = std::string(c.key) == "coin" ? "99" : c.readBack;
        EXPECT_EQ(got.out, expected + "\n") << c.key;
    }
    EXPECT_EQ(RunProbe({_dir.path(), "get", "never", "int"}).out, "<absent>\n");

    // And this process sees what the children wrote.
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    EXPECT_EQ(Prefs::GetInt("coin"), 99);
    EXPECT_FALSE(Prefs::GetBool("HapticToggleKEY", true));
}

TEST_F(PrefsStore, OpenFileCreatesAMissingDataDir) {
    const std::string nested = _dir / "a/b/tintwell";
    StderrCapture err;
    ASSERT_TRUE(Prefs::OpenFile(nested));
    Prefs::SetInt("levelKey", 3);
    EXPECT_EQ(err.Take(), "");
    EXPECT_TRUE(fs::is_regular_file(nested + "/prefs.sqlite3"));
}

// Builds a store of ours holding "coin" = 5 and enough rows to span several pages.
void MakeValidStore(const std::string& dir) {
    ASSERT_TRUE(Prefs::OpenFile(dir));
    Prefs::SetInt("coin", 5);
    for (int i = 0; i < 400; ++i)
        Prefs::SetString(prefs_test::NumberedKey("pad", i), std::string(100, 'p'));
    Prefs::Close();  // the last connection folds the log into the main file
}

TEST_F(PrefsStore, AnUnreadableStoreIsMovedAsideAndDefaultsAreUsed) {
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> make;
        bool hasLog;  // a -wal file was left next to it and must move along
    };
    const Case cases[] = {
        {"garbage bytes",
         [](PrefsStore& t) {
             WriteFile(t.StorePath(), std::string(3000, '\x5a') + "not sqlite");
             WriteFile(t.StorePath() + "-wal", "junk log");
         },
         true},
        {"truncated",
         [](PrefsStore& t) {
             MakeValidStore(t._dir.path());
             fs::resize_file(t.StorePath(), fs::file_size(t.StorePath()) / 2);
         },
         false},
        {"foreign database",
         [](PrefsStore& t) {
             t.RawSql(t.StorePath(), "CREATE TABLE notes(text); INSERT INTO notes VALUES('hi')");
         },
         false},
        {"newer store version",
         [](PrefsStore& t) {
             MakeValidStore(t._dir.path());
             t.RawSql(t.StorePath(), "PRAGMA user_version=7");
         },
         false},
        {"directory in the way",
         [](PrefsStore& t) { fs::create_directories(t.StorePath() + "/inside"); }, false},
        {"good header, broken page",
         [](PrefsStore& t) {
             MakeValidStore(t._dir.path());
             std::string bytes = ReadFile(t.StorePath());
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Page 3 onwards holds the rows; overwrite one page's cells, keep the header.
             for (size_t i = 2 * 4096 + 8; i < 3 * 4096; ++i) bytes[i] = '\x7f';
             WriteFile(t.StorePath(), bytes);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(_dir.path())) fs::remove_all(entry.path());
        c.make(*this);
        const std::string before = fs::is_regular_file(StorePath()) ? ReadFile(StorePath()) : "";

        StderrCapture err;
        ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
        const std::string message = err.Take();

        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), c.hasLog ? 2u : 1u) << message;
        const std::string kept = _dir / aside[0];
        EXPECT_EQ(CountLines(message), 1) << message;
        EXPECT_NE(message.find(StorePath() + " is unreadable"), std::string::npos) << message;
        EXPECT_NE(message.find("moved it to " + kept), std::string::npos) << message;
        if (!before.empty()) {
            EXPECT_TRUE(ReadFile(kept) == before);  // kept byte for byte
        }
        if (c.hasLog) {
            EXPECT_EQ(aside[1], aside[0] + "-wal");
        }

        EXPECT_TRUE(Prefs::IsPersistent());
        EXPECT_EQ(Prefs::GetInt("coin", -1), -1);
        Prefs::SetInt("coin", 8);
        StderrCapture again;
        ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
        EXPECT_EQ(again.Take(), "");  // the fresh store is fine
        EXPECT_EQ(Prefs::GetInt("coin"), 8);
        Prefs::Close();
    }
}

TEST_F(PrefsStore, FilesThatAreFineStayWhereTheyAre) {
    // A zero-length file is what a crash right after creating the file leaves: an empty store.
    WriteFile(StorePath(), "");
    StderrCapture err;
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    Prefs::SetInt("coin", 5);
    Prefs::Close();

    // A log with a torn or foreign tail is ignored by SQLite; the committed values stay.
    WriteFile(StorePath() + "-wal", std::string(5000, '\x01'));
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    EXPECT_EQ(Prefs::GetInt("coin"), 5);
    EXPECT_EQ(err.Take(), "");
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsStore, AValueThatDoesNotMatchItsKindReadsAsDefault) {
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    Prefs::SetInt("big", 1);
    Prefs::SetFloat("huge", 1.0f);
    Prefs::Close();
    // Hand edits: an integer beyond int range, a double beyond float range.
    RawSql(StorePath(),
           "UPDATE prefs SET value = 9000000000 WHERE key = 'big';"
           "UPDATE prefs SET value = 1e300 WHERE key = 'huge';");
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    EXPECT_EQ(Prefs::GetInt("big", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("huge", -1.0f), -1.0f);
    EXPECT_TRUE(Prefs::HasKey("big"));
}

TEST_F(PrefsStore, AnUnusableDataDirFallsBackToMemory) {
    WriteFile(_dir / "occupied", "a file where the data dir should be");
    const std::string dirs[] = {_dir / "occupied", _dir / "occupied/sub", ""};
    for (const std::string& dir : dirs) {
        SCOPED_TRACE(dir);
        StderrCapture err;
        EXPECT_FALSE(Prefs::OpenFile(dir));
        const std::string message = err.Take();
        EXPECT_EQ(CountLines(message), 1) << message;
        EXPECT_NE(message.find(dir), std::string::npos) << message;
        EXPECT_NE(message.find("will not be saved"), std::string::npos) << message;
        EXPECT_FALSE(Prefs::IsPersistent());
        Prefs::SetInt("coin", 4);
        EXPECT_EQ(Prefs::GetInt("coin"), 4);
    }
    EXPECT_EQ(ReadFile(_dir / "occupied"), "a file where the data dir should be");
}

TEST_F(PrefsStore, AStoreThatStopsTakingWritesKeepsTheSessionInMemory) {
    engine::PrefsSqliteOptions options;
    options.busyTimeoutMs = 20;
    fs::create_directories(_dir.path());
    auto store = engine::PrefsSqlite::Open(StorePath(), options);
    ASSERT_NE(store, nullptr);
    Prefs::UseBackend(std::move(store));
    Prefs::SetInt("coin", 5);
    Prefs::SetString("name", "kept");

    // Another process takes the write lock and keeps it (a second copy of the game, say).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    StderrCapture err;
    Prefs::SetInt("coin", 7);
    Prefs::SetInt("coin", 8);
    const std::string message = err.Take();
    EXPECT_EQ(CountLines(message), 1) << message;
    EXPECT_NE(message.find("cannot save 'coin' in " + StorePath()), std::string::npos) << message;
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_EQ(Prefs::GetInt("coin"), 8);
    EXPECT_EQ(Prefs::GetString("name"), "kept");  // what the file held came along

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    EXPECT_EQ(Prefs::GetInt("coin"), 5);
}

// Two stores damaged within one second each keep their own copy: the second must not overwrite
// the first one moved aside.
TEST_F(PrefsStore, DamagedStoresMovedAsideInOneSecondKeepEveryCopy) {
    WriteFile(StorePath(), "first damaged store, not sqlite at all, long enough to be a header");
    StderrCapture err;
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    Prefs::Close();
    WriteFile(StorePath(), "second damaged store, not sqlite either, and also long enough");
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    Prefs::Close();
    err.Take();
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> kept;
    for (const auto& name : aside) kept.push_back(ReadFile(_dir / name));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept[0].rfind("first", 0), 0u);
    EXPECT_EQ(kept[1].rfind("second", 0), 0u);
}

// A store of ours that lost its table is mended in place: the next run saves again, and what
// else the file holds stays.
TEST_F(PrefsStore, AStoreMissingItsTableGetsItBackAndSavesAgain) {
    MakeValidStore(_dir.path());
    RawSql(StorePath(),
           "DROP TABLE prefs; CREATE TABLE notes(text); INSERT INTO notes VALUES('x')");
    StderrCapture err;
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    const std::string message = err.Take();
    EXPECT_EQ(CountLines(message), 1) << message;
    EXPECT_NE(message.find(StorePath() + " had lost its table"), std::string::npos) << message;
    EXPECT_TRUE(Prefs::IsPersistent());
    Prefs::SetInt("coin", 9);
    Prefs::Close();
    EXPECT_EQ(RunProbe({_dir.path(), "get", "coin", "int"}).out, "9\n");
    EXPECT_TRUE(AsideFiles().empty());
    // A table of the right name but another layout cannot be written into: it is damage.
    RawSql(StorePath(), "DROP TABLE prefs; CREATE TABLE prefs(other)");
    StderrCapture again;
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    EXPECT_NE(again.Take().find("unexpected layout"), std::string::npos);
    EXPECT_EQ(AsideFiles().size(), 1u);
    Prefs::SetInt("coin", 3);
    EXPECT_EQ(Prefs::GetInt("coin"), 3);
    EXPECT_TRUE(Prefs::IsPersistent());
}

// A store that can be read but not written is played, never moved aside: its progress is used
// and the player is told changes will not be kept.
TEST_F(PrefsStore, AReadableStoreThatCannotBeWrittenIsUsedNotMovedAside) {
    MakeValidStore(_dir.path());
    const std::string before = ReadFile(StorePath());
    // Its log path taken by a directory: SQLite cannot open the store for writing.
    fs::create_directories(StorePath() + "-wal");
    StderrCapture err;
    ASSERT_TRUE(Prefs::OpenFile(_dir.path()));
    const std::string message = err.Take();
    EXPECT_EQ(CountLines(message), 1) << message;
    EXPECT_NE(message.find(StorePath() + " cannot be written"), std::string::npos) << message;
    EXPECT_NE(message.find("changes will not be kept"), std::string::npos) << message;
    EXPECT_EQ(Prefs::GetInt("coin"), 5);
    EXPECT_FALSE(Prefs::IsPersistent());
    Prefs::SetInt("coin", 6);  // played in memory
    EXPECT_EQ(Prefs::GetInt("coin"), 6);
    Prefs::Close();
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(ReadFile(StorePath()) == before);

    // A read-only file in a read-only folder, read by a process that cannot write them (root
    // can write anything, so as root the reader runs as nobody).
    fs::remove(StorePath() + "-wal");
    fs::permissions(StorePath(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(_dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> args = {_dir.path(), "get", "coin", "int"};
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv to drop root";
        args.insert(args.begin(),
                    {"--reuid=65534", "--regid=65534", "--clear-groups", PREFS_PROBE_PATH});
    }
    const auto got =
        geteuid() == 0 ? prefs_test::RunProgram("/usr/bin/setpriv", args) : RunProbe(args);
    fs::permissions(_dir.path(), fs::perms::owner_all);
    EXPECT_EQ(got.out, "5\n");
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(ReadFile(StorePath()) == before);
}

}  // namespace
