// Sets its own object's active state when the level is won: HUD parts that hide on the win,
// celebration objects that appear. Only an object active at the win is subscribed.
#pragma once

#include "engine/core/Component.h"

namespace Tintwell::UI {

class ObjectActivatorOnSuccess : public engine::Component {
public:
    bool active = false;  // this object's active state once the level is won

    template <class F>
    void Fields(F& f) {
        f("active", active);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Manipulate();
};

}  // namespace Tintwell::UI
