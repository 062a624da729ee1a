#include "game/targets/BirdAnimator.h"

#include "game/flow/GameManager.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;

}  // namespace Tintwell

namespace Tintwell::Core {

void BirdAnimator::Awake() {
    // What resetting the component in an editor would pick: the animator beside it.
    if (!animator) animator = GetComponent<engine::Animator>();
}

void BirdAnimator::OnEnable() {
    GameManager::onLevelSuccess.Add(this, &BirdAnimator::LevelCompleteAnimation);
}

void BirdAnimator::OnDisable() {
    GameManager::onLevelSuccess.Remove(this, &BirdAnimator::LevelCompleteAnimation);
}

void BirdAnimator::SoftMatchAnimation(bool enable) {
    if (animator) animator->SetBool(IsCompleted, enable);
}

void BirdAnimator::LevelCompleteAnimation() {
    if (animator) animator->SetBool(LevelCompleted, true);
}

}  // namespace Tintwell::Core
