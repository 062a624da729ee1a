/*
 * Keeps lists of the enabled SafeArea and LandscapeLayout components and re-applies them through
 * one frame hook. Each component joins its list in OnEnable, which also installs the hook and
 * applies the layout at once, and leaves it in OnDisable. Both act by writing their own object's
 * RectTransform. LandscapeLayout relies on Awake running before the first Apply, because Awake
 * saves the authored placement that portrait returns to.
 */
#include "engine/ui/ScreenLayout.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
struct State {
    std::vector<SafeArea*> safeAreas;
    std::vector<LandscapeLayout*> layouts;
};
State& S() {
    return Statics::StateOf<State>(&SafeArea::Reset);
}

void Install() {
    Engine::Install(FrameHook::SafeAreas, &SafeArea::ApplyAll);
}

template <class T>
void Remove(std::vector<T*>& v, T* item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

// Scale of the root canvas above `t`: screen pixels per canvas unit.
float CanvasScale(const Transform* t) {
    // The walk goes on to the top, so the outermost enabled canvas wins. A scale that is not
    // positive becomes 1, as callers divide by it.
    float s = 1;
    for (const Transform* p = t->parent(); p; p = p->parent())
        if (const Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled())
            s = c->scaleFactor();
    return s > 0 ? s : 1;
}
}  // namespace

void SafeArea::OnEnable() {
    Install();
    auto& v = S().safeAreas;
    // The search keeps a component from being listed, and so applied, twice.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    Apply();
}

void SafeArea::OnDisable() {
    Remove(S().safeAreas, this);
}

void SafeArea::Apply() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    const float s = CanvasScale(rt);
    const ScreenInsets& in = Screen::safeInsets;
    // Insets are pixels and offsets are canvas units: 90 pixels at the top with a scale of 3 give
    // a max.y of -30. Right and top are negative because offsetMax counts from the upper right
    // anchor.
    const Vector2 min{in.left / s, in.bottom / s}, max{-in.right / s, -in.top / s};
    // Each setter lays out the whole subtree again, so values are compared first and an unchanged
    // screen costs no relayout.
    if (rt->anchorMin() != Vector2{0, 0} || rt->anchorMax() != Vector2{1, 1})
        rt->SetAnchors({0, 0}, {1, 1});
    // Must come before the offsets: they are computed from the pivot, and changing it later would
    // shift both.
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->offsetMin() != min) rt->SetOffsetMin(min);
    if (rt->offsetMax() != max) rt->SetOffsetMax(max);
}

void SafeArea::ApplyAll() {
    // By index and without copies (this runs every frame and must not allocate); applying a
    // layout enables or disables nothing, so the lists do not change underneath.
    for (size_t i = 0; i < S().safeAreas.size(); ++i) S().safeAreas[i]->Apply();
    for (size_t i = 0; i < S().layouts.size(); ++i) S().layouts[i]->Apply();
}

void SafeArea::Reset() {
    S() = State{};
}

bool LandscapeLayout::IsLandscape() {
    // A square screen counts as portrait.
    return Screen::width > Screen::height;
}

void LandscapeLayout::Awake() {
    if (auto* rt = dynamic_cast<RectTransform*>(transform()))
        _portrait = {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(),
                     rt->sizeDelta()};
}

void LandscapeLayout::OnEnable() {
    Install();
    auto& v = S().layouts;
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    Apply();
}

void LandscapeLayout::OnDisable() {
    Remove(S().layouts, this);
}

void LandscapeLayout::Apply() {
    const int want = IsLandscape() ? 1 : 0;
    // Between orientation changes nothing is written, so code may move the element meanwhile. The
    // initial -1 matches neither value, so the first call places it.
    if (want == _applied) return;
    _applied = want;
    Place(want ? Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta} : _portrait);
}

void LandscapeLayout::Place(const Placement& p) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    rt->SetAnchors(p.anchorMin, p.anchorMax);
    rt->SetPivot(p.pivot);
    rt->SetSizeDelta(p.sizeDelta);
    rt->SetAnchoredPosition(p.anchoredPosition);
}

}  // namespace engine
