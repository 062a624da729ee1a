/*
 * Builds and converts rotations and 4x4 transforms. Quaternions come from an axis, Euler angles or
 * a view direction, and Matrix4::Rotate and TRS turn them into matrices that are then multiplied,
 * inverted or applied to points. Products apply the right-hand operand first, for quaternions and
 * matrices alike. The matrix builders start from the identity that a default Matrix4 holds and
 * write only the entries that differ. Degenerate input mostly falls back to identity or a fixed
 * axis rather than dividing by zero.
 */
#include <algorithm>
#include <cmath>

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
    const float half = degrees * Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::EulerRadians(Vector3 r) {
    const float cx = std::cos(r.x * 0.5f), sx = std::sin(r.x * 0.5f);
    const float cy = std::cos(r.y * 0.5f), sy = std::sin(r.y * 0.5f);
    const float cz = std::cos(r.z * 0.5f), sz = std::sin(r.z * 0.5f);
    const Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    // The rightmost factor acts first, hence z, x, y. EulerAngles reads its matrix entries on the
    // assumption of this order, so the two must change together.
    return qy * qx * qz;
}

Quaternion Quaternion::Normalized() const {
    const float l = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to carry a direction, so the result is no rotation instead of a division by nearly
    // zero.
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

// Returns one of several equivalent triples. Since x comes from asin it lies within 90 degrees of
// zero before wrapping, so Euler(100, 0, 0) comes back as (80, 180, 180), the same rotation.
Vector3 Quaternion::EulerAngles() const {
    // Inverse of q = qy * qx * qz, read off the rotation matrix.
    const Quaternion q = Normalized();
    const float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, col 2 = -sin(x)
    // Rounding can push the value slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    ex = std::asin(sinX);
    // Beyond about 89.2 degrees of x the entries used below shrink towards zero, and their atan2
    // would mostly measure rounding noise.
    if (std::fabs(sinX) < 0.9999f) {
        const float m02 = 2 * (q.x * q.z + q.w * q.y);
        const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        const float m10 = 2 * (q.x * q.y + q.w * q.z);
        const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold z into y.
        const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        const float m20 = 2 * (q.x * q.z - q.w * q.y);
        // With x at 90 only y - z can be recovered: Euler(90, 50, 20) reads back as (90, 30, 0).
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    auto wrap = [](float deg) {
        float d = std::fmod(deg, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which would break the half-open
        // range.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(ex * Rad2Deg), wrap(ey * Rad2Deg), wrap(ez * Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    Vector3 r = Vector3::Cross(up, f);
    // The cross product vanishes when up is parallel to forward, so +z stands in for up; looking
    // straight up then keeps +z as the top. If forward also lies along z, or is zero, the next
    // line settles on +x. A zero forward ends as identity.
    if (r.SqrLength() < 1e-12f) r = Vector3::Cross(Vector3{0, 0, 1}.Normalized(), f);
    if (r.SqrLength() < 1e-12f) r = Vector3{1, 0, 0};
    r = r.Normalized();
    // Already unit length, because f and r are perpendicular unit vectors.
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f -> quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is safely large and divides by s, four times
    // that component. A half turn about y has trace -1 and takes the m11 branch, with s = 4 and y
    // = 1; the w formula would divide by zero there.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Expects unit quaternions, since the dot product is used directly as a cosine.
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one sign makes the blend take the shorter way
    // round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to 1 the sine below nears zero, so a straight blend, renormalised, replaces it. This
    // also keeps a dot product rounded above 1 away from acos.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, which keeps the result within 0..180; the cap
    // protects acos from rounding.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

Matrix4 Matrix4::Translate(Vector3 t) {
    Matrix4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4 Matrix4::Scale(Vector3 s) {
    Matrix4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Does not normalise q: the formula gives a pure rotation only for a unit quaternion.
Matrix4 Matrix4::Rotate(Quaternion q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r;
    r.At(0, 0) = 1 - 2 * (yy + zz);
    r.At(0, 1) = 2 * (xy - wz);
    r.At(0, 2) = 2 * (xz + wy);
    r.At(1, 0) = 2 * (xy + wz);
    r.At(1, 1) = 1 - 2 * (xx + zz);
    r.At(1, 2) = 2 * (yz - wx);
    r.At(2, 0) = 2 * (xz - wy);
    r.At(2, 1) = 2 * (yz + wx);
    r.At(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

// Equals Translate * Rotate * Scale without the two products: scaling the columns applies scale
// first, along the local axes. With t = (10, 0, 0), 90 degrees about z and s = (2, 1, 1), the
// point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10, 2, 0).
Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) *= s.x;
        r.At(row, 1) *= s.y;
        r.At(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Each pair of bounds must differ. Depth is negated because the camera looks down -z: z = -n maps
// to -1 and z = -f to 1.
Matrix4 Matrix4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4 o;
    o.At(0, 0) = 2 / (r - l);
    o.At(1, 1) = 2 / (t - b);
    o.At(2, 2) = -2 / (f - n);
    o.At(0, 3) = -(r + l) / (r - l);
    o.At(1, 3) = -(t + b) / (t - b);
    o.At(2, 3) = -(f + n) / (f - n);
    return o;
}

Matrix4 Matrix4::Perspective(float fovY, float aspect, float n, float f) {
    const float c = 1.0f / std::tan(fovY * Deg2Rad * 0.5f);
    Matrix4 p;
    p.At(0, 0) = c / aspect;
    p.At(1, 1) = c;
    // With n = 1 and f = 3 these two entries are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3
    // gives 3 / 3 = 1.
    p.At(2, 2) = (f + n) / (n - f);
    p.At(2, 3) = 2 * f * n / (n - f);
    // Copies -z into w, so the later divide shrinks distant points; the identity's 1 in the corner
    // has to be cleared for that.
    p.At(3, 2) = -1;
    p.At(3, 3) = 0;
    return p;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

Vector4 Matrix4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // A w of 0 has no finite point, so the coordinates are returned undivided.
    const float inv = r.w != 0 ? 1.0f / r.w : 1.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation column, as suits directions and offsets; scale still applies, so a
// unit vector may not stay unit length.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4 Matrix4::Transposed() const {
    Matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.At(r, c) = At(c, r);
    return t;
}

Matrix4 Matrix4::Inverse() const {
    // Cofactor expansion; a singular matrix returns identity rather than dividing by zero.
    const float* a = m;
    float inv[16];
    // The array receives the adjugate, cofactors already transposed, so only the division by the
    // determinant remains at the end.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the cofactors just computed: the first four entries of the matrix times their
    // matching cofactors.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 r;
    if (std::fabs(det) < 1e-20f) return r;
    const float id = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
    return r;
}

}  // namespace engine
