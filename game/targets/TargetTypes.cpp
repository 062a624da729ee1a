/*
 * Gives the engine's registry one component type per call, passed only as a template argument,
 * which is why each component's header is included here. A new target component needs both its
 * include and its own call.
 */
#include "game/targets/TargetTypes.h"

#include "engine/assets/Registry.h"
#include "game/targets/Bird.h"
#include "game/targets/BirdAnimator.h"
#include "game/targets/BirdCounter.h"
#include "game/targets/CustomColorPicker.h"
#include "game/targets/HintController.h"
#include "game/targets/LevelProgressionSlider.h"
#include "game/targets/SoftMatchSliderHandler.h"

namespace Tintwell {

void RegisterTargetTypes() {
    using engine::Registry;
    Registry::AddComponent<Tintwell::Core::Bird>();
    Registry::AddComponent<Tintwell::Core::CustomColorPicker>();
    Registry::AddComponent<Tintwell::UI::SoftMatchSliderHandler>();
    // BirdCounter needs no Core or UI qualifier, as it is found from Tintwell itself.
    Registry::AddComponent<BirdCounter>();
    Registry::AddComponent<Tintwell::Core::BirdAnimator>();
    Registry::AddComponent<Tintwell::UI::LevelProgressionSlider>();
    Registry::AddComponent<Tintwell::Core::HintController>();
    Registry::AddComponent<Tintwell::Core::HintPresenter>();
}

}  // namespace Tintwell
