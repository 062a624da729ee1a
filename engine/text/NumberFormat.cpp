#include "engine/text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Statics.h"

namespace engine {

namespace {

// Separators as the locales' conventions write them. U+00A0 (no-break space) and U+202F
// (narrow no-break space) keep a number on one line when a label wraps.
constexpr const char* Nbsp = "\u00A0";
constexpr const char* NarrowNbsp = "\u202F";
constexpr const char* RightQuote = "\u2019";

struct Entry {
    const char* tag;  // lower case, language or language-region
    const char* group;
    const char* decimal;
    int primary = 3;
    int secondary = 3;
};

// Regions come before their language's row so the exact match wins in the search below.
constexpr std::array Table{
    Entry{"de-ch", RightQuote, "."}, Entry{"it-ch", RightQuote, "."},
    Entry{"fr-ch", NarrowNbsp, ","}, Entry{"en-in", ",", ".", 3, 2},
    Entry{"hi-in", ",", ".", 3, 2},  Entry{"pt-pt", Nbsp, ","},
    Entry{"es-mx", ",", "."},        Entry{"es-us", ",", "."},
    Entry{"en-za", Nbsp, ","},       Entry{"en", ",", "."},
    Entry{"zh", ",", "."},           Entry{"ja", ",", "."},
    Entry{"ko", ",", "."},           Entry{"th", ",", "."},
    Entry{"he", ",", "."},           Entry{"hi", ",", ".", 3, 2},
    Entry{"ms", ",", "."},           Entry{"fil", ",", "."},
    Entry{"de", ".", ","},           Entry{"es", ".", ","},
    Entry{"it", ".", ","},           Entry{"nl", ".", ","},
    Entry{"pt", ".", ","},           Entry{"id", ".", ","},
    Entry{"tr", ".", ","},           Entry{"da", ".", ","},
    Entry{"el", ".", ","},           Entry{"ro", ".", ","},
    Entry{"hr", ".", ","},           Entry{"sl", ".", ","},
    Entry{"sr", ".", ","},           Entry{"vi", ".", ","},
    Entry{"fr", NarrowNbsp, ","},    Entry{"ru", Nbsp, ","},
    Entry{"uk", Nbsp, ","},          Entry{"pl", Nbsp, ","},
    Entry{"cs", Nbsp, ","},          Entry{"sk", Nbsp, ","},
    Entry{"fi", Nbsp, ","},          Entry{"sv", Nbsp, ","},
    Entry{"nb", Nbsp, ","},          Entry{"no", Nbsp, ","},
    Entry{"hu", Nbsp, ","},          Entry{"bg", Nbsp, ","},
    Entry{"lt", Nbsp, ","},          Entry{"lv", Nbsp, ","},
    Entry{"et", Nbsp, ","},
};

// "de_DE.UTF-8@euro" -> "de-de"; "zh-Hant-TW" stays three parts and matches "zh".
std::string Canonical(std::string_view name) {
    std::string s;
    for (char c : name) {
        if (c == '.' || c == '@') break;
        s += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// "de-de" -> "de-DE" for the locale's display name.
std::string Pretty(const std::string& canonical) {
    std::string out = canonical;
    const size_t dash = out.find('-');
    if (dash != std::string::npos && out.size() - dash == 3)
        for (size_t i = dash + 1; i < out.size(); ++i)
            out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    return out;
}

struct State {
    Locale current;
    bool known = false;
};
State& S() {
    return Statics::StateOf<State>(&Locale::Reset);
}

// Writes |value| as digits into the end of `buf`, returning the first digit's index.
size_t Digits(uint64_t magnitude, std::array<char, 20>& buf) {
    size_t i = buf.size();
    do {
        buf[--i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return i;
}

uint64_t Magnitude(int64_t value) {
    // Negating INT64_MIN overflows; going through unsigned arithmetic does not.
    return value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

}  // namespace

Locale Locale::FromName(std::string_view name) {
    const std::string key = Canonical(name);
    Locale out;
    out.name = key.empty() || key == "c" || key == "posix" ? "invariant" : Pretty(key);
    const Entry* found = nullptr;
    for (const Entry& e : Table)
        if (key == e.tag) found = found ? found : &e;
    if (!found) {
        const std::string lang = key.substr(0, key.find('-'));
        for (const Entry& e : Table)
            if (lang == e.tag) found = found ? found : &e;
    }
    if (found) {
        out.groupSeparator = found->group;
        out.decimalSeparator = found->decimal;
        out.primaryGroupSize = found->primary;
        out.secondaryGroupSize = found->secondary;
    }
    return out;
}

const Locale& Locale::Current() {
    State& s = S();
    if (!s.known) {
        s.current = FromName(PlatformLocaleName());
        s.known = true;
    }
    return s.current;
}

void Locale::SetCurrent(Locale locale) {
    S().current = std::move(locale);
    S().known = true;
}

void Locale::Reset() {
    S() = State{};
}

void FormatDecimal(int64_t value, std::string& out) {
    out.clear();
    std::array<char, 20> buf{};
    const size_t first = Digits(Magnitude(value), buf);
    if (value < 0) out += '-';
    out.append(buf.data() + first, buf.size() - first);
}

std::string FormatDecimal(int64_t value) {
    std::string out;
    FormatDecimal(value, out);
    return out;
}

void FormatN0(int64_t value, const Locale& locale, std::string& out) {
    out.clear();
    std::array<char, 20> buf{};
    const size_t first = Digits(Magnitude(value), buf);
    const int count = static_cast<int>(buf.size() - first);
    // A group size below 1 would never end a group; treat it as "no grouping".
    const int primary = locale.primaryGroupSize > 0 ? locale.primaryGroupSize : count;
    const int secondary = locale.secondaryGroupSize > 0 ? locale.secondaryGroupSize : primary;
    if (value < 0) out += '-';
    // Digits left of the i-th digit from the right decide where separators fall; walk from
    // the most significant digit and emit a separator at each group boundary.
    for (int k = 0; k < count; ++k) {
        out += buf[first + static_cast<size_t>(k)];
        const int remaining = count - 1 - k;  // digits still to write
        if (remaining == 0) break;
        const bool boundary =
            remaining == primary || (remaining > primary && (remaining - primary) % secondary == 0);
        if (boundary) out += locale.groupSeparator;
    }
}

std::string FormatN0(int64_t value, const Locale& locale) {
    std::string out;
    FormatN0(value, locale, out);
    return out;
}

}  // namespace engine
