/*
 * Turns an image's settings into one quad for the canvas batch. Populate derives the shape's
 * radius and band, cuts the quad for a linear fill or sets angles for a radial one, then hands
 * corners, colour and shape data to the mesh writer. LookKey digests the settings Populate reads
 * here, so a new field that affects the drawing has to be added to both.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiBatch.h"

namespace engine {

// NaN and both infinities become 0, so a broken value empties the image instead of filling it.
void Image::SetFillAmount(float v) {
    _fillAmount = std::isfinite(v) ? Clamp01(v) : 0.0f;
}

// Mixes the raw fields, before any clamping. Two values that clamp to the same picture still give
// different input to the key, which costs at most a rebuild of the batch.
uint64_t Image::LookKey() const {
    uint64_t k = UiLookKey(0, static_cast<uint64_t>(shape));
    k = UiLookKey(k, cornerRadius);
    k = UiLookKey(k, ringThickness);
    k = UiLookKey(k, static_cast<uint64_t>(static_cast<uint32_t>(dashCount)));
    k = UiLookKey(k, dashRatio);
    k = UiLookKey(k, static_cast<const void*>(texture));
    k = UiLookKey(k, static_cast<uint64_t>(type));
    k = UiLookKey(k, static_cast<uint64_t>(fillMethod));
    k = UiLookKey(k, static_cast<uint64_t>(static_cast<uint32_t>(fillOrigin)));
    k = UiLookKey(k, static_cast<uint64_t>(fillClockwise));
    return UiLookKey(k, _fillAmount);
}

void Image::Populate(UiMeshWriter& out, float groupAlpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Color c = FinalColor(groupAlpha);
    // Nothing to see: skip the quad, not the ray casts (an invisible image still takes presses).
    if (!(r.width > 0) || !(r.height > 0) || !(c.a > 0)) return;
    const bool filled = type == ImageType::Filled;
    if (filled && _fillAmount <= 0) return;

    const Vector2 half{r.width * 0.5f, r.height * 0.5f};
    const Vector2 centre = r.center();
    // Half the shorter side is the largest radius that fits: a 200 by 80 rectangle gives 40.
    const float smaller = std::min(half.x, half.y);
    float radius = 0, thickness = 0;
    Vector2 dash{0, 0};
    switch (shape) {
        case ImageShape::Rectangle:
            break;
        case ImageShape::RoundedRectangle:
            radius = std::clamp(cornerRadius, 0.0f, smaller);
            break;
        case ImageShape::Circle:
            radius = smaller;
            break;
        case ImageShape::Ring:
            radius = smaller;
            thickness = std::clamp(ringThickness, 0.0f, smaller);
            break;
        case ImageShape::DashedRing: {
            radius = smaller;
            // std::clamp lets NaN through, so values that are not finite are turned to 0 first and
            // the test below rejects them.
            thickness = std::isfinite(ringThickness) ? std::clamp(ringThickness, 0.0f, smaller) : 0;
            const float ratio = std::isfinite(dashRatio) ? Clamp01(dashRatio) : 0.0f;
            // A band without width or dashes without length paints nothing; a solid disc or
            // ring in their place would be plainly wrong.
            if (!(thickness > 0) || !(ratio > 0)) return;
            // At a ratio of 1 the dashes would touch, so dash stays zero and the data equals that
            // of a plain Ring.
            if (ratio < 1) dash = {static_cast<float>(std::clamp(dashCount, 1, MaxDashes)), ratio};
            break;
        }
    }

    // The quad's extent; a linear fill cuts it, the shape's distance field stays whole.
    Rect q = r;
    float radial = 1, start = 0, dir = 1;
    if (filled && _fillAmount < 1) {
        if (fillMethod == FillMethod::Horizontal) {
            q.width = r.width * _fillAmount;
            // Origin 1 keeps the right edge fixed. At 200 wide and a fill of 0.25 the quad is 50
            // wide and starts 50 left of xMax.
            if (fillOrigin == 1) q.x = r.xMax() - q.width;
        } else if (fillMethod == FillMethod::Vertical) {
            q.height = r.height * _fillAmount;
            if (fillOrigin == 1) q.y = r.yMax() - q.height;
        } else {
            // Angles run counterclockwise from +x, in fillOrigin order: bottom, right, top, left.
            // The clamp below keeps an out-of-range origin inside the table.
            static constexpr float Starts[4] = {-Pi / 2, 0, Pi / 2, Pi};
            radial = _fillAmount;
            start = Starts[std::clamp(fillOrigin, 0, 3)];
            dir = fillClockwise ? -1.0f : 1.0f;
        }
    }
    const UiMode mode = texture ? UiMode::Texture : UiMode::Shape;
    const Vector4 shapeV{half.x, half.y, radius, thickness};
    const Vector4 fillV{static_cast<float>(mode), radial, start, dir};

    const Vector2 corners[4] = {
        {q.xMin(), q.yMin()}, {q.xMin(), q.yMax()}, {q.xMax(), q.yMax()}, {q.xMax(), q.yMin()}};
    const Matrix4& m = rt->LocalToWorld();
    Vector3 pos[4];
    Vector2 local[4], uv[4];
    for (int i = 0; i < 4; ++i) {
        pos[i] = m.MultiplyPoint3x4({corners[i].x, corners[i].y, 0});
        // Measured from the centre of the full rectangle, as uv is from its edges, so a linear
        // fill reveals the picture rather than squeezing it: a quarter fill from the left spans u
        // from 0 to 0.25.
        local[i] = corners[i] - centre;
        // Image rows run top to bottom, so v grows downwards.
        uv[i] = {(corners[i].x - r.x) / r.width, 1.0f - (corners[i].y - r.y) / r.height};
    }
    out.Quad(pos, local, uv, PackColor(c), shapeV, fillV, texture, dash);
}

}  // namespace engine
