// Bird hints: a tap on a bird shows its recipe for a while as a row of colour dots. The
// controller (one per level) finds the tapped bird with a ray and asks its recipe for the hint;
// each bird's HintPresenter builds its dots once and opens for `peakTime` seconds per request.
#pragma once

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Ray.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}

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

    template <class F>
    void Fields(F& f) {
        f("backgroundPanelRect", backgroundPanelRect, engine::Required);
        f("rectToManipulate", rectToManipulate, engine::Required);
        f("presenterCirclePrefab", presenterCirclePrefab, engine::Required);
        f("widthPerColor", widthPerColor, engine::Positive);
        f("height", height, engine::Positive);
        f("peakTime", peakTime, engine::NonNegative);
    }

    void Show();
    int ColorCount() const;
    bool isOpen() const { return _alreadyOpen; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void AdjustRectSize();
    void AdjustColors();
    engine::Routine HintPeak();

    CustomColorPicker* _myCcp = nullptr;
    bool _alreadyOpen = false;
    bool _subscribed = false;
};

}  // namespace Tintwell::Core
