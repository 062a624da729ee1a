// The win's small celebration: once the win panel has entered, a burst of coins flies from the
// card's balance to the wallet in the HUD with a coin sound. It sits on the win panel, so it runs
// each time the panel is shown; the wallet's label does the flying and the counting.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"

namespace Tintwell {

class AudioAsset;
class CoinTween;

class CoinBurst : public engine::Component {
public:
    CoinTween* wallet = nullptr;            // the HUD's counting coin label
    engine::RectTransform* from = nullptr;  // where the coins set off (the card's balance)
    AudioAsset* sound = nullptr;            // played as the coins set off
    float delay = 0;                        // seconds after the panel is shown

    template <class F>
    void Fields(F& f) {
        f("wallet", wallet);
        f("from", from);
        f("sound", sound);
        f("delay", delay);
    }

protected:
    void OnEnable() override;

private:
    engine::Routine Burst();
};

}  // namespace Tintwell
