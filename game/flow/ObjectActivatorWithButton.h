// Shows or hides another object when the button on its own object is pressed: closing a panel,
// or with `toggle` opening and closing it on alternate presses.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Tintwell::UI {

class ObjectActivatorWithButton : public engine::Component {
public:
    engine::RectTransform* rectToManipulate = nullptr;  // whose object is switched
    bool activate = false;                              // the state a press applies
    bool toggle = false;                                // invert `activate` before every press

    template <class F>
    void Fields(F& f) {
        f("rectToManipulate", rectToManipulate, engine::Required);
        f("activate", activate);
        f("toggle", toggle);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CloseTransform();

    engine::Button* _button = nullptr;
};

}  // namespace Tintwell::UI
