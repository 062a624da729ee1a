/*
 * Hands the tutorials' component and script asset types to the engine's Registry, components and
 * assets through separate calls.
 */
#include "game/tutorials/TutorialTypes.h"

#include "engine/assets/Registry.h"
#include "game/tutorials/ButtonTutorial.h"
#include "game/tutorials/LessonCaption.h"
#include "game/tutorials/MatchTutorial.h"
#include "game/tutorials/ScriptedTutorials.h"
#include "game/tutorials/Tutorial.h"

namespace Tintwell {

void RegisterTutorialTypes() {
    using engine::Registry;
    using namespace Tintwell::Core::Tutorial;
    // Qualified to name the component class; Tintwell::Core::Tutorial, opened above, is a
    // namespace.
    Registry::AddComponent<Tintwell::Tutorial>();
    // The shared base HandTutorialBase is abstract, so only its concrete subclasses are added;
    // each passes on the base's fields through HandFields.
    Registry::AddComponent<HoldTutorial>();
    Registry::AddComponent<RainbowDragTutorial>();
    Registry::AddComponent<LessonCaption>();
    Registry::AddComponent<TutorialPosition>();
    Registry::AddComponent<ButtonTutorial>();
    Registry::AddComponent<ButtonTutorialTrigger>();
    Registry::AddComponent<RainbowTutorialTrigger>();
    Registry::AddComponent<TutorialPresenter>();
    Registry::AddAsset<DragTutorial>();
    Registry::AddAsset<ColorMixTutorial>();
    Registry::AddComponent<MatchTutorial>();
}

}  // namespace Tintwell
