// Proves a generated layout inside the running game, where no second scene can be loaded: the
// board is modelled from the level entry alone (the birds' test points, the shapes' outlines, the
// same covering rule the birds use), searched by the solver and measured for slack, so the game
// and its web build keep only boards a player can win.
#pragma once

#include <nlohmann/json.hpp>

#include "game/puzzles/Generator.h"

namespace Tintwell::Puzzles {

class BoardProver : public Prover {
public:
    // `baseScene`: the shipped puzzle scene generated levels are made from (its board's frame).
    explicit BoardProver(const nlohmann::json& baseScene);

    Proof Prove(const LevelEntry& entry, double lo, double hi) override;

private:
    nlohmann::json _base;
};

}  // namespace Tintwell::Puzzles
