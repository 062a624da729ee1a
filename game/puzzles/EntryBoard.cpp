#include "game/puzzles/EntryBoard.h"

#include <algorithm>
#include <span>

#include "game/board/Geometry.h"
#include "game/puzzles/Generator.h"

namespace Tintwell::Puzzles {

using Core::Geometry;
using Core::ShapeType;

namespace {
// Where a scene made from the entry stands its birds (SceneFromEntry): the ring is measured on
// the board plane, so the height only matters to the ring's own computation.
constexpr float BirdHeight = 0.05f;
}  // namespace

EntryBoard::EntryBoard(const LevelEntry& entry) : _threshold(entry.threshold) {
    _paints.assign(Palette.begin(), Palette.end());
    for (const EntryShape& s : entry.shapes) {
        Core::RingShape<int> shape;
        if (s.kind == "Rectangle") {
            shape.kind = ShapeType::Rectangle;
        } else if (s.kind == "Triangle") {
            shape.kind = ShapeType::Triangle;
        } else if (s.kind != "Circle" && _unknown.empty()) {
            _unknown = "shape kind \"" + s.kind + "\"";
        }
        // The loader reads the scene's numbers as floats, as these are made.
        shape.at = {static_cast<float>(s.x), static_cast<float>(s.z)};
        shape.size = {static_cast<float>(s.sizeX), static_cast<float>(s.sizeZ)};
        shape.paint = PaintNumber(s.color);
        _shapes.push_back(shape);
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
    for (size_t b = 0; b < _birds.size(); ++b)
        if ((among >> b & 1u) && Core::MeetsRecipe<int>(_birds[b].ring, _shapes, _birds[b].recipe))
            met |= 1u << b;
    return met;
}

unsigned EntryBoard::Rings(int shape, engine::Vector2 p, RingTest test) const {
    const auto& s = _shapes[static_cast<size_t>(shape)];
    unsigned out = 0;
    for (size_t b = 0; b < _birds.size(); ++b)
        if (test(_birds[b].ring, s.kind, p, s.size)) out |= 1u << b;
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
