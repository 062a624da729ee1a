// One level scene loaded into a fresh engine through the real loader, with its first frame run,
// so the solver and the checker ask the game's own board and birds what a placement does. The
// solver moves shapes by their shader slots (what bird matching reads) and never touches the
// draggables; Replay drives the real touch path instead.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"

namespace tools {

class LiveLevel {
public:
    // Resets every engine and game static, registers the content types and loads `scenePath`
    // (content-relative) from `contentRoot` on a `width` x `height` screen, then runs one frame
    // (the shapes spawn, the birds find their rings). False with the loader's message.
    bool Open(const std::string& contentRoot, const std::string& scenePath, int width, int height,
              std::string* error);
    ~LiveLevel();

    Tintwell::Core::GameController* controller = nullptr;
    Tintwell::Core::ShaderController* board = nullptr;
    // The unsolved birds at the first frame, in the controller's order: index = bird number
    // in every mask the solver uses.
    std::vector<Tintwell::Core::Bird*> birds;

    int ShapeCount() const;
    engine::Vector2 StartOf(int shape) const;
    // Moves shape `shape`'s slot to board point `p` (the height a dropped shape has).
    void Place(int shape, engine::Vector2 p);
    engine::Vector2 PlacedAt(int shape) const { return _placed[static_cast<size_t>(shape)]; }
    // Bit b set when bird b is met by the slots as they are now (the game's own test).
    unsigned MetBirds(unsigned among) const;
    // Birds whose ring shape `shape` covers entirely / touches at one point, were it at `p`.
    unsigned Covers(int shape, engine::Vector2 p) const;
    unsigned Touches(int shape, engine::Vector2 p) const;
    // Whether board point `p` lies on shape `shape` where it is placed now.
    bool Holds(int shape, engine::Vector2 p) const;
    // Birds whose recipe names the colour of shape `shape`.
    unsigned Wants(int shape) const;

    static void Frame();

private:
    bool Inside(int shape, engine::Vector2 p, std::span<const engine::Vector2> points) const;
    std::vector<engine::Vector2> _placed;
};

}  // namespace tools
