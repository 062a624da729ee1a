// What the solver asks of a board: where shapes start and lie, which bird rings a shape covers
// or touches, which birds the shapes meet. A level loaded into the engine answers it for the
// designer tools; EntryBoard answers it from a level entry alone, so the running game and its
// web build can solve a board without loading a second scene.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace Tintwell::Puzzles {

class BoardModel {
public:
    virtual ~BoardModel() = default;

    virtual int ShapeCount() const = 0;
    // The unsolved birds at the start; bird b is bit b of every mask.
    virtual int BirdCount() const = 0;
    virtual int Threshold() const = 0;

    virtual engine::Vector2 StartOf(int shape) const = 0;
    // As the shape's record holds it: circle radius, rectangle half extents, triangle side.
    virtual engine::Vector2 SizeOf(int shape) const = 0;
    // The shape's paint as a number: two shapes share a paint when their numbers are equal.
    virtual int ColourOf(int shape) const = 0;
    // Moves shape `shape` to board point `p` (where a dropped shape lies).
    virtual void Place(int shape, engine::Vector2 p) = 0;
    virtual engine::Vector2 PlacedAt(int shape) const = 0;

    // Bit b set when bird b is met by the shapes as they lie now.
    virtual unsigned MetBirds(unsigned among) const = 0;
    // Birds whose ring shape `shape` covers entirely / touches at one point, were it at `p`.
    virtual unsigned Covers(int shape, engine::Vector2 p) const = 0;
    virtual unsigned Touches(int shape, engine::Vector2 p) const = 0;
    // Whether board point `p` lies on shape `shape` where it lies now.
    virtual bool Holds(int shape, engine::Vector2 p) const = 0;
    // Birds whose recipe names the paint of shape `shape`.
    virtual unsigned Wants(int shape) const = 0;

    virtual engine::Vector2 BirdAt(int bird) const = 0;
    virtual float BirdRadius(int bird) const = 0;
    // The bird's recipe as paint numbers (ColourOf's), a paint listed twice kept twice.
    virtual std::vector<int> RecipeOf(int bird) const = 0;

    // For messages: the bird's object name, a paint's asset path.
    virtual std::string BirdName(int bird) const = 0;
    virtual std::string ColourName(int colour) const = 0;
};

}  // namespace Tintwell::Puzzles
