// The committed atlas under content/fonts/ against the content and the baker: every character
// the content uses must be in it, and baking again must give the same metrics and pixels. When
// this fails after adding text, re-bake: cmake --build <build dir> --target bake_fonts
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    // Same FreeType, same font, same code: the bake is exact; a point allows another build of
    // FreeType to round an antialiased edge pixel differently.
    EXPECT_LE(worst, 1) << "content/fonts/ui_font.png differs from a fresh bake" << Rebake;
}

TEST_F(BakedFontTest, DistanceFieldIsHalfAtTheEdgeAndRisesInside) {
    // Bake just "l" (a vertical bar) and walk across its middle row: outside dark, inside
    // bright, and one crossing each side, close to 0.5.
    fontbake::BakedFont baked;
    std::string error;
    ASSERT_TRUE(fontbake::Bake({}, {U'l'}, baked, error)) << error;
    ASSERT_EQ(baked.glyphs.size(), 1u);
    const fontbake::BakedGlyph& g = baked.glyphs[0];
    const int row = g.y + g.h / 2;
    std::vector<int> v;
    for (int x = g.x; x < g.x + g.w; ++x)
        v.push_back(baked.pixels[static_cast<size_t>(row * baked.width + x)]);
    EXPECT_LT(v.front(), 20);
    EXPECT_LT(v.back(), 20);
    EXPECT_GT(*std::max_element(v.begin(), v.end()), 140);  // a 4-pixel stem: ~2 px deep
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i) crossings += (v[i - 1] < 128) != (v[i] < 128);
    EXPECT_EQ(crossings, 2);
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
