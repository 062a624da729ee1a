// Stand-in for a phone's haptics library: one haptic of a type. The platform layer installs
// the device routine (gamepad rumble on desktop, navigator.vibrate in the browser); without one
// a request does nothing. Every request is counted so tests can check what was asked for.
#pragma once

namespace engine {

enum class HapticType { LightImpact, MediumImpact, HeavyImpact, Selection };

class Haptics {
public:
    using Device = void (*)(HapticType type);
    static void SetDevice(Device device);
    static void Play(HapticType type);
    // Requests since start (or the last reset), by type and in total.
    static int RequestCount();
    static int RequestCount(HapticType type);
    static void Reset();
};

}  // namespace engine
