// Registers the user-interface types with the content registry (RectTransform, Canvas,
// CanvasScaler, CanvasGroup, Image, Text, Button, Toggle, Slider, EventSystem) and the text
// module's Font, and installs the canvas renderer as an overlay pass of the render service.
// The executable and tests call it next to the other Register...Types calls.
#pragma once

namespace engine {

void RegisterUiTypes();

}  // namespace engine
