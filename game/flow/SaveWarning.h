// Tells the player, once a session, that progress cannot be saved: the store stopped taking
// writes (a full disk, say) and the game goes on from memory. Lives in the boot scene and
// survives every level load; shows its authored message for a few seconds, then hides it.
#pragma once

#include "engine/assets/FieldFlags.h"
#include "engine/core/Component.h"

namespace Tintwell::UI {

class SaveWarning : public engine::Component {
public:
    engine::GameObject* panel = nullptr;  // required // the message, hidden until it is needed
    float showSeconds = 5;                // how long the message stays

    template <class F>
    void Fields(F& f) {
        f("panel", panel, engine::Required);
        f("showSeconds", showSeconds, engine::Positive);
    }

    bool Showing() const { return _secondsLeft > 0; }

protected:
    void Awake() override;
    void Update() override;

private:
    float _secondsLeft = 0;
};

}  // namespace Tintwell::UI
