#include "game/flow/HapticManager.h"

#include "engine/core/Statics.h"
#include "engine/services/Haptics.h"

namespace Zarvik::Managers {

bool HapticManager::HapticsEnabled = true;

void HapticManager::Vibrate() {
    engine::Statics::Register(&HapticManager::Reset);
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
    HapticsEnabled = true;
}

}  // namespace Zarvik::Managers
