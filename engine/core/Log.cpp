/*
 * Formats log lines and sends each to the newest capture or, when there is none, to the console.
 * The printf-style calls all end in Log::Write, which picks the target under the sink's one mutex.
 * Live captures form a linked list, newest first, through _previous. The same mutex guards that
 * list, the console level and the captured lines.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// Never destroyed: threads and static destructors may still report while the program ends.
struct Sink {
    std::mutex lock;
    LogCapture* capture = nullptr;
    LogLevel consoleLevel = LogLevel::Info;
};
Sink& S() {
    // The language makes this first construction happen once even when several threads log at the
    // same time.
    static Sink* const s = new Sink;
    return *s;
}

void WriteFormatted(LogLevel level, const char* format, va_list args) {
    char small[512];
    va_list again;
    // vsnprintf uses up args, so a second pass needs its own copy, ended on every path out.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        Log::Write(level, format);  // a broken format still says something
        return;
    }
    // n leaves out the terminating zero: 511 characters fit in small, while 512 take the second
    // pass with a 513-byte string.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        Log::Write(level, std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    va_end(again);
    // Drops the terminating zero so that it doesn't become part of the line.
    big.pop_back();
    Log::Write(level, big);
}

// A trailing newline is the console's business, not the line's.
std::string_view WithoutNewline(std::string_view line) {
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    line = WithoutNewline(line);
    Sink& s = S();
    // Held through the console write too, so lines from different threads go out one at a time.
    // WriteToConsole must not log, since this mutex can't be locked twice by one thread.
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.capture) {
        s.capture->_lines.push_back({level, std::string(line)});
        return;
    }
    if (level >= s.consoleLevel) WriteToConsole(level, line);
}

// A macro because va_start must stand in the variadic function itself; it needs that function's
// last named parameter to be called format.
#define TW_LOG_AT(level)                 \
    va_list args;                        \
    va_start(args, format);              \
    WriteFormatted(level, format, args); \
    va_end(args)

void Log::Debug(const char* format, ...) {
    TW_LOG_AT(LogLevel::Debug);
}
void Log::Info(const char* format, ...) {
    TW_LOG_AT(LogLevel::Info);
}
void Log::Warning(const char* format, ...) {
    TW_LOG_AT(LogLevel::Warning);
}
void Log::Error(const char* format, ...) {
    TW_LOG_AT(LogLevel::Error);
}
#undef TW_LOG_AT

void Log::SetConsoleLevel(LogLevel level) {
    Sink& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    s.consoleLevel = level;
}

LogCapture::LogCapture() {
    Sink& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    _previous = s.capture;
    s.capture = this;
}

LogCapture::~LogCapture() {
    Sink& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    // Captures end in the order they began; one that outlives a newer one unlinks itself alone.
    for (LogCapture** at = &s.capture; *at; at = &(*at)->_previous) {
        if (*at == this) {
            *at = _previous;
            break;
        }
    }
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard<std::mutex> hold(S().lock);
    // Returns a copy made under the lock, as another thread may be adding lines.
    return _lines;
}

std::string LogCapture::Text() const {
    std::lock_guard<std::mutex> hold(S().lock);
    std::string all;
    for (const Line& l : _lines) all.append(l.text).push_back('\n');
    return all;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> hold(S().lock);
    int n = 0;
    for (const Line& l : _lines) n += l.level == level ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> hold(S().lock);
    _lines.clear();
}

}  // namespace engine
