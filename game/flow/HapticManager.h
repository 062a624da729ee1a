// The game's one switch and entry point for haptic feedback: a light tap per solved bird when
// haptics are on. The settings toggle switches it and stores the choice.
#pragma once

namespace Tintwell::Managers {

class HapticManager {
public:
    static bool HapticsEnabled;

    static void Vibrate();
    static void ToggleHaptic(bool isEnabled) { HapticsEnabled = isEnabled; }
    // Both phone platforms make the same request; kept apart as the two platform routines.
    static void AndroidVibration();
    static void IphoneVibration();
    static void Reset();
};

}  // namespace Tintwell::Managers
