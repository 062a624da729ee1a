// IEEE 754 half-precision floats (1 sign, 5 exponent, 10 mantissa bits) as stored in RGBA16F
// textures. Texture reads and writes its half-float texels through these; whoever fills such a
// texture from floats converts with FloatToHalf, so the GPU gets the same bits on every platform
// instead of whatever rounding the driver applies.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace engine {

// Rounds to the nearest half (ties to even). Values beyond the largest half (65504) become
// infinity, NaN stays NaN, and values below the smallest subnormal become a signed zero.
constexpr uint16_t FloatToHalf(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude > 0x7F800000u) return static_cast<uint16_t>(sign | 0x7E00u);   // NaN
    if (magnitude >= 0x477FF000u) return static_cast<uint16_t>(sign | 0x7C00u);  // overflow
    if (magnitude < 0x38800000u) {
        // Subnormal half or zero: the mantissa with its leading one, shifted into place.
        if (magnitude < 0x33000000u) return sign;
        const uint32_t exponent = magnitude >> 23;
        const uint32_t mantissa = (magnitude & 0x7FFFFFu) | 0x800000u;
        const uint32_t shift = 126u - exponent;  // 14..24
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1u);
        const uint32_t halfway = 1u << (shift - 1u);
        if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
        return static_cast<uint16_t>(sign | half);
    }
    // Normal: rebias the exponent from 127 to 15 and round off 13 mantissa bits. A carry out of
    // the mantissa moves the exponent up, which is the right result.
    uint32_t half = (magnitude - 0x38000000u) >> 13;
    const uint32_t rest = magnitude & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;
    return static_cast<uint16_t>(sign | half);
}

// Exact: every half is a float.
constexpr float HalfToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0x1Fu) return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
    if (exponent != 0)
        return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (mantissa << 13));
    if (mantissa == 0) return std::bit_cast<float>(sign);
    // Subnormal: normalise it into a float.
    uint32_t e = 113u;
    while ((mantissa & 0x400u) == 0) {
        mantissa <<= 1;
        --e;
    }
    return std::bit_cast<float>(sign | (e << 23) | ((mantissa & 0x3FFu) << 13));
}

// The bytes of an RGBA16F texture holding these floats (four a texel), in the machine's byte
// order, which is what GL's GL_HALF_FLOAT upload reads.
inline std::vector<uint8_t> HalfTexelBytes(std::span<const float> values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(uint16_t));
    for (size_t i = 0; i < values.size(); ++i) {
        const uint16_t h = FloatToHalf(values[i]);
        std::memcpy(&bytes[i * sizeof h], &h, sizeof h);
    }
    return bytes;
}

}  // namespace engine
