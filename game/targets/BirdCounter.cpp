/*
 * Writes each number raised on the channel into the text, listening only while enabled; a missing
 * channel or text is skipped, and disabling removes the same listener.
 */
#include "game/targets/BirdCounter.h"

#include "engine/text/NumberFormat.h"

namespace Tintwell {

void BirdCounter::OnEnable() {
    if (onBirdCountChanged) onBirdCountChanged->AddListener(this, &BirdCounter::BirdCountChanged);
}

void BirdCounter::OnDisable() {
    if (onBirdCountChanged)
        onBirdCountChanged->RemoveListener(this, &BirdCounter::BirdCountChanged);
}

void BirdCounter::BirdCountChanged(int32_t birds) {
    if (birdCountText) birdCountText->SetText(engine::FormatDecimal(birds));
}

}  // namespace Tintwell
