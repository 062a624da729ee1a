#include "game/flow/HapticManager.h"

#include "engine/core/Statics.h"
#include "engine/services/Haptics.h"

namespace Tintwell::Managers {

bool HapticManager::HapticsEnabled = true;

namespace {
// HapticsEnabled is a plain field anyone may write, so no accessor sees its first use: the
// reset is registered when this file is linked in.
const engine::Statics::Registration registered{&HapticManager::Reset};
}  // namespace

void HapticManager::Vibrate() {
    if (!HapticsEnabled) return;
    AndroidVibration();
}

void HapticManager::AndroidVibration() {
    engine::Haptics::Play(engine::HapticType::LightImpact);
}
void HapticManager::IphoneVibration() {
    engine::Haptics::Play(engine::HapticType::LightImpact);
}
void HapticManager::Reset() {
    (void)registered;
    HapticsEnabled = true;
}

}  // namespace Tintwell::Managers
