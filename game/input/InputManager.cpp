#include "game/input/InputManager.h"

#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace Tintwell::Managers {

engine::Vector2 InputManager::Delta;
engine::CallbackList<engine::Vector2> InputManager::onTouchStart;
engine::CallbackList<> InputManager::onTouchEnd;

namespace {
const engine::Statics::Registration registered{&InputManager::Reset};
}  // namespace

void InputManager::Reset() {
    (void)registered;
    Delta = {};
    onTouchStart.Clear();
    onTouchEnd.Clear();
}

void InputManager::Start() {
    screenRes = {static_cast<float>(engine::Screen::width),
                 static_cast<float>(engine::Screen::height)};
}

void InputManager::CalculateInput() {
    using engine::TouchPhase;
    const auto& touches = engine::Input::touches();
    if (!touches.empty()) {
        const engine::Touch& first = touches[0];
        switch (first.phase) {
            case TouchPhase::Ended:
                Delta = {};
                onTouchEnd.Invoke();
                break;
            case TouchPhase::Moved:
                previous = current;
                current = first.position;
                // Both axes over the width, so equal movements give equal deltas either way. A
                // zero width (no frame drawn yet) gives no movement rather than infinities.
                Delta = screenRes.x > 0 ? (current - previous) / screenRes.x : engine::Vector2{};
                break;
            case TouchPhase::Began:
                current = previous = first.position;
                onTouchStart.Invoke(first.position);
                break;
            case TouchPhase::Stationary:
            case TouchPhase::Canceled:
                break;
        }
    }
    // Any finger leaving re-anchors on the first touch, so the next move gives an ordinary delta.
    for (const engine::Touch& t : touches) {
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) continue;
        Delta = {};
        onTouchEnd.Invoke();
        current = previous = touches[0].position;
        break;
    }
}

}  // namespace Tintwell::Managers
