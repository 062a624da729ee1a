#include "game/flow/RetryOnButtonClick.h"

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/SceneController.h"

namespace Tintwell::UI {

engine::CallbackList<> RetryOnButtonClick::onRetry;

namespace {
// Birds subscribe to onRetry directly, so the reset is registered when this file is linked in.
const engine::Statics::Registration registered{&RetryOnButtonClick::Reset};
}  // namespace

void RetryOnButtonClick::Reset() {
    (void)registered;
    onRetry.Clear();
}

void RetryOnButtonClick::Awake() {
    _button = gameObject()->GetComponentInChildren<engine::Button>();
}

void RetryOnButtonClick::OnEnable() {
    if (_button) _button->onClick.Add(this, &RetryOnButtonClick::ReloadCurrentLevel);
}

void RetryOnButtonClick::OnDisable() {
    if (_button) _button->onClick.Remove(this, &RetryOnButtonClick::ReloadCurrentLevel);
}

void RetryOnButtonClick::ReloadCurrentLevel() {
    {
        // Every bird clears its flag: one write, so a stop halfway cannot keep some of them.
        const engine::Prefs::Batch store;
        onRetry.Invoke();
    }
    StartRoutine(Managers::SceneController::CurrentLevel());
}

}  // namespace Tintwell::UI
