// A font baked into a signed-distance-field atlas (tools/font_bake): the glyph metrics the
// text layout needs and the content path of the atlas image the UI renderer samples. Loaded
// as a JSON asset ({"type": "Font", ...}); the runtime never opens a TrueType file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Ray.h"

namespace engine {

struct Glyph {
    char32_t codepoint = 0;
    Rect atlasRect;  // pixels in the atlas, y down from the image's top row
    float left = 0;  // pen position to the box's left edge, baked pixels
    float top = 0;   // baseline to the box's top edge, baked pixels (up is positive)
    float advance = 0;
};

class Font : public Asset {
public:
    // Baked fields; the baker writes them and nothing else should.
    std::string atlas;     // content path of the atlas image (8-bit distance, 0.5 = edge)
    int atlasWidth = 0;    // pixels
    int atlasHeight = 0;   // pixels
    float size = 0;        // pixels per em at which the glyphs were baked
    float spread = 0;      // baked pixels of distance between the edge and 0 or 1
    float ascent = 0;      // baseline to the top of the line, baked pixels
    float descent = 0;     // baseline to the bottom of the line, baked pixels (negative)
    float lineHeight = 0;  // baseline to baseline, baked pixels
    std::string source;    // the TrueType file it came from, for the record
    std::vector<std::vector<float>> glyphs;  // [codepoint, x, y, w, h, left, top, advance]

    template <class F>
    void Fields(F& f) {
        f("atlas", atlas);
        f("atlasWidth", atlasWidth);
        f("atlasHeight", atlasHeight);
        f("size", size);
        f("spread", spread);
        f("ascent", ascent);
        f("descent", descent);
        f("lineHeight", lineHeight);
        f("source", source);
        f("glyphs", glyphs);
    }
    // Checks the table and builds the lookup; throws LoadError naming the file and the entry.
    void OnLoaded();

    // nullptr when the font has no such glyph.
    const Glyph* Find(char32_t codepoint) const;
    // What a missing character draws: '?' if baked, else nothing (nullptr).
    const Glyph* Fallback() const { return _fallback; }
    const std::vector<Glyph>& glyphTable() const { return _sorted; }

    // The font labels use when they name none: DefaultPath, loaded once through the asset
    // database. Throws LoadError when it is missing or broken.
    static constexpr const char* DefaultPath = "fonts/ui_font.json";
    static Font* Default();

private:
    std::vector<Glyph> _sorted;         // by code point
    std::array<int16_t, 128> _ascii{};  // index into _sorted + 1, 0 = none
    const Glyph* _fallback = nullptr;
};

// Registers Font with the asset registry.
void RegisterTextTypes();

}  // namespace engine
