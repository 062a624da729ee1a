// Batches of changes: what the game sees while one is open, and that the store holds all of a
// batch or none of it, whether the writer is killed at any of the store's file writes or the
// store stops taking writes in the middle of a session.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsSqlite.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/prefs/ProbeBatch.h"

namespace {

using engine::Prefs;
using prefs_test::StderrCapture;
using prefs_test::TempDir;
using Values = std::map<std::string, int>;

using prefs_test::Store;

class PrefsBatchSemantics : public prefs_test::EachStore {};

TEST_P(PrefsBatchSemantics, GettersSeeTheOpenBatchAndTheOutermostCommitWritesIt) {
    Prefs::SetInt("coin", 10);
    Prefs::SetString("name", "old");
    Prefs::SetInt("gone", 1);
    {
        const Prefs::Batch outer;
        Prefs::SetInt("coin", 20);
        Prefs::DeleteKey("gone");
        {
            const Prefs::Batch inner;
            Prefs::SetBool("BirdKEYLevel1Number0", true);
            Prefs::SetFloat("volume", 0.5f);
        }
        EXPECT_TRUE(Prefs::InBatch()) << "the inner scope must not end the batch";
        EXPECT_EQ(Prefs::GetInt("coin"), 20);
        EXPECT_TRUE(Prefs::GetBool("BirdKEYLevel1Number0"));
        EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
        EXPECT_FALSE(Prefs::HasKey("gone"));
        EXPECT_EQ(Prefs::GetString("name"), "old") << "untouched keys read from the store";
        if (GetParam() == Store::File) {
            // Nothing reaches the file before the commit: another reader sees the old values.
            auto other = engine::PrefsSqlite::Open(_dir / Prefs::FileName);
            ASSERT_NE(other, nullptr);
            engine::PrefValue v;
            ASSERT_TRUE(other->Read("coin", v));
            EXPECT_EQ(std::get<int>(v), 10);
            EXPECT_FALSE(other->Contains("BirdKEYLevel1Number0"));
        }
    }
    EXPECT_FALSE(Prefs::InBatch());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("coin"), 20);
    EXPECT_TRUE(Prefs::GetBool("BirdKEYLevel1Number0"));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_EQ(Prefs::GetString("name"), "old");

    // Emptying the store inside a batch hides everything before it; what follows is kept.
    {
        const Prefs::Batch batch;
        Prefs::SetInt("coin", 1);
        Prefs::DeleteAll();
        EXPECT_FALSE(Prefs::HasKey("coin"));
        EXPECT_EQ(Prefs::GetString("name", "none"), "none");
        Prefs::SetInt("levelKey", 4);
    }
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("coin"));
    EXPECT_FALSE(Prefs::HasKey("name"));
    EXPECT_EQ(Prefs::GetInt("levelKey"), 4);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsBatchSemantics, ::testing::Values(Store::Memory, Store::File),
                         prefs_test::StoreName);

Values ReadAll() {
    Values out;
    for (const auto& [key, value] : probe_batch::BeforeBatch()) out[key] = Prefs::GetInt(key, -1);
    for (const auto& [key, value] : probe_batch::BatchChanges()) out[key] = Prefs::GetInt(key, -1);
    return out;
}

