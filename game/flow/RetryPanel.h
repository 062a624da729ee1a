// An empty marker on a level's retry panel; it carries no behaviour of its own.
#pragma once

#include "engine/core/Component.h"

namespace Tintwell::UI {

class RetryPanel : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};

}  // namespace Tintwell::UI
