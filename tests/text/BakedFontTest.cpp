// The committed atlas under content/fonts/ against the content and the baker: every character
// the content uses must be in it, and baking again must give the same metrics and pixels. When
// this fails after adding text, re-bake: cmake --build <build dir> --target bake_fonts
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Statics.h"
#include "engine/text/Font.h"
#include "tools/font_bake/FontBaker.h"

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";
constexpr const char* Rebake = " (re-bake: cmake --build <build dir> --target bake_fonts)";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class BakedFontTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::RegisterTextTypes();
        engine::AssetDatabase::SetRoot(Content);
    }
    void TearDown() override { engine::Statics::ResetAll(); }
};

TEST_F(BakedFontTest, CommittedFontCoversEveryCharacterTheContentUses) {
    const engine::Font* font = engine::Font::Default();
    ASSERT_NE(font, nullptr);
    std::vector<std::string> errors;
    for (char32_t c : fontbake::RequiredCharacters(Content, &errors))
        EXPECT_NE(font->Find(c), nullptr) << "U+" << std::hex << static_cast<uint32_t>(c)
                                          << " is not in " << engine::Font::DefaultPath << Rebake;
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The level label must draw without falling back.
    for (char32_t c : std::u32string(U"关卡 0123456789")) EXPECT_NE(font->Find(c), nullptr);
}

TEST_F(BakedFontTest, BakingAgainReproducesTheCommittedFiles) {
    fontbake::BakedFont baked;
    std::string error;
    ASSERT_TRUE(fontbake::Bake({}, fontbake::RequiredCharacters(Content), baked, error)) << error;
    EXPECT_TRUE(baked.missing.empty()) << "a required character is in no font file";

    const std::string committed = ReadFile(Content + "/fonts/ui_font.json");
    EXPECT_EQ(fontbake::MetricsJson(baked, "fonts/ui_font.png"), committed)
        << "content/fonts/ui_font.json is out of date" << Rebake;

    int w = 0, h = 0, channels = 0;
    stbi_uc* px = stbi_load((Content + "/fonts/ui_font.png").c_str(), &w, &h, &channels, 1);
    ASSERT_NE(px, nullptr) << "content/fonts/ui_font.png is missing or not a PNG" << Rebake;
    ASSERT_EQ(w, baked.width);
    ASSERT_EQ(h, baked.height);
    int worst = 0;
    for (size_t i = 0; i < baked.pixels.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(px[i]) - baked.pixels[i]));
    stbi_image_free(px);
    // Same font, same code: the bake is exact; one step of the stored distance allows another
    // compiler's float arithmetic to land a pixel on the other side of a rounding boundary.
    EXPECT_LE(worst, fontbake::Options{}.quantum)
        << "content/fonts/ui_font.png differs from a fresh bake" << Rebake;
}

// One row of a glyph's box, left to right.
std::vector<int> MiddleRow(const fontbake::BakedFont& baked, const fontbake::BakedGlyph& g) {
    const int row = g.y + g.h / 2;
    std::vector<int> v;
    for (int x = g.x; x < g.x + g.w; ++x)
        v.push_back(baked.pixels[static_cast<size_t>(row * baked.width + x)]);
    return v;
}

// Where the row crosses the edge level, in baked pixels from the box's left side, each found
// by linear interpolation between the two pixel centres either side of it.
std::vector<double> EdgeCrossings(const std::vector<int>& v) {
    std::vector<double> at;
    for (size_t i = 1; i < v.size(); ++i)
        if ((v[i - 1] < 128) != (v[i] < 128))
            at.push_back(static_cast<double>(i) - 0.5 +
                         (127.5 - v[i - 1]) / static_cast<double>(v[i] - v[i - 1]));
    return at;
}

