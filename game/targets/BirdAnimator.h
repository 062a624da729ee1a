// Drives a bird's animator: the soft-matched pose on authored events and the celebration when
// the level is won. The animator's controller (states, clips) is authored content.
#pragma once

#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace Tintwell::Core {

class BirdAnimator : public engine::Component {
public:
    engine::Animator* animator = nullptr;

    static constexpr int32_t IsCompleted = engine::Animator::StringToHash("IsCompleted");
    static constexpr int32_t LevelCompleted = engine::Animator::StringToHash("LevelCompleted");

    template <class F>
    void Fields(F& f) {
        f("animator", animator);
    }

    void SoftMatchAnimation(bool enable);
    void LevelCompleteAnimation();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tintwell::Core
