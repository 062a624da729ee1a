/*
 * Makes the user-interface components known to the content registry and gives scripted input a way
 * to turn an element's name into a point on the screen. The lookup walks the loaded objects each
 * time it is called, so it follows the layout as it stands at that moment.
 */
#include "engine/ui/UiTypes.h"

#include "engine/assets/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {
// The centre of the first element of that name shown on a screen-space canvas (whose world
// positions are screen pixels), for scripted taps on buttons wherever the layout put them.
bool LocateElement(const std::string& name, Vector2& screen) {
    bool found = false;
    Runtime::ForEachLoadedObject([&](GameObject* go) {
        // The callback cannot end the walk, so `found` makes it skip the remaining objects and the
        // first match wins. An inactive or world-space namesake is passed over without ending the
        // search.
        if (found || go->name() != name || !go->activeInHierarchy()) return;
        const auto* rect = dynamic_cast<const RectTransform*>(go->transform());
        const Canvas* canvas = go->GetComponentInParent<Canvas>();
        if (!rect || !canvas || canvas->renderMode != RenderMode::ScreenSpaceOverlay) return;
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // The midpoint of two opposite corners: (100, 40) and (300, 100) give (200, 70).
        screen = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        found = true;
    });
    // On false, `screen` still holds whatever the caller put there.
    return found;
}
}  // namespace

void RegisterUiTypes() {
    RegisterTextTypes();
    Registry::AddComponent<RectTransform>();
    Registry::AddComponent<Canvas>();
    Registry::AddComponent<CanvasScaler>();
    Registry::AddComponent<CanvasGroup>();
    Registry::AddComponent<Image>();
    Registry::AddComponent<Text>();
    Registry::AddComponent<LocalizedText>();
    Registry::AddComponent<Button>();
    Registry::AddComponent<Toggle>();
    Registry::AddComponent<Slider>();
    Registry::AddComponent<EventSystem>();
    Registry::AddComponent<SafeArea>();
    Registry::AddComponent<LandscapeLayout>();
    Registry::AddComponent<HorizontalLayoutGroup>();
    InputScript::SetTargetLocator(&LocateElement);
}

}  // namespace engine
