#include "game/flow/FlowTypes.h"

#include "engine/assets/Registry.h"
#include "game/flow/LevelCounterUI.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelSaver.h"
#include "game/flow/LevelTransitionUI.h"
#include "game/flow/ObjectActivatorOnStart.h"
#include "game/flow/ObjectActivatorOnSuccess.h"
#include "game/flow/ObjectActivatorWithButton.h"
#include "game/flow/RetryOnButtonClick.h"
#include "game/flow/RetryPanel.h"

void RegisterFlowTypes() {
    using engine::Registry;
    Registry::AddComponent<Zarvik::UI::LevelTransitionUI>();
    Registry::AddComponent<Zarvik::UI::RetryOnButtonClick>();
    Registry::AddComponent<Zarvik::UI::RetryPanel>();
    Registry::AddComponent<Zarvik::UI::LevelCounterUI>();
    Registry::AddComponent<Zarvik::UI::ObjectActivatorOnStart>();
    Registry::AddComponent<Zarvik::UI::ObjectActivatorOnSuccess>();
    Registry::AddComponent<Zarvik::UI::ObjectActivatorWithButton>();
    Registry::AddAsset<Zarvik::Data::Level>();
    Registry::AddComponent<Zarvik::Managers::LevelManager>();
    Registry::AddComponent<Zarvik::Data::LevelSaver>();
}
