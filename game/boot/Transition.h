// The boot scene's component: prepares the run's static state once (level list and stored
// progress, analytics, remote settings, stored settings) and on its first frame replaces the boot
// scene by the stored level. It sits above flow, services and settings because it starts them all.
#pragma once

#include "engine/core/Component.h"

namespace Tintwell {

class Transition : public engine::Component {
public:
    // Set by the executable's --level option: play this playable position instead of the stored
    // one (-1 = use the store, as after a reset).
    static void SetStartPosition(int position);
    static int StartPosition();
    static void Reset();

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Tintwell
