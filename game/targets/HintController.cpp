#include "game/targets/HintController.h"

#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/board/ColorData.h"
#include "game/common/Helpers.h"
#include "game/settings/ColorAssist.h"
#include "game/targets/CustomColorPicker.h"

namespace Tintwell::Core {

engine::CallbackList<> HintController::onHintShowed;

namespace {
const engine::Statics::Registration registered{&HintController::Reset};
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
        if (!dot || !c) continue;
        engine::Image* mark = nullptr;
        std::vector<engine::Image*> images;
        dot->GetComponentsInChildren<engine::Image>(images, true);
        for (engine::Image* image : images) {
            if (image->gameObject() == dot)
                image->color = c->Color();
            else if (image->gameObject()->name() == "Mark")
                mark = image;
        }
        const auto symbol = static_cast<size_t>(c->symbol);
        if (!mark || symbol == 0 || symbol > assistMarks.size() || !assistMarks[symbol - 1])
            continue;
        mark->texture = assistMarks[symbol - 1];
        _marks.push_back(mark->gameObject());
    }
    ShowMarks(Tintwell::UI::ColorAssist::Enabled());
}

void HintPresenter::ShowMarks(bool on) {
    _marksShown = on;
    for (engine::GameObject* mark : _marks) mark->SetActive(on);
    // The row of marks goes under the dots: the panel grows down and the dots keep the top.
    const float row = on && !_marks.empty() ? assistRowHeight : 0;
    if (rectToManipulate)
        rectToManipulate->SetSizeDelta({rectToManipulate->sizeDelta().x, height + row});
    if (backgroundPanelRect) {
        backgroundPanelRect->SetAnchoredPosition(
            {backgroundPanelRect->anchoredPosition().x, row / 2});
        backgroundPanelRect->SetSizeDelta({backgroundPanelRect->sizeDelta().x, -row});
    }
}

void HintPresenter::FollowColorAssist() {
    if (Tintwell::UI::ColorAssist::Enabled() != _marksShown)
        ShowMarks(Tintwell::UI::ColorAssist::Enabled());
}

void HintPresenter::Update() {
    FollowColorAssist();
}

void HintPresenter::OnEnable() {
    FollowColorAssist();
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
