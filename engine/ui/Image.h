// An image widget: a flat colour in a crisp signed-distance shape (rectangle, rounded
// rectangle, circle, ring, dashed ring) or a texture, optionally filled part-way (horizontal,
// vertical or radial 360, from an origin, clockwise or not). Progress bars, outlines that empty as
// a bird is matched, panels and buttons are Images.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageShape { Rectangle, RoundedRectangle, Circle, Ring, DashedRing };
enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
// 3 left (where the filled arc starts).
template <>
struct EnumNames<ImageShape> {
    static constexpr std::array names{"Rectangle", "RoundedRectangle", "Circle", "Ring",
                                      "DashedRing"};
};
template <>
struct EnumNames<ImageType> {
    static constexpr std::array names{"Simple", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 24;   // RoundedRectangle, element units (clamped to half the size)
    float ringThickness = 12;  // Ring and DashedRing, element units
    // DashedRing: dashes spaced evenly round the ring (1..MaxDashes), one centred at the top,
    // each painting dashRatio of its share of the circle (the rest is the gap after it).
    int dashCount = 12;
    float dashRatio = 0.5f;
    static constexpr int MaxDashes = 127;
    Asset* texture = nullptr;  // drawn inside the shape, times colour; nullptr = flat colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float v);  // clamped to 0..1

    template <class F>
    void Fields(F& f) {
        Graphic::Fields(f);
        f("shape", shape);
        f("cornerRadius", cornerRadius);
        f("ringThickness", ringThickness);
        f("dashCount", dashCount);
        f("dashRatio", dashRatio);
        f("texture", texture);
        f("imageType", type);  // "type" names the component in scene files
        f("fillMethod", fillMethod);
        f("fillOrigin", fillOrigin);
        f("fillClockwise", fillClockwise);
        f("fillAmount", _fillAmount);
        SetFillAmount(_fillAmount);
    }

    void Populate(UiMeshWriter& out, float groupAlpha) override;
    uint64_t LookKey() const override;

private:
    float _fillAmount = 1;
};

}  // namespace engine
