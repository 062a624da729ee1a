// One level scene loaded into a fresh engine through the real loader, with its first frame run,
// so the solver and the checker ask the game's own board and birds what a placement does (the
// solver's BoardModel on the real thing, what the in-game model is measured against). The
// solver moves shapes by their shader slots (what bird matching reads) and never touches the
// draggables; Replay drives the real touch path instead.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/puzzles/BoardModel.h"
#include "game/targets/Bird.h"

namespace tools {

class LiveLevel : public Tintwell::Puzzles::BoardModel {
public:
    // Resets every engine and game static, registers the content types and loads `scenePath`
    // (content-relative) from `contentRoot` on a `width` x `height` screen, then runs one frame
    // (the shapes spawn, the birds find their rings). False with the loader's message.
    bool Open(const std::string& contentRoot, const std::string& scenePath, int width, int height,
              std::string* error);
    ~LiveLevel() override;

    Tintwell::Core::GameController* controller = nullptr;
    Tintwell::Core::ShaderController* board = nullptr;
    // The unsolved birds at the first frame, in the controller's order: index = bird number
    // in every mask the solver uses.
    std::vector<Tintwell::Core::Bird*> birds;

    int ShapeCount() const override;
    int BirdCount() const override { return static_cast<int>(birds.size()); }
    int Threshold() const override { return controller->hardMatchThreshold; }
    engine::Vector2 StartOf(int shape) const override;
    engine::Vector2 SizeOf(int shape) const override;
    // Paints are numbered by their assets, the shapes' first and then the recipes'.
    int ColourOf(int shape) const override;
    // Moves shape `shape`'s slot (what bird matching reads) to board point `p`, at the height a
    // dropped shape has.
    void Place(int shape, engine::Vector2 p) override;
    engine::Vector2 PlacedAt(int shape) const override {
        return _placed[static_cast<size_t>(shape)];
    }
    // By the birds' own test on the slots as they are now.
    unsigned MetBirds(unsigned among) const override;
    unsigned Covers(int shape, engine::Vector2 p) const override;
    unsigned Touches(int shape, engine::Vector2 p) const override;
    bool Holds(int shape, engine::Vector2 p) const override;
    unsigned Wants(int shape) const override;
    engine::Vector2 BirdAt(int bird) const override;
    float BirdRadius(int bird) const override;
    std::vector<int> RecipeOf(int bird) const override;
    std::string BirdName(int bird) const override;
    std::string ColourName(int colour) const override;

    static void Frame();

private:
    bool Inside(int shape, engine::Vector2 p, std::span<const engine::Vector2> points) const;
    int ColourNumber(const Tintwell::Core::ColorData* c) const;
    std::vector<engine::Vector2> _placed;
    std::vector<const Tintwell::Core::ColorData*> _colours;  // by paint number
};

}  // namespace tools
