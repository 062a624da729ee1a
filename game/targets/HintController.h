// Bird hints: a tap on a bird shows its recipe for a while as a row of colour dots. The
// controller (one per level) finds the tapped bird with a ray and asks its recipe for the hint;
// each bird's HintPresenter builds its dots once and opens for `peakTime` seconds per request.
// With colour assist on, each dot also wears its paint's mark, as the board and the bird do.
#pragma once

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Ray.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace Tintwell::Core {

class CustomColorPicker;

class HintController : public engine::Component {
public:
    // Raised for every tap that hits a bird with a recipe (the hold tutorial ends on it).
    static engine::CallbackList<> onHintShowed;

    float birdRayDistance = 100;  // world units
    engine::LayerMask birdLayer;  // where birds' colliders lie

    template <class F>
    void Fields(F& f) {
        f("birdRayDistance", birdRayDistance, engine::Positive);
        f("birdLayer", birdLayer);
    }

    void HintControl();
    void GiveHint(CustomColorPicker* ccp);
    engine::Ray CreateRay() const;
    CustomColorPicker* currentPicker() const { return _currentPicker; }

    static void Reset();

protected:
    void Awake() override;
    void Update() override { HintControl(); }

private:
    CustomColorPicker* _currentPicker = nullptr;  // the bird tapped last, until the release
    engine::Camera* _camera = nullptr;
};

class HintPresenter : public engine::Component {
public:
    engine::RectTransform* backgroundPanelRect = nullptr;   // receives the dots as children
    engine::RectTransform* rectToManipulate = nullptr;      // sized to fit the dots
    const engine::Prefab* presenterCirclePrefab = nullptr;  // one dot: an object with an Image
    float widthPerColor = 40;
    float height = 40;
    float peakTime = 2;  // seconds the hint stays open
    // The colour-assist mark images, by symbol (Dot, Triangle, Plus, Ring, Square). A dot shows
    // its mark on the prefab's child Image named "Mark", printed in ink on the panel's paper
    // under the dot (a light mark inside a small dot would read as another mark, a red dot as
    // a ring); a symbol without an image shows none.
    std::vector<engine::Asset*> assistMarks;
    float assistRowHeight = 30;  // the panel grows by this below the dots while marks show

    template <class F>
    void Fields(F& f) {
        f("backgroundPanelRect", backgroundPanelRect, engine::Required);
        f("rectToManipulate", rectToManipulate, engine::Required);
        f("presenterCirclePrefab", presenterCirclePrefab, engine::Required);
        f("widthPerColor", widthPerColor, engine::Positive);
        f("height", height, engine::Positive);
        f("peakTime", peakTime, engine::NonNegative);
        f("assistMarks", assistMarks);
        f("assistRowHeight", assistRowHeight, engine::NonNegative);
    }

    void Show();
    int ColorCount() const;
    bool isOpen() const { return _alreadyOpen; }
    // Moves the panel to the first place beside its bird (above, below, right, left, the
    // diagonals, then as far again) where it covers no other bird; above when every place covers
    // one. Run each time the hint opens.
    void PlaceClearOfOtherBirds();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AdjustRectSize();
    void AdjustColors();
    // Follows the colour-assist switch, which the settings panel may flip while a hint is open.
    void ShowMarks(bool on);
    void FollowColorAssist();  // ShowMarks when the switch differs from what is shown
    engine::Routine HintPeak();

    CustomColorPicker* _myCcp = nullptr;
    engine::Vector2 _authoredPlace;  // the panel's place above the bird, read at the first hint
    bool _placed = false;
    std::vector<engine::GameObject*> _marks;  // one per dot of a colour with a mark image
    bool _marksShown = false;
    bool _alreadyOpen = false;
    bool _subscribed = false;
};

}  // namespace Tintwell::Core
