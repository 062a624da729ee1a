// The bird counter of the HUD: the number of birds left to solve when the level started. It
// listens to the board controller's bird-count channel, which is raised on the first frame only,
// so the number does not count down while birds are solved.
#pragma once

#include <cstdint>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/common/GameEventChannels.h"

namespace Tintwell {

class BirdCounter : public engine::Component {
public:
    engine::Text* birdCountText = nullptr;       // shows the number
    GameEventInt* onBirdCountChanged = nullptr;  // unsolved birds at level start

    template <class F>
    void Fields(F& f) {
        f("birdCountText", birdCountText, engine::Required);
        f("onBirdCountChanged", onBirdCountChanged, engine::Required);
    }

    void BirdCountChanged(int32_t birds);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tintwell
