// Long runs of the real executable: memory stays flat however many frames run (the GPU queue is
// bounded and steady frames keep nothing), and SIGTERM or SIGINT end a run in order, with exit
// status 0.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Child {
    pid_t pid = -1;
};

// Starts tintwell with `args`, its output thrown away. The sanitizers' quarantine of freed
// memory would read as growth, so the child keeps none.
Child Start(const std::vector<std::string>& args) {
    std::vector<std::string> all = {TW_TINTWELL_EXE};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        std::string asan = "quarantine_size_mb=0";
        if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old)
            asan = std::string(old) + ":" + asan;
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        (void)!freopen("/dev/null", "w", stdout);
        (void)!freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return {pid};
}

struct Ended {
    int status = -1;  // exit status, -1 when killed by a signal
    long peakKb = 0;
};

Ended Wait(Child c) {
    int raw = 0;
    rusage use{};
    wait4(c.pid, &raw, 0, &use);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, use.ru_maxrss};
}

TEST(LongRun, PeakMemoryIsTheSameAfterTenTimesTheFrames) {
    const int few = 30, many = 300;
    auto peak = [](int frames) {
        return Wait(Start({"--headless", "--frames", std::to_string(frames)}));
    };
    const Ended shortRun = peak(few);
    if (shortRun.status == 1) GTEST_SKIP() << "no headless GL here";
    ASSERT_EQ(shortRun.status, 0);
    const Ended longRun = peak(many);
    ASSERT_EQ(longRun.status, 0);
    EXPECT_LE(static_cast<double>(longRun.peakKb), 1.2 * static_cast<double>(shortRun.peakKb))
        << few << " frames peaked at " << shortRun.peakKb << " KB, " << many << " at "
        << longRun.peakKb << " KB";
}

// A run that ignores the signal never ends, so the limit below only tells a hang from a slow
// shutdown: under the sanitizers on a loaded machine an orderly stop of headless GL can take
// longer than the second it takes on a quiet one, and wall time is no test's business.
TEST(LongRun, StopSignalsEndARunInOrder) {
    struct Case {
        const char* renderer;
        int signal;
    };
    for (const Case& c : {Case{"--null-renderer", SIGTERM}, Case{"--headless", SIGTERM},
                          Case{"--null-renderer", SIGINT}}) {
        const Child child = Start({c.renderer, "--frames", "2000000000"});
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // well into the run
        int raw = 0;
        ASSERT_EQ(waitpid(child.pid, &raw, WNOHANG), 0) << c.renderer << " ended by itself";
        kill(child.pid, c.signal);
        const auto sent = std::chrono::steady_clock::now();
        pid_t done = 0;
        while (done == 0 && std::chrono::steady_clock::now() - sent < std::chrono::seconds(20)) {
            done = waitpid(child.pid, &raw, WNOHANG);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (done == 0) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &raw, 0);
            ADD_FAILURE() << c.renderer << ": still running 20 seconds after signal " << c.signal;
            continue;
        }
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == 1 && std::string(c.renderer) == "--headless")
            continue;  // no headless GL here
        EXPECT_TRUE(WIFEXITED(raw)) << c.renderer << ": killed instead of shutting down";
        if (WIFEXITED(raw)) {
            EXPECT_EQ(WEXITSTATUS(raw), 0) << c.renderer;
        }
    }
}

}  // namespace
