// A text label: a UTF-8 string drawn with a baked distance-field font at any size, aligned and
// wrapped in its rectangle (no auto-sizing). Labels for levels, prices, counters and hints.
// The layout is redone only when the string, the settings or the rectangle's size change.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/Fields.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr std::array names{"Wrap", "Overflow"};
};
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr std::array names{"Truncate", "Overflow"};
};

class Text : public Graphic {
public:
    Font* font = nullptr;  // nullptr: Font::Default()
    float fontSize = 48;   // pixels per em, element units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    Text() { raycastTarget = false; }  // labels usually sit on buttons and should not block them

    const std::string& text() const { return _text; }
    void SetText(std::string_view s);

    // The layout as of the last draw or Layout() call.
    const TextLayout& layout() const { return _layout; }
    // Lays the text out now (drawing does this on its own); false when no font could be loaded.
    bool Layout();
    // Width the text needs on one line at this size.
    float preferredWidth();

    template <class F>
    void Fields(F& f) {
        Graphic::Fields(f);
        f("text", _text);
        f("font", font);
        f("fontSize", fontSize);
        f("alignment", alignment);
        f("horizontalOverflow", horizontalOverflow);
        f("verticalOverflow", verticalOverflow);
        f("lineSpacing", lineSpacing);
        _dirty = true;
        ++_textVersion;
    }

    void Populate(UiMeshWriter& out, float groupAlpha) override;
    uint64_t LookKey() const override;

private:
    const Font* ResolveFont();

    std::string _text;
    TextLayout _layout;
    TextSettings _laidOut;  // settings of the last layout
    Vector2 _laidOutSize;   // rectangle size of the last layout
    bool _dirty = true;
    uint32_t _textVersion = 0;  // bumped whenever the string may have changed
    bool _fontFailed = false;   // the default font could not be loaded; said once
};

}  // namespace engine
