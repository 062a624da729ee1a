// The board a level entry describes, without loading it: the shapes' outlines where they lie,
// the birds' rings of test points and the birds' own covering rule (MeetsRecipe). It answers
// the solver as a loaded level does, so the running game proves the boards it makes up.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/board/RecipeMatch.h"
#include "game/board/ShapeType.h"
#include "game/puzzles/BoardModel.h"
#include "game/puzzles/LevelEntry.h"

namespace Tintwell::Puzzles {

class EntryBoard : public BoardModel {
public:
    // Paints are numbered by their place in Palette; a name it lacks gets a number past it
    // (and `Unknown` says which). A shape of an unknown kind is kept as a circle and named by
    // `Unknown` too: the prover refuses such an entry before solving it.
    explicit EntryBoard(const LevelEntry& entry);

    // The first name in the entry that is no paint or no shape kind; empty when there is none.
    const std::string& Unknown() const { return _unknown; }

    Core::ShapeType KindOf(int shape) const { return _shapes[static_cast<size_t>(shape)].kind; }
    const std::vector<engine::Vector2>& Ring(int bird) const {
        return _birds[static_cast<size_t>(bird)].ring;
    }
    // Bit p for Palette[p], as the colour tables index recipes.
    unsigned RecipeMask(int bird) const;

    int ShapeCount() const override { return static_cast<int>(_shapes.size()); }
    int BirdCount() const override { return static_cast<int>(_birds.size()); }
    int Threshold() const override { return _threshold; }
    engine::Vector2 StartOf(int shape) const override;
    engine::Vector2 SizeOf(int shape) const override {
        return _shapes[static_cast<size_t>(shape)].size;
    }
    int ColourOf(int shape) const override { return _shapes[static_cast<size_t>(shape)].paint; }
    void Place(int shape, engine::Vector2 p) override {
        _shapes[static_cast<size_t>(shape)].at = p;
    }
    engine::Vector2 PlacedAt(int shape) const override {
        return _shapes[static_cast<size_t>(shape)].at;
    }
    unsigned MetBirds(unsigned among) const override;
    unsigned Covers(int shape, engine::Vector2 p) const override;
    unsigned Touches(int shape, engine::Vector2 p) const override;
    bool Holds(int shape, engine::Vector2 p) const override;
    unsigned Wants(int shape) const override;
    engine::Vector2 BirdAt(int bird) const override { return _birds[static_cast<size_t>(bird)].at; }
    float BirdRadius(int bird) const override { return _birds[static_cast<size_t>(bird)].radius; }
    std::vector<int> RecipeOf(int bird) const override {
        return _birds[static_cast<size_t>(bird)].recipe;
    }
    std::string BirdName(int bird) const override;
    std::string ColourName(int colour) const override;

private:
    struct Bird {
        engine::Vector2 at;
        float radius = 0;
        std::vector<engine::Vector2> ring;
        std::vector<int> recipe;
    };
    int PaintNumber(const std::string& name);
    // The birds whose ring passes `test` (all points in the shape, or one) with the shape at `p`.
    using RingTest = bool (*)(std::span<const engine::Vector2>, Core::ShapeType, engine::Vector2,
                              engine::Vector2);
    unsigned Rings(int shape, engine::Vector2 p, RingTest test) const;

    // Whether shape `shape` lying at `at` may hold a point of bird b's ring: false only when
    // every point is too far for the shape's containment test (what spares the solver most of
    // its geometry; the answers stay the test's own).
    bool MayReach(size_t shape, engine::Vector2 at, size_t bird) const;

    std::vector<Core::RingShape<int>> _shapes;  // `at`: where each lies now
    std::vector<float> _reach;  // per shape: no point further from its centre is held
    std::vector<engine::Vector2> _starts;
    std::vector<Bird> _birds;
    std::vector<std::string> _paints;  // by number: Palette, then names it lacks
    int _threshold = 1;
    std::string _unknown;
};

}  // namespace Tintwell::Puzzles
