#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

namespace {
struct State {
    std::vector<Canvas*> canvases;
    uint64_t serial = 0;
    uint64_t changes = 0;              // bumped whenever any canvas is enabled or disabled
    std::vector<CanvasEntry> scratch;  // RaycastTargets's walk
};
State& S() {
    return Statics::StateOf<State>(&Canvas::Reset);
}

void Collect(const Transform* t, float alpha, bool blocks, std::vector<CanvasEntry>& out,
             std::vector<const CanvasGroup*>* groups = nullptr) {
    const GameObject* go = t->gameObject();
    if (!go->activeSelf() || go->IsDestroyed()) return;
    // Groups first: a graphic on the same object as a group is inside it.
    for (const auto& c : go->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            if (groups) groups->push_back(g);
            if (g->ignoreParentGroups) {
                alpha = 1;
                blocks = true;
            }
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
        }
    }
    for (const auto& c : go->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) out.push_back({g, alpha, blocks});
    }
    for (const Transform* child : t->children()) Collect(child, alpha, blocks, out, groups);
}

// What a canvas's ray-cast targets depend on beyond the hierarchy: its groups' switches.
uint64_t GroupsKey(const std::vector<const CanvasGroup*>& groups) {
    uint64_t key = 1469598103934665603ull;
    for (const CanvasGroup* g : groups)
        key = (key ^ (static_cast<uint64_t>(g->blocksRaycasts) |
                      (static_cast<uint64_t>(g->ignoreParentGroups) << 1) |
                      (static_cast<uint64_t>(g->enabled()) << 2))) *
              1099511628211ull;
    return key;
}
}  // namespace

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

bool Canvas::isRootCanvas() const {
    // Asked for every canvas on every frame; the answer changes only when this canvas's chain of
    // parents changes or some canvas is switched on or off.
    uintptr_t chain = 0;
    for (const Transform* p = transform()->parent(); p; p = p->parent())
        chain = chain * 31 + reinterpret_cast<uintptr_t>(p);
    const uint64_t version = static_cast<uint64_t>(chain);
    if (_rootKnown && _rootVersion == version && _rootChanges == S().changes) return _root;
    _root = true;
    for (const Transform* p = transform()->parent(); p && _root; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) _root = false;
    _rootKnown = true;
    _rootVersion = version;
    _rootChanges = S().changes;
    return _root;
}

Camera* Canvas::eventCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return worldCamera ? worldCamera : Camera::main();
}

void Canvas::CollectGraphics(std::vector<CanvasEntry>& out) const {
    CollectWithGroups(out, nullptr);
}

void Canvas::CollectWithGroups(std::vector<CanvasEntry>& out,
                               std::vector<const CanvasGroup*>* groups) const {
    out.clear();
    if (groups) groups->clear();
    if (!gameObject()->activeInHierarchy()) return;
    float alpha = 1;
    bool blocks = true;
    // Groups above the canvas (rare, but a fading parent should fade it too).
    for (const Transform* p = transform()->parent(); p; p = p->parent())
        if (const auto* g = p->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (groups) groups->push_back(g);
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
            if (g->ignoreParentGroups) break;
        }
    Collect(transform(), alpha, blocks, out, groups);
}

const std::vector<Canvas::RaycastTarget>& Canvas::RaycastTargets() const {
    // The hierarchy's version moves with every object, component, activity and order change;
    // the groups' ray-cast switches are plain fields, read back each call.
    const uint64_t key = Runtime::HierarchyVersion() * 1099511628211ull ^ GroupsKey(_targetGroups);
    if (_targetsKnown && key == _targetsKey) return _targets;
    std::vector<CanvasEntry>& entries = S().scratch;
    CollectWithGroups(entries, &_targetGroups);
    _targets.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].blocksRaycasts)
            _targets.push_back({entries[i].graphic, static_cast<int>(i)});
    _targetsKey = Runtime::HierarchyVersion() * 1099511628211ull ^ GroupsKey(_targetGroups);
    _targetsKnown = true;
    return _targets;
}

const std::vector<Canvas*>& Canvas::activeCanvases() {
    return S().canvases;
}

bool Canvas::DrawsBefore(const Canvas* a, const Canvas* b) {
    const bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay;
    const bool bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
    if (ao != bo) return !ao;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->_enableSerial < b->_enableSerial;
}

void Canvas::Awake() {
    // A canvas needs a rectangle to lay its children out in.
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Engine::Install(FrameHook::CanvasOverlays, &Canvas::UpdateOverlays);
    // The UI draws once there is something to draw: the first enabled canvas installs the
    // renderer's overlay pass (installing again is a no-op), not the registration of types.
    UiRenderer::Install();
    auto& v = S().canvases;
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    _enableSerial = ++S().serial;
    ++S().changes;
    if (renderMode == RenderMode::ScreenSpaceOverlay) FitToScreen();
}

void Canvas::OnDisable() {
    ++S().changes;
    auto& v = S().canvases;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        _scaleFactor = scaler->ComputeScaleFactor(w, h);
    // A zero or broken scale would collapse every element onto one point.
    if (!(_scaleFactor > 0) || !std::isfinite(_scaleFactor)) _scaleFactor = 1;
    const float s = _scaleFactor;
    if (!_screenDriven) {
        _ownRect = {rt->anchorMin(), rt->anchorMax(), rt->pivot(),      rt->anchoredPosition(),
                    rt->sizeDelta(), rt->_z,          rt->localScale(), rt->localRotation()};
        _screenDriven = true;
    }
    // Centre pivot at the screen's centre, scaled: canvas units * s = pixels from the origin
    // at the bottom left, which is exactly the screen's pixel grid.
    if (rt->anchorMin() != Vector2{0, 0} || rt->anchorMax() != Vector2{0, 0})
        rt->SetAnchors({0, 0}, {0, 0});
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta() != Vector2{w / s, h / s}) rt->SetSizeDelta({w / s, h / s});
    if (rt->anchoredPosition() != Vector2{w * 0.5f, h * 0.5f})
        rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
    if (rt->localScale() != Vector3{s, s, 1}) rt->SetLocalScale({s, s, 1});
    if (!(rt->localRotation() == Quaternion::Identity()))
        rt->SetLocalRotation(Quaternion::Identity());
}

void Canvas::RestoreOwnRect() {
    RectTransform* rt = rectTransform();
    _screenDriven = false;
    if (!rt) return;
    const OwnRect& o = _ownRect;
    rt->SetLocalScale(o.scale);
    rt->SetLocalRotation(o.rotation);
    rt->_anchorMin = o.anchorMin;
    rt->_anchorMax = o.anchorMax;
    rt->_pivot = o.pivot;
    rt->_sizeDelta = o.sizeDelta;
    rt->_anchoredPosition = o.anchoredPosition;
    rt->_z = o.z;
    rt->ApplyLayout();
}

void Canvas::UpdateOverlays() {
    for (Canvas* c : S().canvases) {
        if (c->renderMode == RenderMode::ScreenSpaceOverlay)
            c->FitToScreen();
        else if (c->_screenDriven)
            c->RestoreOwnRect();
    }
}

void Canvas::Reset() {
    S() = State{};
}

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(w > 0) || !(h > 0))
        return 1;
    const float m = Clamp01(matchWidthOrHeight);
    const float lw = std::log2(w / referenceResolution.x);
    const float lh = std::log2(h / referenceResolution.y);
    return std::exp2(Lerp(lw, lh, m));
}

}  // namespace engine