TEST_F(BakedFontTest, DistanceFieldPutsTheEdgeOnTheOutline) {
    // "l" is a plain vertical bar: across its middle the field crosses the edge level exactly
    // where the outline's sides are, which the outline's own box gives.
    fontbake::BakedFont baked;
    std::string error;
    const fontbake::Options options;
    ASSERT_TRUE(fontbake::Bake(options, {U'l'}, baked, error)) << error;
    ASSERT_EQ(baked.glyphs.size(), 1u);
    const fontbake::BakedGlyph& g = baked.glyphs[0];
    const std::vector<int> v = MiddleRow(baked, g);
    EXPECT_LT(v.front(), 64);
    EXPECT_LT(v.back(), 64);
    EXPECT_GT(*std::max_element(v.begin(), v.end()), 192);  // a 4-pixel stem: ~2 px deep

    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, options.fontFiles.front().c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.emPixels)), 0);
    ASSERT_EQ(FT_Load_Char(face, U'l', FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    const double left = static_cast<double>(box.xMin) / 64.0 - g.left;
    const double right = static_cast<double>(box.xMax) / 64.0 - g.left;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    const std::vector<double> at = EdgeCrossings(v);
    ASSERT_EQ(at.size(), 2u);
    // Rounding the stored distance moves it by at most 1/16 px, and so the crossing between.
    EXPECT_NEAR(at[0], left, 0.125);
    EXPECT_NEAR(at[1], right, 0.125);
}

TEST_F(BakedFontTest, DistanceFieldLeavesCountersOpen) {
    // The hole of an "o" or a "口" is outside: the middle row crosses the edge four times.
    fontbake::BakedFont baked;
    std::string error;
    ASSERT_TRUE(fontbake::Bake({}, {U'o', U'口'}, baked, error)) << error;
    ASSERT_EQ(baked.glyphs.size(), 2u);
    for (const fontbake::BakedGlyph& g : baked.glyphs) {
        const std::vector<int> v = MiddleRow(baked, g);
        EXPECT_EQ(EdgeCrossings(v).size(), 4u) << "U+" << std::hex << static_cast<uint32_t>(g.codepoint);
        EXPECT_LT(v[v.size() / 2], 128) << "U+" << std::hex << static_cast<uint32_t>(g.codepoint);
    }
}

TEST_F(BakedFontTest, EveryGlyphsFieldAgreesWithTheRasterisedOutline) {
    // FreeType's own rasteriser says where the ink is. Wherever a pixel and its eight
    // neighbours are all fully covered, the edge is at least a pixel away, so the field must
    // read well inside; wholly uncovered, well outside. Overlapping contours (this CJK face lays
    // some strokes over others) are what this catches: an edge measured to a contour's side
    // that lies inside another stroke would draw as a faint line through the ink.
    const fontbake::Options options;
    fontbake::BakedFont baked;
    std::string error;
    ASSERT_TRUE(fontbake::Bake(options, fontbake::RequiredCharacters(Content), baked, error))
        << error;

    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    std::vector<FT_Face> faces;
    for (const std::string& file : options.fontFiles) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0) << file;
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.emPixels)), 0);
        faces.push_back(face);
    }
    int checked = 0;
    for (const fontbake::BakedGlyph& g : baked.glyphs) {
        if (g.w == 0) continue;
        FT_Face face = nullptr;
        for (FT_Face f : faces)
            if (FT_Get_Char_Index(f, g.codepoint) != 0) {
                face = f;
                break;
            }
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(FT_Load_Char(face, g.codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        const FT_Bitmap& bm = face->glyph->bitmap;
        // Coverage of the bitmap pixel that box pixel (x, y) covers; 0 beyond the bitmap.
        auto coverage = [&](int x, int y) {
            const int bx = static_cast<int>(g.left) + x - face->glyph->bitmap_left;
            const int by = face->glyph->bitmap_top - static_cast<int>(g.top) + y;
            if (bx < 0 || by < 0 || bx >= static_cast<int>(bm.width) ||
                by >= static_cast<int>(bm.rows))
                return 0;
            return static_cast<int>(bm.buffer[by * bm.pitch + bx]);
        };
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                int lowest = 255, highest = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        lowest = std::min(lowest, coverage(x + dx, y + dy));
                        highest = std::max(highest, coverage(x + dx, y + dy));
                    }
                const int v = baked.pixels[static_cast<size_t>((g.y + y) * baked.width + g.x + x)];
                const bool wrong = (lowest == 255 && v < 160) || (highest == 0 && v > 96);
                EXPECT_FALSE(wrong) << "U+" << std::hex << static_cast<uint32_t>(g.codepoint)
                                    << std::dec << " at " << x << "," << y << " reads " << v
                                    << " where the ink's coverage is " << coverage(x, y);
                if (wrong) break;
                ++checked;
            }
    }
    for (FT_Face f : faces) FT_Done_Face(f);
    FT_Done_FreeType(lib);
    EXPECT_GT(checked, 0);
}

TEST_F(BakedFontTest, MissingFontFileIsAClearError) {
    fontbake::Options o;
    o.fontFiles = {"/nonexistent/font.ttf"};
    fontbake::BakedFont baked;
    std::string error;
    EXPECT_FALSE(fontbake::Bake(o, {U'a'}, baked, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

}  // namespace
