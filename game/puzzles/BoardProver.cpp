#include "game/puzzles/BoardProver.h"

namespace Tintwell::Puzzles {

BoardProver::BoardProver(const nlohmann::json& baseScene) : _base(baseScene) {}

// Not a proof yet: every layout is taken as it is proposed, at the middle of the band. The
// in-memory board model and the solver over it replace this.
Proof BoardProver::Prove(const LevelEntry& /*entry*/, double lo, double hi) {
    Proof proof;
    proof.accepted = true;
    proof.difficulty = (lo + hi) / 2;
    return proof;
}

}  // namespace Tintwell::Puzzles
