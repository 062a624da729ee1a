#include <cstdint>

#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace engine {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
float Time::time = 0;
float Time::unscaledTime = 0;
int Time::frameCount = 0;
double Time::timeAsDouble = 0;
double Time::unscaledTimeAsDouble = 0;

namespace {
// The clock is public fields anyone may write (a test sets timeScale before the first frame),
// so no accessor sees its first use: the reset is registered when this file is linked in.
const Statics::Registration timeRegistered{&Time::Reset};
}  // namespace

void Time::Advance(float unscaledDt) {
    if (!(unscaledDt >= 0)) unscaledDt = 0;  // NaN or negative clock steps count as no time
    unscaledDeltaTime = unscaledDt;
    deltaTime = unscaledDt * (timeScale > 0 ? timeScale : 0);
    timeAsDouble += deltaTime;
    unscaledTimeAsDouble += unscaledDt;
    time = static_cast<float>(timeAsDouble);
    unscaledTime = static_cast<float>(unscaledTimeAsDouble);
    ++frameCount;
}

void Time::Reset() {
    (void)timeRegistered;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    time = unscaledTime = 0;
    timeAsDouble = unscaledTimeAsDouble = 0;
    frameCount = 0;
}

namespace {
constexpr uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// xorshift128+: small, fast and identical everywhere. A fresh process starts where a reset
// puts it, seed 0, so a first run and a run after Statics::ResetAll draw the same numbers.
struct State {
    uint64_t s0 = 0, s1 = 0;
    constexpr State() {
        uint64_t x = 0;
        s0 = SplitMix(x);
        s1 = SplitMix(x);
    }
};
State& S() {
    return Statics::StateOf<State>(&Random::Reset);
}
}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    State& s = S();
    s.s0 = SplitMix(x);
    s.s1 = SplitMix(x);
}

void Random::Reset() {
    InitState(0);
}

uint32_t Random::NextU32() {
    State& s = S();
    uint64_t s1 = s.s0;
    const uint64_t s0 = s.s1;
    s.s0 = s0;
    s1 ^= s1 << 23;
    s.s1 = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((s.s1 + s0) >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace engine
