// "N0" and plain decimal formatting across locales, and where the current locale comes from.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/Statics.h"
#include "engine/text/NumberFormat.h"

using engine::FormatDecimal;
using engine::FormatN0;
using engine::Locale;

namespace {

// The locale string goes to Locale::FromName unchanged, so the rows can mix spellings: underscore
// or hyphen, with or without an encoding suffix.
struct N0Case {
    const char* locale;
    int64_t value;
    const char* expected;
};

class N0Test : public testing::TestWithParam<N0Case> {};

TEST_P(N0Test, GroupsDigitsTheLocalesWay) {
    const N0Case& c = GetParam();
    EXPECT_EQ(FormatN0(c.value, Locale::FromName(c.locale)), c.expected) << c.locale;
}

// The rows differ in separator and in group size. en_IN keeps three digits at the end and then
// groups by two, so 1234567 gives 12,34,567. pt_BR and pt_PT share a language but not a separator,
// so the region has to count. The unknown xx_YY must come out like "C".
INSTANTIATE_TEST_SUITE_P(
    Locales, N0Test,
    testing::Values(N0Case{"en_US.UTF-8", 1234, "1,234"}, N0Case{"en-US", 1234567, "1,234,567"},
                    N0Case{"en_US", 999, "999"}, N0Case{"en_US", 0, "0"},
                    N0Case{"en_US", -1234, "-1,234"}, N0Case{"en_US", 100000, "100,000"},
                    N0Case{"de_DE.UTF-8", 1234567, "1.234.567"},
                    N0Case{"fr_FR.UTF-8", 1234567, "1\u202F234\u202F567"},
                    N0Case{"ru_RU", 12345, "12\u00A0345"}, N0Case{"de_CH", 1234, "1\u2019234"},
                    N0Case{"en_IN", 1234567, "12,34,567"}, N0Case{"hi-IN", 123, "123"},
                    N0Case{"pt_BR", 1234, "1.234"}, N0Case{"pt_PT", 1234, "1\u00A0234"},
                    N0Case{"ja_JP", 1234, "1,234"}, N0Case{"zh_CN.UTF-8", 98765, "98,765"},
                    N0Case{"C", 1234, "1,234"}, N0Case{"xx_YY", 1234, "1,234"}),
    [](const testing::TestParamInfo<N0Case>& info) {
        // Test names may hold only letters, digits and underscores, and must be unique. Dropping
        // the punctuation makes "en-US" and "en_US" both enUS, and the row index keeps them apart
        // as enUS_1 and enUS_2.
        std::string name;
        // The cast is needed because std::isalnum is undefined for a negative char.
        for (const char* p = info.param.locale; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name + "_" + std::to_string(info.index);
    });

TEST(NumberFormat, ExtremesOfTheRange) {
    const Locale en = Locale::FromName("en_US");
    // 19 digits make one leading digit and six groups of three.
    EXPECT_EQ(FormatN0(std::numeric_limits<int64_t>::max(), en), "9,223,372,036,854,775,807");
    // Negating the minimum overflows in signed arithmetic; the formatter must not.
    EXPECT_EQ(FormatN0(std::numeric_limits<int64_t>::min(), en), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatDecimal(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatDecimal(-5), "-5");
    EXPECT_EQ(FormatDecimal(1234), "1234");
}

TEST(NumberFormat, ReusedStringIsReplacedNotAppended) {
    // Starts non-empty so that appending would show up as "stale1,234".
    std::string out = "stale";
    FormatN0(1234, Locale::FromName("en_US"), out);
    EXPECT_EQ(out, "1,234");
    FormatDecimal(7, out);
    EXPECT_EQ(out, "7");
}

TEST(NumberFormat, LocaleNamesAreNormalised) {
    EXPECT_EQ(Locale::FromName("de_DE.UTF-8@euro").name, "de-DE");
    EXPECT_EQ(Locale::FromName("fr").name, "fr");
    EXPECT_EQ(Locale::FromName("").name, "invariant");
    EXPECT_EQ(Locale::FromName("POSIX").name, "invariant");
}

// Environment variables and engine statics outlive a single test, so both are put back afterwards.
class CurrentLocaleTest : public testing::Test {
protected:
    void SetUp() override { engine::Statics::ResetAll(); }
    void TearDown() override {
        Restore("LC_ALL", lcAll);
        Restore("LC_NUMERIC", lcNumeric);
        Restore("LANG", lang);
        engine::Statics::ResetAll();
    }
    // An unset variable is saved as an empty string and a set one as "=" plus its value, so a
    // variable set to nothing ("=") stays distinct from an unset one.
    static std::string Save(const char* var) {
        const char* v = std::getenv(var);
        return v ? std::string("=") + v : std::string();
    }
    static void Restore(const char* var, const std::string& saved) {
        if (saved.empty())
            ::unsetenv(var);
        else
            ::setenv(var, saved.c_str() + 1, 1);
    }
    // Filled while the fixture is constructed, before the test body changes the environment.
    std::string lcAll = Save("LC_ALL"), lcNumeric = Save("LC_NUMERIC"), lang = Save("LANG");
};

TEST_F(CurrentLocaleTest, EnvironmentDecidesInThePosixOrder) {
    ::unsetenv("LC_ALL");
    ::setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(FormatN0(1234), "1.234");  // LC_NUMERIC beats LANG

    // Resets between stages so that a locale kept from the previous one cannot decide the result.
    engine::Statics::ResetAll();
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Locale::Current().name, "fr-FR");  // LC_ALL beats both

    engine::Statics::ResetAll();
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_NUMERIC");
    ::unsetenv("LANG");
    EXPECT_EQ(FormatN0(1234), "1,234");  // nothing set: invariant
}

TEST_F(CurrentLocaleTest, SetCurrentOverridesUntilReset) {
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    Locale::SetCurrent(Locale::FromName("de_DE"));
    EXPECT_EQ(FormatN0(1234), "1.234");
    engine::Statics::ResetAll();
    EXPECT_EQ(FormatN0(1234), "1,234");
}

}  // namespace
