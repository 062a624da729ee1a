#include "engine/ui/UiTypes.h"

#include "engine/assets/Registry.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

void RegisterUiTypes() {
    RegisterTextTypes();
    Registry::AddComponent<RectTransform>("RectTransform");
    Registry::AddComponent<Canvas>("Canvas");
    Registry::AddComponent<CanvasScaler>("CanvasScaler");
    Registry::AddComponent<CanvasGroup>("CanvasGroup");
    Registry::AddComponent<Image>("Image");
    Registry::AddComponent<Text>("Text");
    Registry::AddComponent<Button>("Button");
    Registry::AddComponent<Toggle>("Toggle");
    Registry::AddComponent<Slider>("Slider");
    Registry::AddComponent<EventSystem>("EventSystem");
    Registry::AddComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    UiRenderer::Install();
}

}  // namespace engine
