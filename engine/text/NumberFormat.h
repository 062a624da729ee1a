// Number formatting for labels and counters: plain decimal digits, and the "N0" format (group
// separators of a locale, no decimals) that the coin counter uses. The current locale comes
// from the platform (environment on desktop, the browser on the web) unless code sets one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Locale {
    std::string name = "invariant";  // canonical tag, "en-US", "de-DE", ...
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";
    int primaryGroupSize = 3;    // digits in the group next to the decimal point
    int secondaryGroupSize = 3;  // digits in every further group (2 for Indian grouping)

    // Parses a POSIX or BCP 47 name ("de_DE.UTF-8", "de-DE", "fr", "C") against a built-in
    // table: the exact language-region first, then the language. Unknown names (and "C",
    // "POSIX", "") give the invariant locale, named after the request.
    static Locale FromName(std::string_view name);
    static Locale Invariant() { return Locale{}; }

    // The locale of the running platform, read once on first use; SetCurrent overrides it
    // (tests, a settings screen). Reset by Statics.
    static const Locale& Current();
    static void SetCurrent(Locale locale);
    static void Reset();
};

// The platform's locale name (LC_ALL, LC_NUMERIC, LANG on desktop; navigator.language on the
// web); empty when the platform names none. One implementation file per platform.
std::string PlatformLocaleName();

// "-1234" for -1234: no separators, ASCII minus.
std::string FormatDecimal(int64_t value);
// "1,234" (en-US), "1.234" (de-DE), "1 234" with U+202F (fr-FR); negative values get a leading
// ASCII minus. Covers the whole int64 range, INT64_MIN included.
std::string FormatN0(int64_t value, const Locale& locale = Locale::Current());
// Same, written into `out` (cleared first): counters that tick every frame reuse one string.
void FormatN0(int64_t value, const Locale& locale, std::string& out);
void FormatDecimal(int64_t value, std::string& out);

}  // namespace engine
