#include "engine/text/TextLayout.h"

#include <algorithm>
#include <string_view>

#include "engine/text/Utf8.h"

namespace engine {

bool IsBreakableIdeograph(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

namespace {

// Closing punctuation never begins a line and opening punctuation never ends one, so a comma
// or a closing bracket of Chinese text stays with the word before it.
bool NoLineStart(char32_t c) {
    return std::u32string_view(U"、。，．！？：；）」』》〉】…”’").find(c) !=
           std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
    return std::u32string_view(U"（「『《〈【“‘").find(c) != std::u32string_view::npos;
}

bool IsSpace(char32_t c) {
    // No-break spaces are deliberately absent: they hold numbers like "1 234" together.
    return c == U' ' || c == U'\t' || c == 0x3000;
}

const Glyph* Lookup(const Font& font, char32_t c) {
    const Glyph* g = font.Find(c);
    return g ? g : font.Fallback();
}

}  // namespace

float TextLayout::PreferredWidth(std::string_view text, const Font& font, float fontSize) {
    const float scale = fontSize / font.size;
    float widest = 0, line = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8(text, i);
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        if (const Glyph* g = Lookup(font, c)) line += g->advance * scale;
    }
    return std::max(widest, line);
}

void TextLayout::Build(std::string_view text, const TextSettings& st, Rect bounds) {
    _cps.clear();
    _lines.clear();
    _quads.clear();
    _lineCount = 0;
    _width = _height = 0;
    _missing = 0;
    // A label without a font or with a non-positive size has nothing to draw.
    if (!st.font || !(st.fontSize > 0) || !(st.font->size > 0)) return;
    const Font& font = *st.font;
    const float scale = st.fontSize / font.size;

    for (size_t i = 0; i < text.size();) _cps.push_back(DecodeUtf8(text, i));
    const int n = static_cast<int>(_cps.size());
    auto advance = [&](int k) {
        const Glyph* g = Lookup(font, _cps[static_cast<size_t>(k)]);
        return g ? g->advance * scale : 0.0f;
    };

    // Greedy line breaking. `breakAt` is the latest place a line may end: after a space or next
    // to an ideograph; a word longer than the line is split where it overflows. Spaces may hang
    // past the right edge; they are trimmed from the line's width.
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap && bounds.width > 0;
    int lineBegin = 0;
    float width = 0;   // pen position on the current line
    int breakAt = -1;  // code point index the next line would start at
    auto widthOf = [&](int begin, int end) {
        float w = 0;
        for (int k = begin; k < end; ++k) w += advance(k);
        return w;
    };
    auto pushLine = [&](int end, int next) {
        while (end > lineBegin && IsSpace(_cps[static_cast<size_t>(end - 1)])) --end;
        _lines.push_back({lineBegin, end, widthOf(lineBegin, end)});
        lineBegin = next;
        width = 0;
        breakAt = -1;
    };
    for (int k = 0; k < n;) {
        const char32_t c = _cps[static_cast<size_t>(k)];
        if (c == U'\n') {
            pushLine(k, k + 1);
            ++k;
            continue;
        }
        const float a = advance(k);
        if (wrap && !IsSpace(c) && width + a > bounds.width && k > lineBegin) {
            if (breakAt > lineBegin) {
                int next = breakAt;
                pushLine(breakAt, next);
                while (next < k && IsSpace(_cps[static_cast<size_t>(next)])) ++next;
                lineBegin = next;
                width = widthOf(next, k);
            } else {
                pushLine(k, k);  // no break opportunity: split the word here
            }
            continue;  // place this character again, on the new line
        }
        width += a;
        const char32_t next = k + 1 < n ? _cps[static_cast<size_t>(k + 1)] : 0;
        const bool nextIsIdeograph = next != 0 && IsBreakableIdeograph(next);
        if (IsSpace(c) ||
            ((IsBreakableIdeograph(c) || nextIsIdeograph) && !NoLineStart(next) && !NoLineEnd(c)))
            breakAt = k + 1;
        ++k;
    }
    pushLine(n, n);

    const float lineHeight = font.lineHeight * scale * st.lineSpacing;
    const float ascent = font.ascent * scale;
    const float descent = font.descent * scale;  // negative
    const float blockHeight =
        static_cast<float>(_lines.size() - 1) * lineHeight + (ascent - descent);
    float widest = 0;
    for (const Line& l : _lines) widest = std::max(widest, l.width);
    _width = widest;
    _height = blockHeight;

    const int a = static_cast<int>(st.alignment);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = bounds.yMax();
    if (row == 1) top = bounds.y + (bounds.height + blockHeight) * 0.5f;
    if (row == 2) top = bounds.y + blockHeight;

    for (size_t li = 0; li < _lines.size(); ++li) {
        const Line& l = _lines[li];
        const float baseline = top - ascent - static_cast<float>(li) * lineHeight;
        // Truncate drops lines whose box would reach below the rectangle; the first line is
        // dropped too when it does not fit at all, so a too-small label shows nothing.
        if (st.verticalOverflow == VerticalWrapMode::Truncate &&
            baseline + descent < bounds.y - 0.01f)
            break;
        ++_lineCount;
        float x = bounds.x;
        if (column == 1) x = bounds.x + (bounds.width - l.width) * 0.5f;
        if (column == 2) x = bounds.xMax() - l.width;
        for (int k = l.begin; k < l.end; ++k) {
            const char32_t c = _cps[static_cast<size_t>(k)];
            const Glyph* g = Lookup(font, c);
            if (!g) {
                ++_missing;
                continue;
            }
            if (g != font.Find(c)) ++_missing;
            if (g->atlasRect.width > 0 && g->atlasRect.height > 0) {
                GlyphQuad q;
                q.rect = {x + g->left * scale, baseline + (g->top - g->atlasRect.height) * scale,
                          g->atlasRect.width * scale, g->atlasRect.height * scale};
                q.atlas = g->atlasRect;
                _quads.push_back(q);
            }
            x += g->advance * scale;
        }
    }
}

}  // namespace engine
