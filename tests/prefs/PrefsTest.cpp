// What the game sees through engine::Prefs, checked on both the in-memory store and a real SQLite
// file (reopened between set and get, so every value really went through the disk).
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/Statics.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;

using prefs_test::Store;

// The parameterised tests share one fixture: its SetUp resets the statics and, for the file store,
// opens a database in a fresh temp directory. They write a group of values, call Reopen and read
// back, mostly with a default that differs from the expected result, so a getter falling back to
// it cannot pass for a stored value. With the memory store Reopen does nothing and the same checks
// run on live data. The lifecycle test at the end stands outside the fixture and switches stores
// itself.
class PrefsSemantics : public prefs_test::EachStore {};

TEST_P(PrefsSemantics, BoolIsTrueOnlyForAStoredOne) {
    struct Case {
        int stored;
        bool defaultValue;
        bool expected;
    };
    // A stored -1 with default true must read false: an integer other than 1 is a real false, not
    // a missing value. The 2 with default false rules out the usual "non-zero is true".
    const Case cases[] = {
        {1, false, true},  {0, true, false},       {2, false, false},
        {-1, true, false}, {INT_MAX, true, false}, {INT_MIN + 1, true, false},
    };
    // The key is built from the stored number, 2 giving "b2" and -1 giving "b-1", so two cases
    // with the same number would share one key.
    for (const Case& c : cases) Prefs::SetInt(prefs_test::NumberedKey("b", c.stored), c.stored);
    Reopen();
    for (const Case& c : cases) {
        EXPECT_EQ(Prefs::GetBool(prefs_test::NumberedKey("b", c.stored), c.defaultValue),
                  c.expected)
            << "stored " << c.stored;
    }

    // SetBool writes the integers themselves, so code reading them as ints agrees.
    Prefs::SetBool("on", true);
    Prefs::SetBool("off", false);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("on", -1), 1);
    EXPECT_EQ(Prefs::GetInt("off", -1), 0);
    EXPECT_TRUE(Prefs::GetBool("on", false));
    EXPECT_FALSE(Prefs::GetBool("off", true));
    EXPECT_TRUE(Prefs::GetBool("missing", true));
    EXPECT_FALSE(Prefs::GetBool("missing", false));
}

TEST_P(PrefsSemantics, AGetterOfAnotherKindReturnsItsDefault) {
    Prefs::SetString("s", "5");
    Prefs::SetInt("i", 5);
    Prefs::SetFloat("f", 1.0f);
    Reopen();
    // The text "5" is not parsed: the result is the default 7, not 5.
    EXPECT_EQ(Prefs::GetInt("s", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("s", 7.0f), 7.0f);
    // A value of another kind yields the default, here true, unlike a stored integer other than 1,
    // which yields false.
    EXPECT_TRUE(Prefs::GetBool("s", true));
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("i", 7.0f), 7.0f);
    EXPECT_EQ(Prefs::GetInt("f", 7), 7);
    EXPECT_FALSE(Prefs::GetBool("f", false));

    // The last set decides the kind.
    Prefs::SetString("i", "now text");
    Reopen();
    // The integer 5 set earlier under this key must be gone, not merely hidden behind the text.
    EXPECT_EQ(Prefs::GetInt("i", 7), 7);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST_P(PrefsSemantics, ValuesAndKeysRoundTripExactly) {
    const int ints[] = {0, -1, INT_MIN, INT_MAX};
    const float floats[] = {0.1f, -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max()};
    // The explicit length 10 counts the embedded NUL (3 + 1 + 6); without it the string would end
    // at "nul".
    const std::string strings[] = {"", std::string("nul\0inside", 10), "Grüße 🎨",
                                   std::string(100000, 'x')};
    // Keys come from outside; quotes and SQL must be stored as plain text.
    const std::string keys[] = {"", "BirdKEYLevel12Number3", "it's'; DROP TABLE prefs; --", "ключ"};

    for (size_t i = 0; i < std::size(ints); ++i)
        Prefs::SetInt(prefs_test::NumberedKey("i", i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        Prefs::SetFloat(prefs_test::NumberedKey("f", i), floats[i]);
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        Prefs::SetString(prefs_test::NumberedKey("s", i), strings[i]);
    }
    // The values 10 to 13 differ per key, so two keys stored as one would fail the check for the
    // earlier one.
    for (size_t i = 0; i < std::size(keys); ++i) Prefs::SetInt(keys[i], static_cast<int>(i) + 10);
    Reopen();

    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(Prefs::GetInt(prefs_test::NumberedKey("i", i), 42), ints[i]);
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float got = Prefs::GetFloat(prefs_test::NumberedKey("f", i), 42.0f);
        EXPECT_EQ(got, floats[i]) << "float #" << i;
        // -0.0f == 0.0f holds, so the equality above would miss a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << "float #" << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(Prefs::GetString(prefs_test::NumberedKey("s", i), "?"), strings[i])
            << "string #" << i;
    }
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(Prefs::GetInt(keys[i], -1), static_cast<int>(i) + 10)
            << "key '" << keys[i] << "'";
    }
}

