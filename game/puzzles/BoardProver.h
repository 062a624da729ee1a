// Proves a generated layout inside the running game, where no second scene can be loaded: the
// board is modelled from the level entry alone (EntryBoard: the birds' test points, the shapes'
// outlines, the same covering rule the birds use), won by the solver, measured for slack and
// for presses a finger can make, so the game and its web build keep only boards a player wins.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "engine/math/Vector.h"
#include "game/puzzles/Generator.h"

namespace Tintwell::Puzzles {

class EntryBoard;

// Drops a proven move may miss by. The solver samples tolerances in steps of 0.02; this asks
// for 0.18, a step over the checker's minimum of 0.15, so that a platform's last-bit difference
// in the solver cannot tip a kept board under it (halfway between samples, clear of rounding).
inline constexpr float GeneratedMinTolerance = 0.17f;
// How far (board units) a finger may land from where it aims: a move's press must pick its
// shape everywhere within this of the press point.
inline constexpr float FingerRoom = 0.15f;

class BoardProver : public Prover {
public:
    // `baseScene`: the shipped puzzle scene generated levels are made from (its board's frame).
    explicit BoardProver(const nlohmann::json& baseScene);

    // Accepted when: the paints and kinds are the palette's; every bird and every shape at its
    // start lies on the base scene's board; the recipes read apart and from the board's plain
    // paints (the baked tables); no bird is met at the start; the solver wins with every drop
    // at least GeneratedMinTolerance from a miss and its figure in `lo`..`hi`; and each move's
    // shape can be pressed with FingerRoom to spare, the press and the release on the board.
    // `script` stays empty: the drags on a screen are the touch replay's, which needs a scene.
    Proof Prove(const LevelEntry& entry, double lo, double hi) override;

    // The press that moves `shape` from where it lies on `board` so that its centre lands on
    // `to`: the point nearest its centre, searched as the touch replay searches, that picks it
    // with FingerRoom to spare, with the release point on the board too. False when none does.
    // `heights`: each shape's height (a shape once dropped lies higher than one never moved).
    bool PressFor(const EntryBoard& board, std::span<const float> heights, int shape,
                  engine::Vector2 to, engine::Vector2* press) const;
    // The shape a press at `p` picks as the board picks: the smallest under the finger, and of
    // two the same size the one whose collider the ray meets first (ties to the earlier
    // shape). -1 when none, or when two meet the ray too nearly alike to say.
    static int PickAt(const EntryBoard& board, std::span<const float> heights, engine::Vector2 p);

private:
    bool OnBoard(engine::Vector2 p, float margin = 0) const;
    std::string OffBoard(const EntryBoard& board) const;

    std::string _baseFault;  // why no layout can be made from the base scene
    engine::Vector2 _boardCentre, _boardHalf;
    float _dropHeight = 0;  // where a dropped shape lies: the board controller's gameplayDepth
};

}  // namespace Tintwell::Puzzles
