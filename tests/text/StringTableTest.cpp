// The string table on small tables of its own: lookups and numbers in each language, the change
// notification, the device's language, and one clear error per broken table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Statics.h"
#include "engine/text/StringTable.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ContentRoot.h"

using engine::StringTable;

namespace {

// Runs the string table against small JSON files written for each test. A test writes an index and
// two language tables through the fixture, then calls the static StringTable functions, which read
// them on Load or on the first lookup. The table's state is static and outlives a test, so the
// statics are reset both before and after each one. Files have to be written before the first load
// or lookup, since writing them loads nothing.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        content.Create("tw_strings");
    }
    void TearDown() override { engine::Statics::ResetAll(); }

    // The two tables go to the same two paths whatever the index lists. An index naming "fr"
    // therefore points at a file nobody wrote, which the broken-table test relies on.
    void WriteTables(const std::string& en, const std::string& zh,
                     const std::string& index = R"({"languages": ["en", "zh-Hans"]})") {
        content.Write("strings/languages.json", index);
        content.Write("strings/en.json", en);
        content.Write("strings/zh-Hans.json", zh);
    }
    // Both tables hold the same keys, and "level" has {0} in both. A load insists on that
    // agreement, so a key added to one must be added to the other.
    void WriteGood() {
        WriteTables(R"({"level": "Level {0}", "next": "Next"})",
                    R"({"level": "关卡 {0}", "next": "下一关"})");
    }

    testsupport::ContentRoot content;
};

TEST_F(StringTableTest, LooksUpAndFormatsInTheCurrentLanguage) {
    WriteGood();
    StringTable::Load();
    EXPECT_EQ(StringTable::Language(), "en");  // the device names nothing: the index's first
    std::string out;
    StringTable::Format("level", 7, out);
    EXPECT_EQ(out, "Level 7");
    EXPECT_EQ(StringTable::Get("next"), "Next");

    ASSERT_TRUE(StringTable::SetLanguage("zh-Hans"));
    StringTable::Format("level", 7, out);
    EXPECT_EQ(out, "关卡 7");
    // Find gives a number that Text and Format accept in place of the key; -1 means there is no
    // such key, hence the check before it is used.
    const int next = StringTable::Find("next");
    ASSERT_GE(next, 0);
    EXPECT_EQ(StringTable::Text(next), "下一关");
    StringTable::Format(next, 3, out);  // no place for the number: the text as it is
    EXPECT_EQ(out, "下一关");

    // An unknown key shows itself rather than nothing.
    EXPECT_EQ(StringTable::Find("nope"), -1);
    EXPECT_EQ(StringTable::Get("nope"), "nope");
    // A refused language returns false and leaves the current one in place.
    EXPECT_FALSE(StringTable::SetLanguage("fr"));
    EXPECT_EQ(StringTable::Language(), "zh-Hans");
}

TEST_F(StringTableTest, ListenersHearOnlyRealChanges) {
    WriteGood();
    StringTable::Load();
    int heard = 0;
    StringTable::LanguageChanged().AddFunctor(&heard, [&] { ++heard; });
    StringTable::SetLanguage("en");  // already current
    EXPECT_EQ(heard, 0);
    StringTable::SetLanguage("zh-Hans");
    StringTable::SetLanguage("fr");  // refused
    EXPECT_EQ(heard, 1);
}

TEST_F(StringTableTest, TheFirstLookupLoadsTheContentsTable) {
    WriteGood();
    EXPECT_EQ(StringTable::Get("next"), "Next");
    EXPECT_TRUE(StringTable::Loaded());
}

TEST_F(StringTableTest, AFormattedLabelReusesItsString) {
    WriteGood();
    StringTable::Load();
    const int level = StringTable::Find("level");
    std::string out;
    // The longest text comes first: "Level 123456789" is 15 characters, while the loop below
    // reaches only "Level 99", 8 characters, so the string already has room for every later
    // result.
    StringTable::Format(level, 123456789, out);  // grown once
    const long before = testsupport::AllocationCounter::count;
    for (int i = 0; i < 100; ++i) StringTable::Format(level, i, out);
    EXPECT_EQ(testsupport::AllocationCounter::count, before);
}

