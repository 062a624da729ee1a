/*
 * Turns a shape's size and spacing into points on the board plane, all at the origin's height.
 * CalculateBoundaries has to run first: it stores the origin and the outline, and for a circle
 * also the ring counts that GetEvenPlacement reads. The circle patterns take their angular density
 * from the number of stored outline points, while the rectangle grid needs only the stored origin
 * and works out its counts afresh. Spacings pass through one checked step count, so bad numbers
 * throw instead of looping or overflowing.
 */
#include "tools/level_tools/Placement.h"

#include <cmath>
#include <string>

namespace tools {

namespace {

constexpr float TwoPi = 6.2831855f;
// A pattern is for laying out a board; more steps than this mean a slip in the numbers, and
// would also not fit an int.
constexpr float MaxSteps = 100000.0f;

// floor(extent / step) + 1, refusing what would divide by zero or overflow.
int Steps(float extent, float step, const char* what) {
    // Written as !(step > 0) so that a NaN step is refused too. An extent of 2 with a step of 0.5
    // gives 4 + 1 = 5, both ends counted.
    if (!(step > 0) || !std::isfinite(extent) || !std::isfinite(step) || extent < 0 ||
        extent / step > MaxSteps)
        throw std::invalid_argument(std::string(what) + " must be above 0 and fit the pattern");
    return static_cast<int>(std::floor(extent / step)) + 1;
}

engine::Vector3 At(engine::Vector3 o, float angle, float distance) {
    return {o.x + distance * std::cos(angle), o.y, o.z + distance * std::sin(angle)};
}

}  // namespace

std::vector<engine::Vector3> Placement::GetPlacement() {
    switch (placementMode) {
        case PlacementMode::Even:
            return GetEvenPlacement();
        case PlacementMode::Random:
            return GetRandomPlacement();
    }
    throw std::out_of_range("placement mode " + std::to_string(static_cast<int>(placementMode)));
}

void CirclePlacement::CalculateBoundaries(engine::Vector3 o) {
    if (resolution < 1 || resolution > 100000)
        throw std::invalid_argument("resolution must be 1 or more");
    // Runs before anything is stored, so a refused interval leaves the previous origin and outline
    // in place.
    totalRingCount = Steps(radius, interval, "interval");
    origin = o;
    _boundaries.clear();
    const float step = TwoPi / static_cast<float>(resolution);
    for (int i = 0; i < resolution; ++i)
        _boundaries.push_back(At(o, step * static_cast<float>(i), radius));
    if (!overrideRingCount) overridedRingCount = totalRingCount;
}

std::vector<engine::Vector3> CirclePlacement::GetEvenPlacement() {
    std::vector<engine::Vector3> out;
    if (overridedRingCount < 1) return out;
    const float outline = static_cast<float>(_boundaries.size());
    for (int i = totalRingCount - 1; i >= 1; --i) {
        const float a = interval * static_cast<float>(i);
        // With radius 2, interval 0.5 and 16 outline points, the rings at 2, 1.5, 1 and 0.5 get
        // 16, 12, 8 and 4 points. The clamp stops rounding from giving a ring more points than the
        // outline.
        const float share = radius > 0 ? std::fmin(std::fmax(a / radius, 0.0f), 1.0f) : 0.0f;
        const int c = static_cast<int>(std::floor(share * outline));
        const float step = c > 0 ? TwoPi / static_cast<float>(c) : 0.0f;
        for (int j = 0; j < c; ++j) out.push_back(At(origin, step * static_cast<float>(j), a));
        // With 5 rings in total and 2 asked for, this returns after i = 3, so rings 4 and 3 are
        // kept and the centre is left out.
        if (i - 1 < totalRingCount - overridedRingCount) return out;
    }
    out.push_back(origin);
    return out;
}

std::vector<engine::Vector3> CirclePlacement::GetRandomPlacement() {
    throw NotImplemented("a random circle placement is not provided");
}

std::vector<engine::Vector3> CirclePlacement::OldPlacement() const {
    std::vector<engine::Vector3> out{origin};
    if (_boundaries.empty()) return out;
    // Less one because the centre is already in the list; the ring override has no effect here.
    const int n = Steps(radius, interval, "interval") - 1;
    const float step = TwoPi / static_cast<float>(_boundaries.size());
    for (size_t i = 0; i < _boundaries.size(); ++i)
        for (int k = n; k >= 1; --k)
            out.push_back(
                At(origin, step * static_cast<float>(i), interval * static_cast<float>(k)));
    return out;
}

void RectanglePlacement::CalculateBoundaries(engine::Vector3 o) {
    origin = o;
    const float hw = width / 2, hh = height / 2;
    _boundaries = {{o.x - hw, o.y, o.z - hh},
                   {o.x - hw, o.y, o.z + hh},
                   {o.x + hw, o.y, o.z + hh},
                   {o.x + hw, o.y, o.z - hh}};
}

std::vector<engine::Vector3> RectanglePlacement::GetEvenPlacement() {
    const int nx = Steps(width, xInterval, "xInterval");
    const int nz = Steps(height, yInterval, "yInterval");
    // Widened before multiplying, since two axes of up to 100001 steps would overflow an int.
    if (static_cast<long long>(nx) * nz > 1000000)
        throw std::invalid_argument("the grid would hold more than a million points");
    // Half the span the grid really covers, not half the width, so any remainder is split evenly:
    // width 5 at interval 2 gives x offsets -2, 0 and 2, with 0.5 spare on each side.
    const float hx = xInterval * static_cast<float>(nx - 1) / 2;
    const float hz = yInterval * static_cast<float>(nz - 1) / 2;
    std::vector<engine::Vector3> out;
    out.reserve(static_cast<size_t>(nx) * static_cast<size_t>(nz));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j)
            out.push_back({origin.x - hx + xInterval * static_cast<float>(i), origin.y,
                           origin.z - hz + yInterval * static_cast<float>(j)});
    return out;
}

std::vector<engine::Vector3> RectanglePlacement::GetRandomPlacement() {
    throw NotImplemented("a random rectangle placement is not provided");
}

}  // namespace tools
