#include "game/targets/HintController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/board/ColorData.h"
#include "game/common/Helpers.h"
#include "game/settings/ColorAssist.h"
#include "game/targets/Bird.h"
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

void HintPresenter::PlaceClearOfOtherBirds() {
    if (!rectToManipulate) return;
    const Bird* own = gameObject()->GetComponentInParent<Bird>(true);
    if (!own) return;
    if (!_placed) {
        _authoredPlace = rectToManipulate->anchoredPosition();
        _placed = true;
    }
    // Places are worked out as the panel's centre relative to its parent's (the bird's ring
    // canvas) centre, and handed to the rectangle relative to its anchor.
    const auto* parent = dynamic_cast<const engine::RectTransform*>(rectToManipulate->parent());
    const engine::Vector2 parentSize = parent ? parent->rect().size() : engine::Vector2{};
    const engine::Vector2 anchor =
        (rectToManipulate->anchorMin() + rectToManipulate->anchorMax()) * 0.5f;
    const engine::Vector2 toAnchor{(anchor.x - 0.5f) * parentSize.x,
                                   (anchor.y - 0.5f) * parentSize.y};
    const engine::Vector2 authored = _authoredPlace + toAnchor;
    // The authored place sits above the bird; the other places keep its gap from the bird's
    // centre to the panel's near edge: beside the bird in the eight directions, the authored
    // place first, then as far again, for a bird in a crowd.
    const engine::Vector2 size = rectToManipulate->sizeDelta();
    const float dy = std::abs(authored.y);
    const float dx = std::max(dy - size.y * 0.5f, 0.0f) + size.x * 0.5f;
    const float up = authored.y < 0 ? -1.0f : 1.0f;
    const engine::Vector2 sides[] = {{0, up}, {0, -up}, {1, 0},   {-1, 0},
                                     {1, up}, {-1, up}, {1, -up}, {-1, -up}};
    std::array<engine::Vector2, 16> places{};
    for (size_t i = 0; i < places.size(); ++i) {
        const engine::Vector2 d = sides[i % 8];
        const float far = i < 8 ? 1.0f : 2.0f;
        places[i] = engine::Vector2{authored.x + d.x * dx * far, d.y * dy * far} - toAnchor;
    }
    const std::vector<Bird*> birds = engine::FindAll<Bird>();
    for (const engine::Vector2& place : places) {
        rectToManipulate->SetAnchoredPosition(place);
        engine::Vector3 c[4];
        rectToManipulate->GetWorldCorners(c);
        const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
        const float z0 = std::min(c[0].z, c[2].z), z1 = std::max(c[0].z, c[2].z);
        const bool clear = std::none_of(birds.begin(), birds.end(), [&](const Bird* b) {
            if (b == own || b->Solving()) return false;
            // A bird's footprint: the disc its ring canvas spans.
            const engine::Vector3 at = b->transform()->position();
            const float r = b->Footprint();
            const float nx = std::clamp(at.x, x0, x1), nz = std::clamp(at.z, z0, z1);
            return (nx - at.x) * (nx - at.x) + (nz - at.z) * (nz - at.z) < r * r;
        });
        if (clear) return;
    }
    rectToManipulate->SetAnchoredPosition(_authoredPlace);
}

void HintPresenter::Show() {
    if (_alreadyOpen) return;
    _alreadyOpen = true;
    PlaceClearOfOtherBirds();
    gameObject()->SetActive(true);
    StartRoutine(HintPeak());
}

engine::Routine HintPresenter::HintPeak() {
    co_await Helpers::GetWait(peakTime);
    gameObject()->SetActive(false);
    _alreadyOpen = false;
}

}  // namespace Tintwell::Core
