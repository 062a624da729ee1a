/*
 * Adds the parameterless channel and the thirteen typed ones to the asset registry, one call per
 * concrete class. GameEventGeneric has no entry: its protected constructor leaves only derived
 * classes to create. A class added to GameEventChannels.h needs its own call here.
 */
#include "game/common/CommonTypes.h"

#include "engine/assets/Registry.h"
#include "game/common/GameEvent.h"
#include "game/common/GameEventChannels.h"

namespace Tintwell {

void RegisterCommonTypes() {
    using engine::Registry;
    Registry::AddAsset<GameEvent>();
    Registry::AddAsset<GameEventAction>();
    Registry::AddAsset<GameEventBirdList>();
    Registry::AddAsset<GameEventBool>();
    Registry::AddAsset<GameEventColor>();
    Registry::AddAsset<GameEventFloat>();
    Registry::AddAsset<GameEventSceneObject>();
    Registry::AddAsset<GameEventInt>();
    Registry::AddAsset<GameEventMaterial>();
    Registry::AddAsset<GameEventQuaternion>();
    Registry::AddAsset<GameEventString>();
    Registry::AddAsset<GameEventTransform>();
    Registry::AddAsset<GameEventVector2>();
    Registry::AddAsset<GameEventVector3>();
}

}  // namespace Tintwell
