// Line breaking, alignment and truncation of TextLayout, with a small font made in code whose
// every glyph is 10 pixels wide, so positions can be worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Asset.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using namespace engine;

namespace {

// Baked at 10 px per em; ascent 8, descent -2, line height 12; every glyph advances 10 and
// has a 10x10 box whose top is 8 above the baseline. '?' exists, so unknown characters show.
Font MakeFont(bool withQuestionMark = true) {
    Font f;
    f.atlas = "fonts/test.png";
    f.atlasWidth = 1024;
    f.atlasHeight = 256;
    f.size = 10;
    f.spread = 2;
    f.ascent = 8;
    f.descent = -2;
    f.lineHeight = 12;
    std::u32string chars = U"abcdefghijklmnopqrstuvwxyz0123456789 关卡,.";
    if (withQuestionMark) chars += U'?';
    float x = 0;
    for (char32_t c : chars) {
        const bool space = c == U' ';
        f.glyphs.push_back(
            {static_cast<float>(c), x, 0, space ? 0.0f : 10.0f, space ? 0.0f : 10.0f, 0, 8, 10});
        x += 10;
    }
    f.OnLoaded();
    return f;
}

TextSettings Settings(const Font& f, float size = 10) {
    TextSettings s;
    s.font = &f;
    s.fontSize = size;
    return s;
}

TEST(TextLayout, WrapsAtSpacesAndSplitsWordsThatCannotFit) {
    const Font f = MakeFont();
    TextLayout l;
    // 60 px wide: "abc de" is 60 px (fits exactly), "fgh" goes to line 2.
    l.Build("abc de fgh", Settings(f), Rect(0, 0, 60, 100));
    EXPECT_EQ(l.lineCount(), 2);
    EXPECT_FLOAT_EQ(l.width(), 60);
    // A 12-letter word in 50 px: split into 5 + 5 + 2.
    l.Build("abcdefghijkl", Settings(f), Rect(0, 0, 50, 100));
    EXPECT_EQ(l.lineCount(), 3);
    EXPECT_EQ(l.quads().size(), 12u);
    // Overflow keeps one line however narrow the rectangle.
    TextSettings over = Settings(f);
    over.horizontalOverflow = HorizontalWrapMode::Overflow;
    l.Build("abc de fgh", over, Rect(0, 0, 20, 100));
    EXPECT_EQ(l.lineCount(), 1);
    EXPECT_FLOAT_EQ(l.width(), 100);
}

TEST(TextLayout, CjkBreaksBetweenCharactersWithoutSpaces) {
    const Font f = MakeFont();
    TextLayout l;
    l.Build("关卡关卡关卡", Settings(f), Rect(0, 0, 35, 100));
    EXPECT_EQ(l.lineCount(), 2);  // three per line
    EXPECT_EQ(l.quads().size(), 6u);
    // A full-width comma never starts a line: the ideograph before it goes down with it.
    l.Build("关卡关，卡", Settings(f), Rect(0, 0, 35, 100));
    ASSERT_EQ(l.quads().size(), 5u);
    EXPECT_EQ(l.lineCount(), 2);
    EXPECT_LT(l.quads()[2].rect.yMin(), l.quads()[0].rect.yMin()) << "the third character moves";
    EXPECT_FLOAT_EQ(l.quads()[2].rect.yMin(), l.quads()[3].rect.yMin());
    // Nor does an opening bracket end one.
    l.Build("关卡（卡关", Settings(f), Rect(0, 0, 35, 100));
    ASSERT_EQ(l.quads().size(), 5u);
    EXPECT_LT(l.quads()[3].rect.yMin(), l.quads()[0].rect.yMin());
    EXPECT_FLOAT_EQ(l.quads()[2].rect.yMin(), l.quads()[3].rect.yMin()) << "the bracket moves";
    // The level label: prefix, space, digits, all on one line when there is room.
    l.Build("关卡 12", Settings(f), Rect(0, 0, 200, 100));
    EXPECT_EQ(l.lineCount(), 1);
    EXPECT_EQ(l.quads().size(), 4u);  // the space has no box
    EXPECT_FLOAT_EQ(l.width(), 50);
}

TEST(TextLayout, NewlinesTrailingSpacesAndEmptyText) {
    const Font f = MakeFont();
    TextLayout l;
    l.Build("ab\ncd", Settings(f), Rect(0, 0, 200, 100));
    EXPECT_EQ(l.lineCount(), 2);
    l.Build("ab   ", Settings(f), Rect(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(l.width(), 20);  // trailing spaces do not widen the line
    l.Build("", Settings(f), Rect(0, 0, 200, 100));
    EXPECT_TRUE(l.quads().empty());
    EXPECT_EQ(l.lineCount(), 1);
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheRectangle) {
    const Font f = MakeFont();
    TextLayout l;
    const Rect r(-50, -30, 100, 60);  // centred on the origin, like a pivot in the middle
    struct Case {
        TextAnchor anchor;
        float left;      // x of the first glyph box
        float baseline;  // its baseline = box top - 8
    };
    // "ab" is 20 wide; the block is 10 high (ascent 8 + descent 2).
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 30 - 8},
        {TextAnchor::MiddleCenter, -10, 5 - 8},
        {TextAnchor::LowerRight, 30, -30 + 10 - 8},
    };
    for (const Case& c : cases) {
        TextSettings s = Settings(f);
        s.alignment = c.anchor;
        l.Build("ab", s, r);
        ASSERT_EQ(l.quads().size(), 2u);
        const Rect& q = l.quads()[0].rect;
        EXPECT_FLOAT_EQ(q.x, c.left) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(q.yMax() - 8, c.baseline) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayout, FontSizeScalesEverything) {
    const Font f = MakeFont();
    TextLayout l;
    l.Build("ab", Settings(f, 30), Rect(0, 0, 500, 500));
    ASSERT_EQ(l.quads().size(), 2u);
    EXPECT_FLOAT_EQ(l.quads()[1].rect.x, 30);
    EXPECT_FLOAT_EQ(l.quads()[1].rect.width, 30);
    EXPECT_FLOAT_EQ(l.height(), 30);
    EXPECT_FLOAT_EQ(TextLayout::PreferredWidth("ab\nabcd", f, 30), 120);
}

TEST(TextLayout, TruncateDropsLinesThatDoNotFit) {
    const Font f = MakeFont();
    TextLayout l;
    // Lines are 12 apart, 10 tall: two fit in 25, the third does not.
    l.Build("ab cd ef", Settings(f), Rect(0, 0, 20, 25));
    EXPECT_EQ(l.lineCount(), 2);
    EXPECT_EQ(l.quads().size(), 4u);
    TextSettings s = Settings(f);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    l.Build("ab cd ef", s, Rect(0, 0, 20, 25));
    EXPECT_EQ(l.lineCount(), 3);
}

TEST(TextLayout, MissingCharactersFallBackToQuestionMarkOrNothing) {
    const Font f = MakeFont();
    TextLayout l;
    l.Build("a\u00E9b", Settings(f), Rect(0, 0, 200, 100));  // é is not in the font
    EXPECT_EQ(l.quads().size(), 3u);
    EXPECT_EQ(l.missingGlyphs(), 1);
    const Font bare = MakeFont(false);
    l.Build("a\u00E9b", Settings(bare), Rect(0, 0, 200, 100));
    EXPECT_EQ(l.quads().size(), 2u);
    EXPECT_EQ(l.missingGlyphs(), 1);
    // Broken UTF-8 never stops the layout.
    l.Build("a\xC3", Settings(f), Rect(0, 0, 200, 100));
    EXPECT_EQ(l.quads().size(), 2u);
    TextSettings none;
    l.Build("abc", none, Rect(0, 0, 200, 100));
    EXPECT_TRUE(l.quads().empty());
}

TEST(Utf8, DecodesValidAndReplacesBrokenSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"a\u00E9\u5173\U0001F600", U"a\u00E9\u5173\U0001F600"},
        {"\x80z", U"\uFFFDz"},                    // stray continuation byte
        {"\xC0\xAFz", U"\uFFFD\uFFFDz"},          // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xE5\x85", U"\uFFFD\uFFFD"},            // truncated
    };
    for (const Case& c : cases) {
        std::u32string got;
        for (size_t i = 0; i < c.bytes.size();) got += DecodeUtf8(c.bytes, i);
        EXPECT_EQ(got, c.expected);
        std::string round;
        for (char32_t cp : got) AppendUtf8(round, cp);
        if (got.find(ReplacementChar) == std::u32string::npos) {
            EXPECT_EQ(round, c.bytes);
        }
    }
}

TEST(Font, BrokenTablesFailWithTheEntry) {
    Font f = MakeFont();
    f.SetAssetPath("fonts/bad.json");
    f.glyphs.push_back({65, 0, 250, 10, 10, 0, 8, 10});  // runs off the 256-high atlas
    try {
        f.OnLoaded();
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("fonts/bad.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("glyphs["), std::string::npos) << e.what();
    }
    Font twice = MakeFont();
    twice.glyphs.push_back(twice.glyphs.front());
    EXPECT_THROW(twice.OnLoaded(), LoadError);
}

}  // namespace
