/*
 * Turns a string and its style into textured glyph quads for the canvas batch. Populate has Layout
 * resolve the font and refresh the cached glyph layout, then moves each quad through the element's
 * matrix. SetText marks that cache dirty and advances the version that LookKey mixes in, so new
 * words reach both the layout and the renderer's batch key.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/ui/UiBatch.h"

namespace engine {

void Text::SetText(std::string_view s) {
    if (_text == s) return;
    _text.assign(s.data(), s.size());
    _dirty = true;
    // Stands in for the words in LookKey, which then need not hash the string; equal text returned
    // earlier, so it leaves the key unchanged.
    ++_textVersion;
}

uint64_t Text::LookKey() const {
    uint64_t k = UiLookKey(0, static_cast<uint64_t>(_textVersion));
    k = UiLookKey(k, static_cast<const void*>(font));
    k = UiLookKey(k, fontSize);
    k = UiLookKey(k, static_cast<uint64_t>(alignment));
    k = UiLookKey(k, static_cast<uint64_t>(horizontalOverflow));
    k = UiLookKey(k, static_cast<uint64_t>(verticalOverflow));
    k = UiLookKey(k, lineSpacing);
    return UiLookKey(k, static_cast<uint64_t>(_fontFailed));
}

const Font* Text::ResolveFont() {
    if (font) return font;
    // A failed default load isn't retried on each call, yet a font assigned later still works
    // because it is tested first.
    if (_fontFailed) return nullptr;
    try {
        font = Font::Default();
    } catch (const LoadError& e) {
        // A label without its font draws nothing; the game goes on, and says why once.
        Log::Error("engine: Text on '%s' has no font: %s", gameObject()->name().c_str(), e.what());
        _fontFailed = true;
    }
    return font;
}

bool Text::Layout() {
    const Font* f = ResolveFont();
    const RectTransform* rt = rectTransform();
    if (!f || !rt) return false;
    TextSettings st;
    st.font = f;
    st.fontSize = fontSize;
    st.alignment = alignment;
    st.horizontalOverflow = horizontalOverflow;
    st.verticalOverflow = verticalOverflow;
    st.lineSpacing = lineSpacing;
    const Rect r = rt->rect();
    if (_dirty || !(st == _laidOut) || r.size() != _laidOutSize) {
        _layout.Build(_text, st, r);
        _laidOut = st;
        _laidOutSize = r.size();
        _dirty = false;
    }
    return true;
}

float Text::preferredWidth() {
    const Font* f = ResolveFont();
    return f ? TextLayout::PreferredWidth(_text, *f, fontSize) : 0.0f;
}

void Text::Populate(UiMeshWriter& out, float groupAlpha) {
    const Color c = FinalColor(groupAlpha);
    // Layout comes last, so a transparent or empty label neither loads the default font nor builds
    // a layout here. The negated test also rejects a NaN alpha.
    if (!(c.a > 0) || _text.empty() || !Layout()) return;
    const Font& f = *_laidOut.font;
    const RectTransform* rt = rectTransform();
    const Matrix4& m = rt->LocalToWorld();
    const float iw = 1.0f / static_cast<float>(f.atlasWidth);
    const float ih = 1.0f / static_cast<float>(f.atlasHeight);
    const uint32_t packed = PackColor(c);
    // The rectangle's pivot is the local origin; glyph quads were laid out in the same space.
    const Vector4 shapeV{0, 0, 0, 0};
    const Vector4 fillV{static_cast<float>(UiMode::Text), 1, 0, 1};
    for (const GlyphQuad& g : _layout.quads()) {
        const Vector2 corners[4] = {{g.rect.xMin(), g.rect.yMin()},
                                    {g.rect.xMin(), g.rect.yMax()},
                                    {g.rect.xMax(), g.rect.yMax()},
                                    {g.rect.xMax(), g.rect.yMin()}};
        const float u0 = g.atlas.xMin() * iw, u1 = g.atlas.xMax() * iw;
        const float v0 = g.atlas.yMin() * ih, v1 = g.atlas.yMax() * ih;  // v0 = glyph's top row
        // Same order as corners, with v flipped: in an atlas 512 high, glyph rows 64 to 96 give v0
        // = 0.125 and v1 = 0.1875, and the bottom corners take 0.1875.
        const Vector2 uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
        Vector3 pos[4];
        for (int i = 0; i < 4; ++i) pos[i] = m.MultiplyPoint3x4({corners[i].x, corners[i].y, 0});
        out.Quad(pos, corners, uv, packed, shapeV, fillV, &f);
    }
}

}  // namespace engine
