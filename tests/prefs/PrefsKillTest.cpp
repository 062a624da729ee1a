// A writer process is SIGKILLed at random moments, again and again, on the same store. Every
// value it acknowledged (after its Set returned) must be in the file afterwards, and the file
// must never be damaged.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <string>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;
using prefs_test::CountLines;
using prefs_test::StderrCapture;
using prefs_test::TempDir;

// Reads the acknowledgements that arrive within `budget`, then stops; with `firstOnly`, stops as
// soon as one has arrived.
void ReadFor(int fd, std::chrono::microseconds budget, std::string& acks, bool firstOnly = false) {
    const auto until = std::chrono::steady_clock::now() + budget;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return;  // the writer is gone early: the caller sees its exit status
        acks.append(buf, static_cast<size_t>(n));
        if (firstOnly && acks.find('\n') != std::string::npos) return;
    }
}

// The last complete line of the acknowledgements, or -1 when there is none.
int LastAck(const std::string& acks) {
    const size_t end = acks.rfind('\n');
    if (end == std::string::npos) return -1;
    const size_t begin = end == 0 ? std::string::npos : acks.rfind('\n', end - 1);
    const size_t start = begin == std::string::npos ? 0 : begin + 1;
    return std::stoi(acks.substr(start, end - start));
}

TEST(PrefsKill, AcknowledgedValuesSurviveSigkillAtAnyMoment) {
    engine::Statics::ResetAll();
    TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Every fourth kill counts from the start, so it may land while the writer opens the store
    // and recovers the log the previous one left; the others land among its sets.
    std::uniform_int_distribution<int> delayUs(0, 10000);

    constexpr int Rounds = 20;
    int next = 0;
    int roundsWithAcks = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int fd = -1;
        const pid_t pid = prefs_test::SpawnProbe({dir.path(), "writer", std::to_string(next)}, fd);
        ASSERT_GT(pid, 0);
        std::string acks;
        if (round % 4 != 0) ReadFor(fd, std::chrono::seconds(10), acks, true);
        ReadFor(fd, std::chrono::microseconds(delayUs(random)), acks);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        acks += prefs_test::ReadAll(fd);  // written before the kill, still in the pipe
        close(fd);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped on its own, status " << status;

        const int last = LastAck(acks);
        StderrCapture err;
        ASSERT_TRUE(Prefs::OpenFile(dir.path()));
        EXPECT_EQ(err.Take(), "");  // no damage found, nothing moved aside
        if (last >= next) {
            ++roundsWithAcks;
            for (int i = next; i <= last; ++i) {
                ASSERT_EQ(Prefs::GetInt(prefs_test::NumberedKey("k", i), -1), i) << "k" << i;
            }
            // The overwritten key holds the last acknowledged value or the one after it.
            EXPECT_GE(Prefs::GetInt("last", -1), last);
            next = last + 1;
        }
        Prefs::Close();
    }
    // Without acknowledgements the checks above would have checked nothing.
    EXPECT_GE(roundsWithAcks, Rounds * 3 / 4);

    ASSERT_TRUE(Prefs::OpenFile(dir.path()));
    for (int i = 0; i < next; ++i) ASSERT_EQ(Prefs::GetInt(prefs_test::NumberedKey("k", i), -1), i);
    engine::Statics::ResetAll();
}

}  // namespace
