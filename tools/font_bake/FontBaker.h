// Bakes a TrueType font into the signed-distance-field atlas and metrics the engine's text
// reads (engine/text/Font.h): the characters of the string tables' texts in every language and
// the few the game writes on its own (digits, group separators), so the atlas holds only those. Used by the
// font_bake tool and by the test that checks the committed atlas is up to date.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fontbake {

struct Options {
    // Faces in priority order: each character comes from the first face that has it. The first
    // face also gives the line metrics. DejaVu Sans (fonts-dejavu-core) draws Latin, digits and
    // punctuation; Droid Sans Fallback (fonts-droid-fallback) has CJK but almost no Latin.
    std::vector<std::string> fontFiles = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    };
    int emPixels = 48;     // baked size: labels up to about 3x this stay sharp
    // Distance in baked pixels from the edge to black or white. The UI shader reads only the
    // band where coverage changes, under a pixel wide even where labels are drawn at half the
    // baked size; a wider field would only carry more distinct values to compress.
    int spread = 2;
    // The stored distance moves in steps of this many 8-bit levels. With a spread of 2 a step is
    // 1/8 of a baked pixel, so rounding moves an edge by at most 1/16 (1/8 of a screen pixel on
    // the largest labels, twice the baked size), while the atlas's PNG, which nothing
    // compresses again, holds far fewer distinct values.
    int quantum = 8;
    int atlasWidth = 512;  // pixels; the height grows to fit
    int gap = 1;           // empty pixels between boxes so filtering never bleeds
};

struct BakedGlyph {
    char32_t codepoint = 0;
    int x = 0, y = 0, w = 0, h = 0;  // box in the atlas
    float left = 0, top = 0, advance = 0;
};

struct BakedFont {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height, row 0 at the top
    float size = 0, spread = 0, ascent = 0, descent = 0, lineHeight = 0;
    std::string source;
    std::vector<BakedGlyph> glyphs;  // sorted by code point
    std::vector<char32_t> missing;   // requested but in no face (and not synthesised)
};

// Code points of every text of every language that contentDir/strings/languages.json lists
// (the texts only, not the keys). Files that are missing or not valid JSON are reported in
// `errors`.
std::vector<char32_t> StringTableCharacters(const std::filesystem::path& contentDir,
                                            std::vector<std::string>* errors = nullptr);
// StringTableCharacters plus the characters the game writes itself (digits, the group
// separators of the number formats, the '?' stand-in); sorted, without duplicates.
std::vector<char32_t> RequiredCharacters(const std::filesystem::path& contentDir,
                                         std::vector<std::string>* errors = nullptr);

// Returns false with `error` set when a font file cannot be used.
bool Bake(const Options& options, const std::vector<char32_t>& characters, BakedFont& out,
          std::string& error);

// Writes `<dir>/<name>.png` (8-bit grey) and `<dir>/<name>.json` (a Font asset whose atlas
// path is `<contentPrefix><name>.png`).
bool Write(const BakedFont& font, const std::filesystem::path& dir, const std::string& name,
           const std::string& contentPrefix, std::string& error);

// The Font asset JSON text Write produces (deterministic, one glyph per line).
std::string MetricsJson(const BakedFont& font, const std::string& atlasPath);

}  // namespace fontbake
