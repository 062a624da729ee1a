// Stand-in for a publisher's analytics SDK: level started / completed / failed and named custom
// events, each with a level number. Desktop builds append them as JSON lines to analytics.jsonl
// in the data dir; without a data dir (headless runs, the browser) they go to standard output,
// which the browser shows in its console. Every event is also kept in memory for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Analytics {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    struct Event {
        std::string kind;  // "level_started", "level_completed", "level_failed", "custom"
        std::string name;  // the custom event's name; empty for level events
        int level = 0;
    };

    // Events of this run go to `dataDir`/analytics.jsonl (created when missing). An empty dir,
    // or one that cannot be written (reported once), sends them to standard output.
    static void Open(const std::string& dataDir);
    static void Close();

    static void LevelStarted(int level);
    static void LevelCompleted(int level);
    static void LevelFailed(int level);
    static void CustomEvent(std::string_view name, int level);

    // What was sent since start (or the last reset), oldest first.
    static const std::vector<Event>& Sent();
    static void Reset();
};

// Stand-in for a social SDK's advertiser-tracking switch: the game's choice, kept in the
// preferences so it is the same on the next run.
class AdvertiserTracking {
public:
    static constexpr const char* PrefsKey = "advertiserTrackingEnabled";
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
};

}  // namespace engine
