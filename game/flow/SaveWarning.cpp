#include "game/flow/SaveWarning.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace Tintwell::UI {

void SaveWarning::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (panel) panel->SetActive(false);
}

void SaveWarning::Update() {
    // Asked every frame: the store can give up at any write, in any scene.
    if (engine::Prefs::TakeSaveFailure()) {
        if (panel) panel->SetActive(true);
        _secondsLeft = showSeconds;
        return;
    }
    if (_secondsLeft <= 0) return;
    // Real seconds: a paused or slowed game must not keep the message up.
    _secondsLeft -= engine::Time::unscaledDeltaTime;
    if (_secondsLeft <= 0 && panel) panel->SetActive(false);
}

}  // namespace Tintwell::UI
