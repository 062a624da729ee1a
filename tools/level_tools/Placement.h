// Placement patterns for laying out a level: concentric rings inside a circle, or a centred grid
// inside a rectangle, as points on the board plane around an origin (y stays the origin's).
// The game never uses them while it runs; tintwell-place prints them for the level maker.
#pragma once

#include <stdexcept>
#include <vector>

#include "engine/math/Vector.h"

namespace tools {

enum class PlacementType { Circle = 0, Rectangle = 1 };
enum class PlacementMode { Even = 0, Random = 1 };

// Thrown by the random placements, which no pattern provides.
class NotImplemented : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Placement {
public:
    virtual ~Placement() = default;

    PlacementMode placementMode = PlacementMode::Even;

    // The even or the random placement, by placementMode; std::out_of_range for another mode.
    std::vector<engine::Vector3> GetPlacement();
    // The pattern's outline, as the last CalculateBoundaries left it.
    const std::vector<engine::Vector3>& Boundaries() const { return _boundaries; }

    virtual std::vector<engine::Vector3> GetEvenPlacement() = 0;
    virtual std::vector<engine::Vector3> GetRandomPlacement() = 0;
    // Stores the origin and the outline; call it before GetEvenPlacement. Throws
    // std::invalid_argument for a spacing of zero or less, or sizes too large to count.
    virtual void CalculateBoundaries(engine::Vector3 origin) = 0;

protected:
    engine::Vector3 origin;
    std::vector<engine::Vector3> _boundaries;
};

class CirclePlacement : public Placement {
public:
    float radius = 0;                // at least 0.01
    int resolution = 16;             // outline points, 2..32
    float interval = 0;              // distance between rings, at least 0.1
    bool overrideRingCount = false;  // use overridedRingCount as set
    int overridedRingCount = 0;      // rings to produce, counted from the outside
    int totalRingCount = 0;          // rings that fit, the centre included

    void CalculateBoundaries(engine::Vector3 o) override;
    // The outer overridedRingCount rings, outermost first, each with points in proportion to
    // its radius; the centre last, only when every ring is asked for.
    std::vector<engine::Vector3> GetEvenPlacement() override;
    std::vector<engine::Vector3> GetRandomPlacement() override;
    // The older spoke pattern: the centre, then along each outline direction points every
    // interval from the rim inward.
    std::vector<engine::Vector3> OldPlacement() const;
};

class RectanglePlacement : public Placement {
public:
    float width = 0;      // along x, at least 0.01
    float height = 0;     // along z, at least 0.01
    float xInterval = 0;  // grid spacing along x
    float yInterval = 0;  // grid spacing along z

    void CalculateBoundaries(engine::Vector3 o) override;
    // The grid centred on the origin, column by column (x outer, z inner).
    std::vector<engine::Vector3> GetEvenPlacement() override;
    std::vector<engine::Vector3> GetRandomPlacement() override;
};

}  // namespace tools
