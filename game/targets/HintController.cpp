#include "game/targets/HintController.h"

#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/board/ColorData.h"
#include "game/common/Helpers.h"
#include "game/targets/CustomColorPicker.h"

namespace Tintwell::Core {

engine::CallbackList<> HintController::onHintShowed;

namespace {
const bool registered = [] {
    engine::Statics::Register(&HintController::Reset);
    return true;
}();
}  // namespace

void HintController::Reset() {
    (void)registered;
    onHintShowed.Clear();
}

void HintController::Awake() {
    _camera = engine::Camera::main();
}

engine::Ray HintController::CreateRay() const {
    const engine::Vector3 p = engine::Input::mousePosition();
    return _camera ? _camera->ScreenPointToRay({p.x, p.y}) : engine::Ray{};
}

void HintController::HintControl() {
    // Not filtered against the HUD, and independent of shape picking: a press on a shape over a
    // bird both starts the drag and shows the bird's hint.
    if (engine::Input::GetMouseButtonDown(0) && _camera) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(CreateRay(), hit, birdRayDistance, birdLayer) &&
            hit.gameObject()) {
            if (auto* picker = hit.gameObject()->GetComponent<CustomColorPicker>()) {
                _currentPicker = picker;
                GiveHint(_currentPicker);
                onHintShowed.Invoke();
            }
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) _currentPicker = nullptr;
}

void HintController::GiveHint(CustomColorPicker* ccp) {
    if (ccp) ccp->ShowHint();
}

void HintPresenter::Awake() {
    _myCcp = gameObject()->GetComponentInParent<CustomColorPicker>(true);
    AdjustRectSize();
    AdjustColors();
}

int HintPresenter::ColorCount() const {
    return _myCcp ? static_cast<int>(_myCcp->Colors().size()) : 0;
}

void HintPresenter::AdjustRectSize() {
    if (rectToManipulate)
        rectToManipulate->SetSizeDelta({widthPerColor * static_cast<float>(ColorCount()), height});
}

void HintPresenter::AdjustColors() {
    if (!_myCcp || !presenterCirclePrefab || !backgroundPanelRect) return;
    // One dot per entry in recipe order, in the entry's own colour (not the mix); a colour
    // listed twice gets two dots.
    for (const ColorData* c : _myCcp->Colors()) {
        engine::GameObject* dot = engine::Instantiate(presenterCirclePrefab, backgroundPanelRect);
        if (!dot) continue;
        if (auto* image = dot->GetComponentInChildren<engine::Image>(true); image && c)
            image->color = c->Color();
    }
}

void HintPresenter::OnEnable() {
    // Once for the presenter's life: it is switched on for every hint, and a subscription per
    // activation would pile up entries for ever.
    if (_myCcp && !_subscribed) {
        _myCcp->OnHintRequest.Add(this, &HintPresenter::Show);
        _subscribed = true;
    }
}

void HintPresenter::OnDestroy() {
    if (_myCcp && _subscribed && !_myCcp->IsDestroyed())
        _myCcp->OnHintRequest.Remove(this, &HintPresenter::Show);
}

void HintPresenter::Show() {
    if (_alreadyOpen) return;
    _alreadyOpen = true;
    gameObject()->SetActive(true);
    StartRoutine(HintPeak());
}

engine::Routine HintPresenter::HintPeak() {
    co_await Helpers::GetWait(peakTime);
    gameObject()->SetActive(false);
    _alreadyOpen = false;
}

}  // namespace Tintwell::Core
