// A target on the board: it is matched when the shapes over its ring of 12 control points meet
// its recipe (every recipe colour covers all points, no other colour touches any) or a rainbow
// covers them all. The board controller asks every unsolved bird after each drop. The
// presentation half (outlines, numbers, sound, flight) builds on this.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "game/board/DraggableRainbow.h"

namespace Tintwell::Core {

class CustomColorPicker;
class GameController;
class ShaderController;

class Bird : public engine::Component {
public:
    static constexpr int ControlPointCount = 12;

    float radius = 0.5f;       // = 0.5 // radius of the control-point ring, world units
    int BirdCountInLevel = 0;  // the bird's number within its level (its stored key)

    template <class F>
    void Fields(F& f) {
        f("radius", radius);
        f("BirdCountInLevel", BirdCountInLevel);
    }

    // Evaluates, records the result and returns it.
    bool CheckSoftMatch();
    bool GetColorMatchResult();
    // Refills currentMatchRainbows with the rainbows covering every control point.
    bool GetRainbowMatchResult();
    // Records the match state (the presentation plays the bird's sound on a new match).
    void SoftMatch(bool isMatched);

    int IngredientCount() const;
    bool CurrentlyMatched() const { return _currentlyMatched; }
    const std::vector<engine::Vector2>& ControlPoints() const { return _controlPoints; }

    std::vector<DraggableRainbow*> currentMatchRainbows;
    bool _currentlyMatched = false;

protected:
    void Awake() override;
    void Start() override;

private:
    void ComputeControlPoints();

    engine::Transform* _transForm = nullptr;
    GameController* _gameController = nullptr;
    ShaderController* _shaderController = nullptr;
    CustomColorPicker* _customColorPicker = nullptr;
    std::vector<engine::Vector2> _controlPoints;
};

}  // namespace Tintwell::Core
