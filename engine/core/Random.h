// The run's one shared random source, seedable so headless runs repeat exactly. The
// distributions are our own so every platform draws the same numbers for the same seed.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();
    static uint32_t NextU32();
    static void Reset();
};

}  // namespace engine