// The writer is SIGKILLed at each file write SQLite makes while committing the batch, before the
// write or after half of it, until a run gets through. Every store left behind holds the state
// before the batch or the state after it, never a mix, and opens without damage.
TEST(PrefsBatchKill, AKillAtAnyWriteOfACommitLeavesAllOfTheBatchOrNone) {
    engine::Statics::ResetAll();
    Values before, after;
    for (const auto& [key, value] : probe_batch::BeforeBatch()) before[key] = value;
    for (const auto& [key, value] : probe_batch::BatchChanges()) before.emplace(key, -1);
    after = before;
    for (const auto& [key, value] : probe_batch::BatchChanges()) after[key] = value;

    for (const char* mode : {"before", "torn"}) {
        int killsBefore = 0;
        bool finished = false;
        for (int n = 1; n < 100 && !finished; ++n) {
            SCOPED_TRACE(::testing::Message() << mode << " write " << n);
            TempDir dir;
            ASSERT_TRUE(Prefs::OpenFile(dir.path()));
            for (const auto& [key, value] : probe_batch::BeforeBatch()) Prefs::SetInt(key, value);
            Prefs::Close();

            const auto run =
                prefs_test::RunProbe({dir.path(), "batch-kill", std::to_string(n), mode});
            finished = run.out == "done\n";
            ASSERT_TRUE(finished || run.exitCode == -1) << "exit " << run.exitCode << run.out;

            StderrCapture err;
            ASSERT_TRUE(Prefs::OpenFile(dir.path()));
            EXPECT_EQ(err.Take(), "") << "the store was damaged";
            const Values got = ReadAll();
            Prefs::Close();
            if (finished) {
                EXPECT_EQ(got, after);
            } else {
                EXPECT_TRUE(got == before || got == after) << "a part of the batch was kept";
                killsBefore += got == before;
            }
        }
        EXPECT_TRUE(finished) << "the batch never got through";
        // A kill at the first write must find nothing of the batch on disk; without such a
        // round the check above proved nothing.
        EXPECT_GE(killsBefore, 1);
    }
    engine::Statics::ResetAll();
}

// A store that stops taking writes at the commit, before its first change (another process
// holds the lock) or after some of them (a change the file refuses halfway, as a full disk
// would): the whole batch carries on in memory, the file keeps none of it, and the player is to
// be told once.
TEST(PrefsBatchFailure, ACommitTheStoreRefusesKeepsTheWholeBatchInMemoryAndNoneOfItOnDisk) {
    struct Case {
        const char* what;
        const char* otherSql;  // run by another connection before the commit
        const char* undoSql;   // run by it afterwards
    };
    const Case cases[] = {
        {"the lock is held", "BEGIN IMMEDIATE", "ROLLBACK"},
        // The batch's keys are written in key order: "BirdKEY..." goes in before "boom" fails.
        {"a change is refused halfway",
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
         "DROP TRIGGER refuse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Statics::ResetAll();
        TempDir dir;
        const std::string path = dir / Prefs::FileName;
        engine::PrefsSqliteOptions options;
        options.busyTimeoutMs = 20;
        auto store = engine::PrefsSqlite::Open(path, options);
        ASSERT_NE(store, nullptr);
        Prefs::UseBackend(std::move(store));
        Prefs::SetInt("coin", 5);
        EXPECT_FALSE(Prefs::TakeSaveFailure()) << "nothing failed yet";

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.otherSql, nullptr, nullptr, nullptr), SQLITE_OK);
        StderrCapture err;
        {
            const Prefs::Batch batch;
            Prefs::SetInt("coin", 9);
            Prefs::SetBool("BirdKEYLevel1Number0", true);
            Prefs::SetInt("boom", 1);
        }
        const std::string message = err.Take();
        EXPECT_EQ(prefs_test::CountLines(message), 1) << message;
        EXPECT_FALSE(Prefs::IsPersistent());
        EXPECT_EQ(Prefs::GetInt("coin"), 9);
        EXPECT_TRUE(Prefs::GetBool("BirdKEYLevel1Number0"));
        EXPECT_EQ(Prefs::GetInt("boom"), 1);
        EXPECT_TRUE(Prefs::TakeSaveFailure());
        EXPECT_FALSE(Prefs::TakeSaveFailure()) << "told once";
        Prefs::SetInt("coin", 10);  // later writes go to memory without another failure
        EXPECT_FALSE(Prefs::TakeSaveFailure());

        sqlite3_exec(other, c.undoSql, nullptr, nullptr, nullptr);
        sqlite3_close(other);
        ASSERT_TRUE(Prefs::OpenFile(dir.path()));
        EXPECT_EQ(Prefs::GetInt("coin"), 5) << "the file holds none of the batch";
        EXPECT_FALSE(Prefs::HasKey("BirdKEYLevel1Number0"));
        EXPECT_FALSE(Prefs::HasKey("boom"));
    }
    engine::Statics::ResetAll();
}

}  // namespace
