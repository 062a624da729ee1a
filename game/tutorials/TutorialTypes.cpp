/*
 * Tells the engine's registry which tutorial types exist, each paired with the string name it is
 * registered under.
 */
#include "game/tutorials/TutorialTypes.h"

#include "engine/assets/Registry.h"
#include "game/tutorials/ButtonTutorial.h"
#include "game/tutorials/MatchTutorial.h"
#include "game/tutorials/ScriptedTutorials.h"
#include "game/tutorials/Tutorial.h"

void RegisterTutorialTypes() {
    using engine::Registry;
    using namespace Tintwell::Core::Tutorial;
    // The leading :: picks the Tutorial type at global scope, whatever the using-directive above
    // brings in.
    Registry::AddComponent<::Tutorial>("Tutorial");
    Registry::AddComponent<HoldTutorial>("HoldTutorial");
    Registry::AddComponent<TutorialPosition>("TutorialPosition");
    Registry::AddComponent<ButtonTutorial>("ButtonTutorial");
    Registry::AddComponent<ButtonTutorialTrigger>("ButtonTutorialTrigger");
    Registry::AddComponent<RainbowTutorialTrigger>("RainbowTutorialTrigger");
    Registry::AddComponent<TutorialPresenter>("TutorialPresenter");
    // These two are registered as assets, unlike the components around them.
    Registry::AddAsset<DragTutorial>("DragTutorial");
    Registry::AddAsset<ColorMixTutorial>("ColorMixTutorial");
    Registry::AddComponent<MatchTutorial>("MatchTutorial");
}
