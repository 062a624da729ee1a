/*
 * Turns the state of one pointer into enter, exit, down, drag, up and click calls on UI objects.
 * On update, the earliest enabled system still listed passes the pointer state to Process, which
 * ray casts the root canvases, takes the top hit and looks up handlers from it. What is pressed,
 * dragged and entered stays in _data between frames, each object paired with a life token.
 * Handlers may destroy objects, so tokens are recorded when the objects are set and tested again
 * before the pointers are reused. Disabling a system ends its press through Release.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
struct State {
    std::vector<EventSystem*> systems;
    PointerState pointer;
    bool manual = false;               // SetPointerState was called: read it instead of Input
    std::vector<Canvas*> canvases;     // scratch for sorting
};
State& S() {
    return Statics::StateOf<State>(&EventSystem::Reset);
}

// Top-most first; see RaycastAll.
bool HitBefore(const RaycastResult& a, const RaycastResult& b) {
    // The canvas drawn later wins whatever the depths: with equal render modes, a hit on
    // sortingOrder 5 comes ahead of one on sortingOrder 0.
    if (a.canvas != b.canvas) {
        if (Canvas::DrawsBefore(a.canvas, b.canvas)) return false;
        if (Canvas::DrawsBefore(b.canvas, a.canvas)) return true;
    }
    // Depth is the graphic's place in back-to-front order, so depth 7 is hit before depth 3;
    // distance only breaks ties.
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
}
}  // namespace

EventSystem* EventSystem::current() {
    auto& v = S().systems;
    return v.empty() ? nullptr : v.front();
}

// Replaces Input until Reset. The state is returned as it stands on every read, so a
// pressedThisFrame left set counts as a new press each frame.
void EventSystem::SetPointerState(const PointerState& state) {
    S().pointer = state;
    S().manual = true;
}

PointerState EventSystem::pointerState() {
    if (S().manual) return S().pointer;
    PointerState p;
    const Vector3 m = Input::mousePosition();
    p.position = {m.x, m.y};
    p.pressedThisFrame = Input::GetMouseButtonDown(0);
    p.releasedThisFrame = Input::GetMouseButtonUp(0);
    p.held = Input::GetMouseButton(0);
    return p;
}

void EventSystem::RaycastScreenPoint(Vector2 sp, std::vector<RaycastResult>& results) {
    results.clear();
    Canvas::UpdateOverlays();  // canvases made or switched since the last frame
    for (Canvas* canvas : Canvas::activeCanvases()) {
        // A nested canvas's graphics are already collected through its root, so casting it too
        // would list them twice.
        if (!canvas->isRootCanvas()) continue;
        const Camera* cam = canvas->eventCamera();
        // A world-space canvas with no camera to see it through cannot be hit.
        if (canvas->renderMode == RenderMode::WorldSpace && !cam) continue;
        for (const Canvas::RaycastTarget& t : canvas->RaycastTargets()) {
            // Read on every cast, because the canvas's cached list depends only on the hierarchy
            // and the group switches.
            if (!t.graphic->raycastTarget) continue;
            RaycastResult r;
            if (!t.graphic->HitTest(sp, cam, &r.worldPosition, &r.distance)) continue;
            r.gameObject = t.graphic->gameObject();
            r.graphic = t.graphic;
            r.canvas = canvas;
            r.sortingOrder = canvas->sortingOrder;
            r.depth = t.depth;
            r.screenPosition = sp;
            results.push_back(r);
        }
    }
    // Stable: equal keys keep hierarchy order, so the result is the same every time. An
    // insertion sort, because std::stable_sort takes a heap buffer on every call and a few hits
    // under one point are the usual case (the start overlay casts every frame).
    for (size_t i = 1; i < results.size(); ++i) {
        // Depths 2, 5, 3 on one canvas become 5, 2, 3 and then 5, 3, 2.
        RaycastResult r = results[i];
        size_t j = i;
        for (; j > 0 && HitBefore(r, results[j - 1]); --j) results[j] = results[j - 1];
        results[j] = r;
    }
}

void EventSystem::RaycastAll(const PointerEventData& data,
                             std::vector<RaycastResult>& results) const {
    RaycastScreenPoint(data.position, results);
}

// Overwrites the same _results that Process fills; Process copies the front hit out before it
// calls handlers, so a handler may ask this.
bool EventSystem::IsPointerOverGameObject() const {
    std::vector<RaycastResult>& r = const_cast<EventSystem*>(this)->_results;
    RaycastScreenPoint(pointerState().position, r);
    return !r.empty();
}

void EventSystem::OnEnable() {
    auto& v = S().systems;
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void EventSystem::OnDisable() {
    // Runs first, so the up and exit handlers are called while this system is still listed.
    Release();
    auto& v = S().systems;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void EventSystem::Update() {
    if (current() != this) return;  // one event system drives the pointer
    Process(pointerState());
}

// Judges each pointer by its token alone, so a pointer changed without renewing its token would be
// judged by the previous object's life.
void EventSystem::DropDeadObjects() {
    if (!IsAlive(_pressLife)) _data.pointerPress = nullptr;
    if (!IsAlive(_rawLife)) _data.rawPointerPress = nullptr;
    if (!IsAlive(_dragLife)) _data.pointerDrag = nullptr;
    if (!IsAlive(_enterLife)) _data.pointerEnter = nullptr;
}

void EventSystem::Remember() {
    auto token = [](GameObject* go) { return go ? go->GetLifeToken() : LifeToken{}; };
    _pressLife = token(_data.pointerPress);
    _rawLife = token(_data.rawPointerPress);
    _dragLife = token(_data.pointerDrag);
    _enterLife = token(_data.pointerEnter);
}

void EventSystem::UpdateEnter(GameObject* under) {
    if (under == _data.pointerEnter) return;
    if (GameObject* old = _data.pointerEnter) {
        // Cleared before the call, so a handler that leads back here, for instance by disabling
        // this system, does not cause a second exit.
        _data.pointerEnter = nullptr;
        if (auto* h = FindHandler<IPointerExitHandler>(old)) h->OnPointerExit(_data);
    }
    if (under) {
        _data.pointerEnter = under;
        _enterLife = under->GetLifeToken();
        if (auto* h = FindHandler<IPointerEnterHandler>(under)) h->OnPointerEnter(_data);
    }
}

// Sends up and then exit to whatever is still alive, and only then forgets the press.
void EventSystem::Release() {
    DropDeadObjects();
    if (GameObject* pressed = _data.pointerPress) {
        if (auto* h = FindHandler<IPointerUpHandler>(pressed)) h->OnPointerUp(_data);
    }
    UpdateEnter(nullptr);
    _data.pointerPress = _data.rawPointerPress = _data.pointerDrag = nullptr;
    _data.eligibleForClick = false;
    Remember();
}

void EventSystem::Process(const PointerState& ps) {
    // The first call has no earlier position and gets a zero delta; later, moving from (100, 200)
    // to (103, 198) gives (3, -2).
    _data.delta = _hasLast ? ps.position - _lastPosition : Vector2{};
    _data.position = ps.position;
    _lastPosition = ps.position;
    _hasLast = true;
    DropDeadObjects();
    const bool active = ps.pressedThisFrame || ps.releasedThisFrame || ps.held;
    // Enter and exit are therefore sent only around a press, not while hovering. The position was
    // stored above, so the next delta stays right.
    if (!active && !_data.pointerPress) return;  // nothing to deliver: skip the ray cast

    RaycastScreenPoint(ps.position, _results);
    _data.pointerCurrentRaycast = _results.empty() ? RaycastResult{} : _results.front();
    GameObject* hit = _data.pointerCurrentRaycast.gameObject;

    if (ps.pressedThisFrame) {
        // Must precede the assignments below, because Release clears the same fields.
        if (_data.pointerPress) Release();  // a press without a release: end the old one
        _data.pressPosition = ps.position;
        _data.pointerPressRaycast = _data.pointerCurrentRaycast;
        _data.rawPointerPress = hit;
        _data.eligibleForClick = true;
        GameObject* downOwner = nullptr;
        GameObject* clickOwner = nullptr;
        IPointerDownHandler* down = FindHandler<IPointerDownHandler>(hit, &downOwner);
        FindHandler<IPointerClickHandler>(hit, &clickOwner);
        // An object that handles only clicks still becomes the pressed one; a down handler takes
        // precedence.
        _data.pointerPress = down ? downOwner : clickOwner;
        FindHandler<IDragHandler>(hit, &_data.pointerDrag);
        // Tokens are taken before any handler runs, so the check after the down call can tell what
        // was destroyed.
        Remember();
        UpdateEnter(_data.pointerPress);
        if (down) down->OnPointerDown(_data);
        DropDeadObjects();  // the handler may have destroyed what was pressed
    } else if (_data.pointerPress && _data.delta != Vector2{}) {
        GameObject* under = nullptr;
        if (hit) {
            // Looks up down before click, as the press does, so returning to the pressed object
            // yields the same owner and enters it again.
            FindHandler<IPointerDownHandler>(hit, &under);
            if (!under) FindHandler<IPointerClickHandler>(hit, &under);
        }
        UpdateEnter(under);
        DropDeadObjects();
        if (_data.pointerDrag)
            if (auto* d = FindHandler<IDragHandler>(_data.pointerDrag)) d->OnDrag(_data);
    }

    // Not an else: a press and release within one frame runs both blocks and can still click.
    if (ps.releasedThisFrame) {
        GameObject* pressed = _data.pointerPress;
        GameObject* clickOwner = nullptr;
        IPointerClickHandler* click = FindHandler<IPointerClickHandler>(hit, &clickOwner);
        const bool eligible = _data.eligibleForClick;
        if (pressed) {
            if (auto* h = FindHandler<IPointerUpHandler>(pressed)) h->OnPointerUp(_data);
        }
        DropDeadObjects();
        // Read again because the up handler may have destroyed the object; it is then null and no
        // click follows.
        pressed = _data.pointerPress;
        // A click needs the release over the very object that took the press.
        if (pressed && click && clickOwner == pressed && eligible) click->OnPointerClick(_data);
        // Keeps Release from sending a second up; it still sends the exit and clears the rest.
        _data.pointerPress = nullptr;
        Release();
    }
}

// Also drops the manual pointer state, so Input is read again.
void EventSystem::Reset() {
    S() = State{};
}

}  // namespace engine
