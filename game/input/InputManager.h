// Turns raw touches into what the camera needs: the first finger's movement this frame as a
// fraction of the screen width (`Delta`), and notifications when a touch begins or ends. One per
// level scene; the camera controller calls CalculateInput once per frame and then reads Delta.
// The board's drag handling reads the engine's pointer directly and does not use this.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Tintwell::Managers {

class InputManager : public engine::Component {
public:
    // Static for the whole run: subscribers add themselves when enabled, remove when disabled.
    static engine::Vector2 Delta;
    static engine::CallbackList<engine::Vector2> onTouchStart;  // the first touch began (pixels)
    // A touch ended or was cancelled; may come twice in one frame (both passes see a lifted
    // only finger), so handlers must tolerate the repeat.
    static engine::CallbackList<> onTouchEnd;

    engine::Vector2 screenRes;  // pixels, taken on the first frame and never refreshed
    engine::Vector2 current;    // the first touch's position as last processed
    engine::Vector2 previous;   // `current` before the last moved-phase update

    template <class F>
    void Fields(F&) {}

    void CalculateInput();

    static void Reset();

protected:
    void Start() override;
};

}  // namespace Tintwell::Managers
