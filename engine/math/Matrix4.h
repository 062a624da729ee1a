// 4x4 float matrix, column-major (m[col * 4 + row]) so it uploads to GL unchanged.
// Used for transforms (TRS), cameras (view, projection) and their inverses.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4 Identity() { return {}; }
    static Matrix4 Translate(Vector3 t);
    static Matrix4 Scale(Vector3 s);
    static Matrix4 Rotate(Quaternion q);
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Right-handed GL clip space (-1..1 depth), camera looking down its local -z.
    static Matrix4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);

    Matrix4 operator*(const Matrix4& o) const;
    Vector4 operator*(Vector4 v) const;
    // Applies the full matrix with the perspective divide.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine point transform (ignores the projective row): cheaper for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4 Inverse() const;
    Matrix4 Transposed() const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine
