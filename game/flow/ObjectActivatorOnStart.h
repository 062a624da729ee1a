// Sets its own object's active state on the first frame: how a level hides what must exist (and
// subscribe) at load but not be seen yet, such as hint panels.
#pragma once

#include "engine/core/Component.h"

namespace Tintwell::UI {

class ObjectActivatorOnStart : public engine::Component {
public:
    bool status = true;  // this object's active state after the first frame

    template <class F>
    void Fields(F& f) {
        f("status", status);
    }

protected:
    void Start() override;
};

}  // namespace Tintwell::UI
