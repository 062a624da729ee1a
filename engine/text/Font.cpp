/*
 * Turns the baked glyph rows into a table sorted by code point and serves lookups from it.
 * OnLoaded checks the rows, fills the table and then the ASCII index, and looks up the fallback
 * last; Find depends on all of that having run. The index and the fallback pointer both refer to
 * positions in the table, so it must not change afterwards without being rebuilt.
 */
#include "engine/text/Font.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"

namespace engine {

void Font::OnLoaded() {
    const std::string where = assetPath().empty() ? "font" : assetPath();
    auto fail = [&](const std::string& what) { throw LoadError(where + ": " + what); };
    if (atlas.empty()) fail("Font.atlas: the atlas image path is missing");
    if (atlasWidth <= 0 || atlasHeight <= 0) fail("Font.atlasWidth/atlasHeight must be positive");
    // Written as !(x > 0) so that NaN fails too; x <= 0 would let it through.
    if (!(size > 0) || !(spread > 0) || !(lineHeight > 0))
        fail("Font.size, spread and lineHeight must be positive");
    _sorted.clear();
    _sorted.reserve(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const auto& g = glyphs[i];
        const std::string entry = "Font.glyphs[" + std::to_string(i) + "]";
        // The row length is checked before any element is read, and finiteness before the code
        // point is cast to an integer.
        if (g.size() != 8) fail(entry + ": expected [codepoint, x, y, w, h, left, top, advance]");
        for (float v : g)
            if (!std::isfinite(v)) fail(entry + ": values must be finite numbers");
        if (g[0] < 0 || g[0] > 0x10FFFF || g[0] != std::floor(g[0]))
            fail(entry + ": code point out of range");
        // In an atlas 1024 wide, a box at x = 1000 may have w = 24, since its right edge of 1024
        // just fits; w = 25 fails.
        if (g[1] < 0 || g[2] < 0 || g[3] < 0 || g[4] < 0 ||
            g[1] + g[3] > static_cast<float>(atlasWidth) ||
            g[2] + g[4] > static_cast<float>(atlasHeight))
            fail(entry + ": box lies outside the " + std::to_string(atlasWidth) + "x" +
                 std::to_string(atlasHeight) + " atlas");
        Glyph gl;
        gl.codepoint = static_cast<char32_t>(g[0]);
        gl.atlasRect = {g[1], g[2], g[3], g[4]};
        gl.left = g[5];
        gl.top = g[6];
        gl.advance = g[7];
        _sorted.push_back(gl);
    }
    std::sort(_sorted.begin(), _sorted.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    // Sorting has put equal code points side by side, so comparing neighbours finds every
    // duplicate.
    for (size_t i = 1; i < _sorted.size(); ++i)
        if (_sorted[i].codepoint == _sorted[i - 1].codepoint)
            fail("Font.glyphs: code point U+" + std::to_string(_sorted[i].codepoint) +
                 " is listed twice");
    _ascii.fill(0);
    // Stores the index plus one: a glyph at position 0 is saved as 1, and Find subtracts it again.
    // Being sorted, the table can be left at the first code point of 128 or more.
    for (size_t i = 0; i < _sorted.size() && _sorted[i].codepoint < 128; ++i)
        _ascii[_sorted[i].codepoint] = static_cast<int16_t>(i + 1);
    _fallback = Find(U'?');
}

const Glyph* Font::Find(char32_t cp) const {
    if (cp < 128) {
        const int k = _ascii[cp];
        return k ? &_sorted[static_cast<size_t>(k - 1)] : nullptr;
    }
    auto it = std::lower_bound(_sorted.begin(), _sorted.end(), cp,
                               [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    // lower_bound gives the first glyph not below `cp`, which may be a larger one or the end, so
    // equality is still checked.
    return it != _sorted.end() && it->codepoint == cp ? &*it : nullptr;
}

Font* Font::Default() {
    return AssetDatabase::Load<Font>(DefaultPath);
}

void RegisterTextTypes() {
    Registry::AddAsset<Font>();
}

}  // namespace engine
