// The user-interface event system: ray casts of a screen point against every graphic that
// takes ray casts on an active canvas (top-most first), and the pointer's press, drag and
// release delivered to the widgets under it. Game code asks it whether the pointer is over the
// interface; widgets get their clicks from it. It never consumes input: a press on a button is
// still a pointer press for the game.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;
class Graphic;
class EventSystem;

// The primary pointer for this frame (screen pixels, origin at the bottom left): read from
// engine::Input (the mouse or the first finger) unless code sets it with SetPointerState.
struct PointerState {
    Vector2 position;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool held = false;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    float distance = 0;    // along the camera ray (0 on overlays)
    int sortingOrder = 0;  // of the canvas
    int depth = 0;         // draw position within the canvas (higher is on top)
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    explicit PointerEventData(EventSystem* eventSystem = nullptr) : eventSystem(eventSystem) {}

    EventSystem* eventSystem;
    Vector2 position;                       // screen pixels
    Vector2 delta;                          // since the last frame
    Vector2 pressPosition;                  // where the current press began
    GameObject* pointerPress = nullptr;     // object that got the press (down or click handler)
    GameObject* rawPointerPress = nullptr;  // object the press ray hit
    GameObject* pointerDrag = nullptr;      // object receiving drags
    GameObject* pointerEnter = nullptr;     // handler object under the pointer while held
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
};

// Handlers, implemented by components; the event system finds the first component with the
// interface on the hit object or its parents.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class EventSystem : public Component {
public:
    // The first enabled event system; nullptr when the scene has none.
    static EventSystem* current();

    // From now until Statics reset the event system reads this state instead of Input (tests
    // and tools that drive the pointer themselves set it every frame).
    static void SetPointerState(const PointerState& state);
    static PointerState pointerState();

    // Every graphic under data.position, top-most first: overlay canvases before world-space
    // ones, higher sortingOrder first, then later in the hierarchy first, then nearer first.
    // `results` is cleared first and keeps its capacity.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    static void RaycastScreenPoint(Vector2 screenPoint, std::vector<RaycastResult>& results);
    // Whether any graphic lies under the pointer's current position.
    bool IsPointerOverGameObject() const;

    // The object that received the current press (nullptr when the pointer is up).
    GameObject* pressedObject() const { return _data.pointerPress; }
    const PointerEventData& pointerData() const { return _data; }

    // Runs the pointer before the game's Update, so clicks happen in the frame of the release.
    int ExecutionOrder() const override { return -1000; }

    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Process(const PointerState& state);
    void UpdateEnter(GameObject* handlerUnderPointer);
    void Release();
    // Forgets objects of the pointer record that were destroyed (their memory may be gone:
    // only the life tokens are safe to look at).
    void DropDeadObjects();
    void Remember();

    PointerEventData _data{this};
    LifeToken _pressLife, _rawLife, _dragLife, _enterLife;
    std::vector<RaycastResult> _results;
    Vector2 _lastPosition;
    bool _hasLast = false;
};

// The first enabled component implementing I on `go` or its parents; nullptr when none.
template <class I>
I* FindHandler(GameObject* go, GameObject** owner = nullptr) {
    if (owner) *owner = nullptr;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            if (I* h = dynamic_cast<I*>(c.get())) {
                if (owner) *owner = t->gameObject();
                return h;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
