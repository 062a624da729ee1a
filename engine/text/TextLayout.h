// Lays a UTF-8 string out in a rectangle with a baked font: line breaks (at spaces, between
// CJK characters, or inside a word that cannot fit), alignment and overflow. Produces one quad
// per visible glyph in the rectangle's coordinates (y up) with its atlas box. The Text widget
// calls it when its string or settings change; buffers are kept, so relayout does not allocate
// once they have grown.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/text/Font.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    const Font* font = nullptr;
    float fontSize = 48;  // pixels per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;  // multiple of the font's line height

    bool operator==(const TextSettings&) const = default;
};

struct GlyphQuad {
    Rect rect;   // in the layout rectangle's space, y up
    Rect atlas;  // atlas pixels, y down (as in Glyph::atlasRect)
};

class TextLayout {
public:
    // Lays `text` out inside `bounds`. Without a font the layout is empty.
    void Build(std::string_view text, const TextSettings& settings, Rect bounds);

    const std::vector<GlyphQuad>& quads() const { return _quads; }
    int lineCount() const { return _lineCount; }
    // Width of the widest line and height of all lines, in pixels: what the text would need
    // without wrapping or truncation limits (before either is applied: see preferredWidth).
    float width() const { return _width; }
    float height() const { return _height; }
    // Characters without a glyph (and without a '?' to stand in), counted at the last Build.
    int missingGlyphs() const { return _missing; }

    // Width of `text` on one line, ignoring line breaks other than '\n' (widest line).
    static float PreferredWidth(std::string_view text, const Font& font, float fontSize);

private:
    struct Line {
        int begin, end;  // code point range, trailing spaces excluded from `end`
        float width;
    };
    std::vector<char32_t> _cps;
    std::vector<Line> _lines;
    std::vector<GlyphQuad> _quads;
    int _lineCount = 0;
    float _width = 0, _height = 0;
    int _missing = 0;
};

// True for characters a line may break before or after without a space: CJK ideographs, kana,
// Hangul and full-width punctuation.
bool IsBreakableIdeograph(char32_t c);

}  // namespace engine