TEST_F(StringTableTest, TheDevicesLanguageIsMatchedByLanguageAndScript) {
    // Matching needs only the list of languages, so empty tables do; having no keys at all, they
    // also agree with each other.
    content.Write("strings/languages.json", R"({"languages": ["en", "zh-Hans"]})");
    content.Write("strings/en.json", "{}");
    content.Write("strings/zh-Hans.json", "{}");
    StringTable::Load();
    struct Case {
        std::vector<std::string> device;
        const char* want;
    };
    // Preferences are tried in order: for zh-TW then en-GB the first is passed over and the second
    // gives "en". An empty result means nothing matched, as MatchLanguage itself does not fall
    // back to the index's first.
    const Case cases[] = {
        {{"zh-CN"}, "zh-Hans"},
        {{"zh_CN.UTF-8"}, "zh-Hans"},
        {{"zh-Hans-SG"}, "zh-Hans"},
        {{"zh"}, "zh-Hans"},
        {{"zh-TW", "en-GB"}, "en"},  // Traditional readers are not handed Simplified
        {{"zh-Hant", "zh-CN"}, "zh-Hans"},
        {{"fr-FR", "zh-CN", "en"}, "zh-Hans"},  // the first preference we have wins
        {{"en-US", "zh-CN"}, "en"},
        {{"de-DE"}, ""},
        {{"C"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // front() on an empty vector is undefined, and the last case has no device languages.
        SCOPED_TRACE(c.device.empty() ? "none" : c.device.front());
        EXPECT_EQ(StringTable::MatchLanguage(c.device), c.want);
    }
    StringTable::SetDeviceLanguages({"de-DE"});
    // Moves away from "en" first, so that finding "en" afterwards proves the fallback switched the
    // language.
    StringTable::SetLanguage("zh-Hans");
    StringTable::UseDeviceLanguage();  // none served: the index's first
    EXPECT_EQ(StringTable::Language(), "en");
    StringTable::SetDeviceLanguages({"zh-SG"});
    StringTable::UseDeviceLanguage();
    EXPECT_EQ(StringTable::Language(), "zh-Hans");
}

TEST_F(StringTableTest, ABrokenTableIsOneErrorNamingTheFileAndTheKey) {
    struct Case {
        const char* what;
        std::string en, zh, index;
        std::vector<std::string> named;  // pieces the message must hold
    };
    const std::string index = R"({"languages": ["en", "zh-Hans"]})";
    // Where the tables disagree, the message has to name the file at fault. With "b" only in
    // English, that is zh-Hans.json, and en.json appears as the one that has the key. The stray
    // brace is {1} in both languages, so the placeholder itself is refused, not a difference
    // between them.
    const Case cases[] = {
        {"key missing in the second",
         R"({"a": "A", "b": "B"})",
         R"({"a": "甲"})",
         index,
         {"strings/zh-Hans.json", "\"b\"", "missing", "strings/en.json"}},
        {"key missing in the first",
         R"({"a": "A"})",
         R"({"a": "甲", "c": "丙"})",
         index,
         {"strings/en.json", "\"c\"", "missing", "strings/zh-Hans.json"}},
        {"not a string", R"({"a": 3})", R"({"a": "甲"})", index, {"strings/en.json", "\"a\""}},
        {"stray brace",
         R"({"a": "{1} coins"})",
         R"({"a": "{1}"})",
         index,
         {"strings/en.json", "\"a\"", "{0}"}},
        {"number in one only",
         R"({"a": "Level {0}"})",
         R"({"a": "关卡"})",
         index,
         {"strings/zh-Hans.json", "\"a\"", "{0}"}},
        {"not JSON", R"({"a": )", R"({"a": "甲"})", index, {"strings/en.json", "not valid JSON"}},
        {"not an object", R"(["A"])", R"({"a": "甲"})", index, {"strings/en.json"}},
        {"no such file",
         R"({})",
         R"({})",
         R"({"languages": ["en", "fr"]})",
         {"strings/fr.json", "cannot open"}},
        {"empty index", R"({})", R"({})", R"({"languages": []})", {"strings/languages.json"}},
        {"listed twice",
         R"({})",
         R"({})",
         R"({"languages": ["en", "en"]})",
         {"strings/languages.json", "twice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole loop, so each case resets the statics, selects the content
        // root again and rewrites all three files.
        engine::Statics::ResetAll();
        content.Use();
        WriteTables(c.en, c.zh, c.index);
        std::string message;
        try {
            StringTable::Load();
        } catch (const engine::LoadError& e) {
            message = e.what();
        }
        // A load that succeeds leaves the message empty and stops the test here.
        ASSERT_FALSE(message.empty()) << "loaded";
        for (const std::string& piece : c.named)
            EXPECT_NE(message.find(piece), std::string::npos) << message;
        EXPECT_FALSE(StringTable::Loaded());
        // The first case has a valid "a" in both tables, so getting "A" here would mean entries
        // survived the failed load.
        EXPECT_EQ(StringTable::Get("a"), "a");  // nothing half loaded
    }
}

}  // namespace
