// A push button: onClick is raised when a press that began on the button is released over it
// while the button is interactable. The shop, the win panel and the settings use it.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    CallbackList<> onClick;

    // Raises onClick as a click would (checks active and interactable first).
    void Press();
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
