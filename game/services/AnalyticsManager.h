// Reports every level's start, completion and failure to analytics with the level number the
// player sees (which keeps counting when the levels repeat). Set up once at boot.
#pragma once

#include <string_view>

namespace Tintwell::Managers {

class AnalyticsManager {
public:
    // Subscribes the level handlers and turns advertiser tracking on. Once per run: a second
    // call subscribes nothing more, so no event is ever sent twice.
    static void InitiateThisClass();
    static void SubscribeNecessaryMethods();
    static void Started();
    static void Completed();
    static void Failed();
    static void CustomEvent(std::string_view eventName);

    static void Reset();
};

}  // namespace Tintwell::Managers
