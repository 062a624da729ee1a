#include "engine/services/Haptics.h"

#include <array>
#include <cstddef>

#include "engine/core/Statics.h"

namespace engine {

namespace {
Haptics::Device g_device = nullptr;
std::array<int, 4> g_counts{};
}  // namespace

void Haptics::SetDevice(Device device) {
    Statics::Register(&Haptics::Reset);
    g_device = device;
}

void Haptics::Play(HapticType type) {
    Statics::Register(&Haptics::Reset);
    const auto i = static_cast<size_t>(type);
    if (i < g_counts.size()) ++g_counts[i];
    if (g_device) g_device(type);
}

int Haptics::RequestCount() {
    int n = 0;
    for (int c : g_counts) n += c;
    return n;
}

int Haptics::RequestCount(HapticType type) {
    const auto i = static_cast<size_t>(type);
    return i < g_counts.size() ? g_counts[i] : 0;
}

void Haptics::Reset() {
    // The device belongs to the platform and stays installed; only the record starts over.
    g_counts = {};
}

}  // namespace engine
