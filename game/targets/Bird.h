// A target on the board: it is matched when the shapes over its ring of 12 control points meet
// its recipe (every recipe colour covers all points, no other colour touches any) or a rainbow
// covers them all. The board controller asks every unsolved bird after each drop and drives its
// presentation: outlines and a running number while soft-matched, a chirp when it becomes met,
// and on a hard match the flight to the level progress bar, the shrink and the stored flag that
// keeps it solved when the level is loaded again.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/assets/FieldFlags.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioAsset.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/IMatchTarget.h"
#include "game/board/RecipeMatch.h"

namespace Tintwell::UI {
class LevelProgressionSlider;
}

namespace Tintwell::Core {

class CoverageRing;
class CustomColorPicker;
class GameController;
class ShaderController;

class Bird : public engine::Component, public IMatchTarget {
public:
    static constexpr int ControlPointCount = RingPointCount;

    AudioAsset* audioAsset = nullptr;            // chirp when the bird becomes met
    engine::Text* countHintText = nullptr;       // the recipe's colour count
    engine::Image* flatOutline = nullptr;        // filled 1 - soft-match progress
    engine::Image* dashOutline = nullptr;        // filled with the soft-match progress
    engine::Text* softMatchCountText = nullptr;  // number among the soft-matched birds
    float radius = 0.5f;                         // radius of the control-point ring, world units
    engine::Ease scaleDownEase = engine::Ease::InBack;  // easing of the shrink
    float scaleDownDuration = 0.5f;                     // s, the flight and the shrink
    float softMatchOutlineTweenDuration = 0.2f;         // s, outline fills
    float hardMatchDelayDuration = 0.2f;                // s, shrink start after the flight's
    int BirdCountInLevel = 0;  // the bird's number within its level (its stored key)

    template <class F>
    void Fields(F& f) {
        f("audioAsset", audioAsset);
        f("countHintText", countHintText);
        f("flatOutline", flatOutline);
        f("dashOutline", dashOutline);
        f("softMatchCountText", softMatchCountText);
        f("radius", radius, engine::Positive);
        f("scaleDownEase", scaleDownEase);
        f("scaleDownDuration", scaleDownDuration, engine::NonNegative);
        f("softMatchOutlineTweenDuration", softMatchOutlineTweenDuration, engine::NonNegative);
        f("hardMatchDelayDuration", hardMatchDelayDuration, engine::NonNegative);
        f("BirdCountInLevel", BirdCountInLevel, engine::NonNegative);
    }

    // Evaluates, records the result and returns it.
    bool CheckSoftMatch() override;
    bool GetColorMatchResult();
    // Refills currentMatchRainbows with the rainbows covering every control point.
    bool GetRainbowMatchResult();
    // Records the match state; plays the bird's sound when it goes from not met to met.
    void SoftMatch(bool isMatched);

    // Presentation, driven by the board controller.
    // Outline fills: `amount` is the soft-matched group's progress towards a hard match (0 for a
    // bird that stopped matching, above 1 when more birds than needed are met).
    void SetOutlines(float amount) override;
    // Shows or hides the running number; the text is set either way.
    void SetSoftMatchText(bool isActive, int amount) override;
    void SetHintText();
    // The hard match: solved layer, flight to the progress bar and shrink, stored flag.
    void Match() override;
    void ChangeToSolvedLayer();
    void HardMatchTween();
    void SaveAsCompleted();
    // Makes the rainbows of the latest rainbow test vanish (they took part in this match).
    void DestroyRainbows() override;
    // Clears the stored flag (the retry button's onRetry).
    void ResetMyPlayerPref();
    // Hides the bird when its flag says it was solved in an earlier visit of this level.
    void Load();
    // The stored flag: solved in an earlier visit of this level under its shown number.
    bool StoredAsSolved() const override;

    // "BirdKEYLevel{level}Number{bird}": the stored flag of bird `bird` of shown level `level`.
    static std::string PrefKey(int level, int bird);

    int IngredientCount() const override;
    bool CurrentlyMatched() const { return _currentlyMatched; }
    const std::vector<engine::Vector2>& ControlPoints() const { return _controlPoints; }
    // The dots that show a held shape's cover of the control points; null before the first frame
    // or without a ring canvas.
    const CoverageRing* Coverage() const { return _coverageRing; }
    // Radius of the disc the bird and its ring cover on the board, world units.
    float Footprint() const;
    // True from the hard match on: the bird flies away and is no target any more.
    bool Solving() const { return _solving; }

    std::vector<DraggableRainbow*> currentMatchRainbows;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ComputeControlPoints();

    bool _currentlyMatched = false;
    std::string MyKey() const;

    engine::Transform* _transForm = nullptr;
    GameController* _gameController = nullptr;
    ShaderController* _shaderController = nullptr;
    CustomColorPicker* _customColorPicker = nullptr;
    std::vector<engine::Vector2> _controlPoints;
    int _unselectableLayer = 0;
    engine::Camera* mainCam = nullptr;
    Tintwell::UI::LevelProgressionSlider* levelProgression = nullptr;
    engine::Slider* levelProgressionSlider = nullptr;
    engine::RectTransform* progressionBar = nullptr;
    float progressionBarWidth = 0;
    CoverageRing* _coverageRing = nullptr;
    // The colour-count and soft-match-number badges and their upright world rotations.
    std::array<engine::RectTransform*, 2> _badges{};
    std::array<engine::Quaternion, 2> _badgeUpright{};
    bool _solving = false;
};

}  // namespace Tintwell::Core
