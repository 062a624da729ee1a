// The one way the engine and the game say what went wrong: a line with a level goes to the
// sink, which is the console (stderr on desktop, the browser's console on the web) unless a
// test has installed a LogCapture to read the lines back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    // One line, without its newline. Safe from any thread (start-up work reports from its own).
    static void Write(LogLevel level, std::string_view line);

    // printf-style forms of Write for each level.
    [[gnu::format(printf, 1, 2)]] static void Debug(const char* format, ...);
    [[gnu::format(printf, 1, 2)]] static void Info(const char* format, ...);
    [[gnu::format(printf, 1, 2)]] static void Warning(const char* format, ...);
    [[gnu::format(printf, 1, 2)]] static void Error(const char* format, ...);

    // The console shows lines of this level and above (Info unless set); a capture sees all.
    // Like the frame hooks, the sink and this level belong to the program, not to a run, so
    // Statics::ResetAll leaves them alone.
    static void SetConsoleLevel(LogLevel level);
};

// While one lives, every line goes to it and not to the console; the newest capture wins and
// the one before comes back when it goes. Tests read what was reported from here.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // Every line, each followed by a newline: what the console would have shown.
    std::string Text() const;
    int Count(LogLevel level) const;
    void Clear();

private:
    friend class Log;
    std::vector<Line> _lines;
    LogCapture* _previous;
};

// The console's half of the sink: one file per target, chosen by the build.
void WriteToConsole(LogLevel level, std::string_view line);

}  // namespace engine
