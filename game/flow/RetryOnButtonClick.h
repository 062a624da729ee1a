// The HUD's retry button: replays the current level from scratch. It first raises onRetry, on
// which every bird of the level (hidden solved ones too) clears its stored flag, then reloads
// the scene. The button stays pressable.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace Tintwell::UI {

class RetryOnButtonClick : public engine::Component {
public:
    // Raised before the reload; static for the whole run, birds subscribe while they exist.
    static engine::CallbackList<> onRetry;

    template <class F>
    void Fields(F&) {}

    static void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReloadCurrentLevel();

    engine::Button* _button = nullptr;
};

}  // namespace Tintwell::UI
