#include "game/GameTypes.h"

#include "engine/assets/Registry.h"
#include "game/board/ColorData.h"
#include "game/board/DraggableVenn.h"
#include "game/common/GameEvent.h"
#include "game/common/GameEventChannels.h"
#include "game/flow/Transition.h"

// Puzzle loop: sounds, wallet, progress indicators, end screens.
#include "game/audio/AudioAsset.h"
#include "game/economy/CoinManager.h"

void RegisterGameTypes() {
    using engine::Registry;
    using namespace Tintwell::Core;

    Registry::AddAsset<ColorData>("ColorData");
    Registry::AddComponent<DraggableVenn>("DraggableVenn");

    Registry::AddAsset<GameEvent>("GameEvent");
    Registry::AddAsset<GameEventAction>("GameEventAction");
    Registry::AddAsset<GameEventBirdList>("GameEventBirdList");
    Registry::AddAsset<GameEventBool>("GameEventBool");
    Registry::AddAsset<GameEventColor>("GameEventColor");
    Registry::AddAsset<GameEventFloat>("GameEventFloat");
    Registry::AddAsset<GameEventSceneObject>("GameEventSceneObject");
    Registry::AddAsset<GameEventInt>("GameEventInt");
    Registry::AddAsset<GameEventMaterial>("GameEventMaterial");
    Registry::AddAsset<GameEventQuaternion>("GameEventQuaternion");
    Registry::AddAsset<GameEventString>("GameEventString");
    Registry::AddAsset<GameEventTransform>("GameEventTransform");
    Registry::AddAsset<GameEventVector2>("GameEventVector2");
    Registry::AddAsset<GameEventVector3>("GameEventVector3");

    Registry::AddComponent<Transition>("Transition");

    // ---- Puzzle loop: sounds, wallet, progress indicators, end screens ----
    Registry::AddAsset<AudioAsset>("AudioAsset");
    Registry::AddComponent<CoinManager>("CoinManager");
}
