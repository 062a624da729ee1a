#include "game/puzzles/EntryBoard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/EnumNames.h"
#include "game/board/Geometry.h"
#include "game/puzzles/Generator.h"

namespace Tintwell::Puzzles {

using Core::Geometry;
using Core::ShapeType;

namespace {
// Where a scene made from the entry stands its birds (SceneFromEntry): the ring is measured on
// the board plane, so the height only matters to the ring's own computation.
constexpr float BirdHeight = 0.05f;

// No point further than this from a shape's centre passes its containment test, with room for
// rounding. A triangle's test passes a band outside it: a point beyond an edge by h adds at
// least h times the side to the three areas it sums, and a point D from the centre lies at
// least D / 2 - inradius beyond some edge, so the band ends within twice (inradius +
// tolerance / side) of the centre. A triangle of no side holds every point.
float ReachOf(ShapeType kind, engine::Vector2 size) {
    constexpr float Rounding = 0.01f;
    switch (kind) {
        case ShapeType::Circle:
            return std::abs(size.x) + Rounding;
        case ShapeType::Rectangle:
            return std::hypot(size.x, size.y) + Rounding;
        case ShapeType::Triangle: {
            const float side = std::abs(size.x);
            if (side < 1e-3f) return std::numeric_limits<float>::infinity();
            const float inradius = side / (2.0f * std::sqrt(3.0f));
            return 2.0f * (inradius + Geometry::TriangleTolerance / side) + Rounding;
        }
    }
    return std::numeric_limits<float>::infinity();
}
}  // namespace

bool EntryBoard::MayReach(size_t shape, engine::Vector2 at, size_t bird) const {
    const Bird& b = _birds[bird];
    const float reach = _reach[shape] + std::abs(b.radius);
    const float dx = at.x - b.at.x, dz = at.y - b.at.y;
    return dx * dx + dz * dz <= reach * reach;
}

EntryBoard::EntryBoard(const LevelEntry& entry) : _threshold(entry.threshold) {
    _paints.assign(Palette.begin(), Palette.end());
    for (const EntryShape& s : entry.shapes) {
        Core::RingShape<int> shape;
        if (const auto kind = engine::EnumFromName<ShapeType>(s.kind))
            shape.kind = *kind;
        else if (_unknown.empty())
            _unknown = "shape kind \"" + s.kind + "\"";
        // The loader reads the scene's numbers as floats, as these are made.
        shape.at = {static_cast<float>(s.x), static_cast<float>(s.z)};
        shape.size = {static_cast<float>(s.sizeX), static_cast<float>(s.sizeZ)};
        shape.paint = PaintNumber(s.color);
        _shapes.push_back(shape);
        _reach.push_back(ReachOf(shape.kind, shape.size));
        _starts.push_back(shape.at);
    }
    for (const EntryBird& b : entry.birds) {
        Bird bird;
        bird.at = {static_cast<float>(b.x), static_cast<float>(b.z)};
        bird.radius = static_cast<float>(b.radius);
        bird.ring = Geometry::GetCircularControlPoints({bird.at.x, BirdHeight, bird.at.y},
                                                       bird.radius, Core::RingPointCount);
        for (const std::string& paint : b.recipe) bird.recipe.push_back(PaintNumber(paint));
        _birds.push_back(std::move(bird));
    }
}

int EntryBoard::PaintNumber(const std::string& name) {
    const auto it = std::find(_paints.begin(), _paints.end(), name);
    if (it != _paints.end()) return static_cast<int>(it - _paints.begin());
    if (_unknown.empty()) _unknown = "paint \"" + name + "\"";
    _paints.push_back(name);
    return static_cast<int>(_paints.size()) - 1;
}

unsigned EntryBoard::RecipeMask(int bird) const {
    unsigned m = 0;
    for (int p : _birds[static_cast<size_t>(bird)].recipe)
        if (p < static_cast<int>(Palette.size())) m |= 1u << p;
    return m;
}

engine::Vector2 EntryBoard::StartOf(int shape) const {
    return _starts[static_cast<size_t>(shape)];
}

unsigned EntryBoard::MetBirds(unsigned among) const {
    unsigned met = 0;
    std::array<Core::RingShape<int>, Core::MaxRingShapes> near{};
    for (size_t b = 0; b < _birds.size(); ++b) {
        if (!(among >> b & 1u)) continue;
        // A shape that holds no point of the ring neither meets it nor spoils it.
        size_t n = 0;
        for (size_t i = 0; i < _shapes.size() && n < near.size(); ++i)
            if (MayReach(i, _shapes[i].at, b)) near[n++] = _shapes[i];
        if (Core::MeetsRecipe<int>(_birds[b].ring, std::span(near.data(), n), _birds[b].recipe))
            met |= 1u << b;
    }
    return met;
}

unsigned EntryBoard::Rings(int shape, engine::Vector2 p, RingTest test) const {
    const auto& s = _shapes[static_cast<size_t>(shape)];
    unsigned out = 0;
    for (size_t b = 0; b < _birds.size(); ++b)
        if (MayReach(static_cast<size_t>(shape), p, b) && test(_birds[b].ring, s.kind, p, s.size))
            out |= 1u << b;
    return out;
}

unsigned EntryBoard::Covers(int shape, engine::Vector2 p) const {
    return Rings(shape, p, &Geometry::CalculateDistanceCheck);
}

unsigned EntryBoard::Touches(int shape, engine::Vector2 p) const {
    return Rings(shape, p, &Geometry::CoversAnyPoint);
}

bool EntryBoard::Holds(int shape, engine::Vector2 p) const {
    const auto& s = _shapes[static_cast<size_t>(shape)];
    return Geometry::CalculateDistanceCheck(std::span<const engine::Vector2>(&p, 1), s.kind, s.at,
                                            s.size);
}

unsigned EntryBoard::Wants(int shape) const {
    const int paint = _shapes[static_cast<size_t>(shape)].paint;
    unsigned out = 0;
    for (size_t b = 0; b < _birds.size(); ++b) {
        const auto& r = _birds[b].recipe;
        if (std::find(r.begin(), r.end(), paint) != r.end()) out |= 1u << b;
    }
    return out;
}

std::string EntryBoard::BirdName(int bird) const {
    return "Bird " + std::to_string(bird + 1);  // as SceneFromEntry names them
}

std::string EntryBoard::ColourName(int colour) const {
    return "assets/colors/" + _paints[static_cast<size_t>(colour)] + ".json";
}

}  // namespace Tintwell::Puzzles
