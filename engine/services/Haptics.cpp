/*
 * Counts haptic requests by type and forwards them to the installed device routine, if there is
 * one; counts and routine share one State.
 */
#include "engine/services/Haptics.h"

#include <array>
#include <cstddef>

#include "engine/core/Statics.h"

namespace engine {

namespace {
struct State {
    Haptics::Device device = nullptr;
    // One slot per HapticType, indexed by its value; a new enumerator needs a larger array,
    // because Play and RequestCount skip values past the end.
    std::array<int, 4> counts{};
};
State& S() {
    return Statics::StateOf<State>(&Haptics::Reset);
}
}  // namespace

void Haptics::SetDevice(Device device) {
    S().device = device;
}

void Haptics::Play(HapticType type) {
    auto& counts = S().counts;
    const auto i = static_cast<size_t>(type);
    if (i < counts.size()) ++counts[i];
    if (S().device) S().device(type);
}

int Haptics::RequestCount() {
    int n = 0;
    for (int c : S().counts) n += c;
    return n;
}

int Haptics::RequestCount(HapticType type) {
    const auto i = static_cast<size_t>(type);
    const auto& counts = S().counts;
    return i < counts.size() ? counts[i] : 0;
}

void Haptics::Reset() {
    // The device belongs to the platform and stays installed; only the record starts over.
    S().counts = {};
}

}  // namespace engine
