// Small value types for 2-, 3- and 4-float vectors, used by every engine module and the game.
// Plain structs with public x/y/z/w so they serialise and read like the game's data.
#pragma once

#include <cmath>

namespace engine {

// Provides the vector arithmetic the other math types build on, together with scalar helpers for
// angles, clamping and interpolation. Operators work on each component and return new values; the
// compound forms are written through them, so the two cannot drift apart. Normalized returns the
// zero vector for lengths up to 1e-12, so callers must not assume a unit result. The vector Lerp
// functions leave t unclamped, and SqrLength avoids the square root when only a comparison is
// needed.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    Vector2 Normalized() const {
        const float l = Length();
        return l > 1e-12f ? *this / l : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
// Lets the scalar stand on the left as well; the member operator covers only v * s.
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // The 2-D y stays y and z becomes 0, so this does not undo XZ(), which moves z into y.
    constexpr Vector3(Vector2 v)
        : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the game code expects

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // There is no check for zero here; Normalized tests the length before it divides.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;
    // The index is not range-checked: anything other than 0 or 1 selects z. This overload returns
    // a reference, so components can be assigned by index.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        const float l = Length();
        // LookRotation relies on a zero vector coming back here when its forward direction has no
        // length.
        return l > 1e-12f ? *this / l : Vector3{};
    }
    constexpr Vector2 XY() const { return {x, y}; }
    // Projects onto the ground plane: (5, 2, 7) becomes (5, 7).
    constexpr Vector2 XZ() const { return {x, z}; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign. Cross(Up(), Forward()) is Right(), the order
    // LookRotation uses for its side axis.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // With the default w of 0, a matrix product ignores translation, which suits directions.
    // Points need w = 1, as MultiplyPoint passes.
    constexpr Vector4(Vector3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}  // NOLINT

    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vector4&) const = default;
    constexpr Vector3 XYZ() const { return {x, y, z}; }
    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
};

// Degrees <-> radians, with the float constants the game uses.
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

// NaN fails both comparisons and is returned unchanged.
constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Expects lo <= hi; the lower bound is tested first.
constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Extrapolates outside 0..1: Lerp(10, 20, 1.5) is 25, where LerpClamped stops at 20.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float LerpClamped(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Where `v` lies between a and b as 0..1 (clamped); 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
    // Works for descending ranges too, since both differences change sign: a = 10, b = 0, v = 4
    // gives -6 / -10 = 0.6. The equality test avoids dividing by zero.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

}  // namespace engine
