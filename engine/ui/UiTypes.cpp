#include "engine/ui/UiTypes.h"

#include "engine/assets/Registry.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterUiTypes() {
    RegisterTextTypes();
    Registry::AddComponent<RectTransform>();
    Registry::AddComponent<Canvas>();
    Registry::AddComponent<CanvasScaler>();
    Registry::AddComponent<CanvasGroup>();
    Registry::AddComponent<Image>();
    Registry::AddComponent<Text>();
    Registry::AddComponent<Button>();
    Registry::AddComponent<Toggle>();
    Registry::AddComponent<Slider>();
    Registry::AddComponent<EventSystem>();
}

}  // namespace engine
