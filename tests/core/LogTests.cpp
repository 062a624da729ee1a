// The report sink: what a capture reads back, how captures nest, and what the console shows
// when no capture is installed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(LogTest, ACaptureKeepsEachLineWithItsLevelWhateverItsLength) {
    LogCapture capture;
    const std::string longName(2000, 'x');  // longer than the formatter's stack buffer
    Log::Debug("step %d", 1);
    Log::Info("%s", "note\n");  // the newline is the console's, not the line's
    Log::Warning("file '%s' is odd", longName.c_str());
    Log::Error("broken: %s at %d", "here", 7);
    Log::Write(LogLevel::Error, "plain");

    const std::vector<LogCapture::Line> lines = capture.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].level, LogLevel::Debug);
    EXPECT_EQ(lines[0].text, "step 1");
    EXPECT_EQ(lines[1].text, "note");
    EXPECT_EQ(lines[2].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].text, "file '" + longName + "' is odd");
    EXPECT_EQ(lines[3].text, "broken: here at 7");
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_EQ(capture.Text(),
              "step 1\nnote\nfile '" + longName + "' is odd\nbroken: here at 7\nplain\n");

    // A capture is the program's, not a run's: a reset between tests' steps keeps it.
    engine::Statics::ResetAll();
    Log::Info("after");
    EXPECT_EQ(capture.lines().size(), 6u);
}

TEST(LogTest, TheNewestCaptureTakesTheLinesAndTheOneBeforeComesBack) {
    LogCapture outer;
    Log::Info("one");
    {
        LogCapture inner;
        Log::Info("two");
        EXPECT_EQ(inner.Text(), "two\n");
    }
    Log::Info("three");
    EXPECT_EQ(outer.Text(), "one\nthree\n");
}

TEST(LogTest, LinesFromOtherThreadsAreEachKeptWhole) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) Log::Info("thread %d line %d", t, i);
        });
    for (std::thread& th : threads) th.join();
    const std::vector<LogCapture::Line> lines = capture.lines();
    ASSERT_EQ(lines.size(), 200u);
    for (const LogCapture::Line& l : lines) EXPECT_EQ(l.text.rfind("thread ", 0), 0u) << l.text;
}

TEST(LogTest, WithoutACaptureTheConsoleShowsInfoAndAboveOnStandardError) {
    testing::internal::CaptureStderr();
    Log::Debug("hidden");
    Log::Info("shown %d", 1);
    Log::Error("shown %d", 2);
    Log::SetConsoleLevel(LogLevel::Debug);
    Log::Debug("now shown");
    Log::SetConsoleLevel(LogLevel::Info);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 1\nshown 2\nnow shown\n");
}

}  // namespace