// No setting is a NaN or an infinity: such a stored value reads as the getter's default.
TEST_P(PrefsSemantics, ANonFiniteFloatReadsAsTheDefault) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < std::size(values); ++i)
        Prefs::SetFloat(prefs_test::NumberedKey("f", i), values[i]);
    Reopen();
    for (size_t i = 0; i < std::size(values); ++i) {
        // Presence does not depend on the value being usable: the key exists even though its
        // getter falls back.
        EXPECT_TRUE(Prefs::HasKey(prefs_test::NumberedKey("f", i)));
        EXPECT_EQ(Prefs::GetFloat(prefs_test::NumberedKey("f", i), 0.75f), 0.75f) << values[i];
    }
}

TEST_P(PrefsSemantics, HasKeyDeleteKeyAndDeleteAll) {
    EXPECT_FALSE(Prefs::HasKey("coin"));
    EXPECT_EQ(Prefs::GetInt("coin", 3), 3);
    Prefs::SetInt("coin", 0);  // a stored default still counts as present
    Prefs::SetString("name", "x");
    Prefs::SetFloat("VolumeSliderValue", 0.5f);
    Reopen();
    EXPECT_TRUE(Prefs::HasKey("coin"));
    EXPECT_TRUE(Prefs::HasKey("name"));

    Prefs::DeleteKey("coin");
    Prefs::DeleteKey("never-set");  // deleting what is not there is no error
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("coin"));
    EXPECT_EQ(Prefs::GetInt("coin", 3), 3);
    EXPECT_TRUE(Prefs::HasKey("name"));

    Prefs::DeleteAll();
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("name"));
    EXPECT_FALSE(Prefs::HasKey("VolumeSliderValue"));
    EXPECT_EQ(Prefs::GetFloat("VolumeSliderValue", 1.0f), 1.0f);

    Prefs::SetInt("coin", 9);  // the store still works after being emptied
    Reopen();
    EXPECT_EQ(Prefs::GetInt("coin"), 9);
}

// Runs every PrefsSemantics test once per store; StoreName puts "Memory" or "File" in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsSemantics, ::testing::Values(Store::Memory, Store::File),
                         prefs_test::StoreName);

TEST(PrefsLifecycle, StartsInMemoryAndResetClosesTheFileWithoutErasingIt) {
    engine::Statics::ResetAll();
    // Destroyed when the test body ends, after the last reset, so the directory outlives the open
    // file.
    prefs_test::TempDir dir;
    EXPECT_FALSE(Prefs::IsPersistent());
    Prefs::SetInt("coin", 1);  // usable before any store is opened

    // An assertion that stops the test, since the checks below would otherwise run against the
    // memory store.
    ASSERT_TRUE(Prefs::OpenFile(dir.path()));
    EXPECT_TRUE(Prefs::IsPersistent());
    EXPECT_FALSE(Prefs::HasKey("coin"));  // memory values do not leak into the file
    Prefs::SetInt("coin", 5);

    engine::Statics::ResetAll();
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_FALSE(Prefs::HasKey("coin"));

    ASSERT_TRUE(Prefs::OpenFile(dir.path()));
    // 5 is the value set while the file was open; the 1 set earlier lived only in memory.
    EXPECT_EQ(Prefs::GetInt("coin"), 5);
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_FALSE(Prefs::HasKey("coin"));
    engine::Statics::ResetAll();
}

}  // namespace
