/*
 * Hands the Registry ten components and one asset type. The components are the end screens, retry
 * and save-warning parts, level label, object activators and level data holders; the asset is the
 * level that LevelManager's list points to.
 */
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
#include "game/flow/SaveWarning.h"

namespace Tintwell {

void RegisterFlowTypes() {
    using engine::Registry;
    Registry::AddComponent<Tintwell::UI::LevelTransitionUI>();
    Registry::AddComponent<Tintwell::UI::RetryOnButtonClick>();
    // Has no behaviour or fields, but is registered like the others so that a scene object can
    // carry it.
    Registry::AddComponent<Tintwell::UI::RetryPanel>();
    Registry::AddComponent<Tintwell::UI::SaveWarning>();
    Registry::AddComponent<Tintwell::UI::LevelCounterUI>();
    Registry::AddComponent<Tintwell::UI::ObjectActivatorOnStart>();
    Registry::AddComponent<Tintwell::UI::ObjectActivatorOnSuccess>();
    Registry::AddComponent<Tintwell::UI::ObjectActivatorWithButton>();
    // Level derives from engine::Asset, hence AddAsset. LevelData is left out because its Load()
    // is pure virtual.
    Registry::AddAsset<Tintwell::Data::Level>();
    Registry::AddComponent<Tintwell::Managers::LevelManager>();
    Registry::AddComponent<Tintwell::Data::LevelSaver>();
}

}  // namespace Tintwell
