/*
 * Implements quaternion rotations and their conversion to and from Euler angles in degrees. Euler
 * and EulerAngles depend on the same product order, qy * qx * qz, so changing one requires
 * changing the other.
 */
#include "platform/core/Math.h"

#include <numbers>

namespace Lumo {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360 in float, which has to
    // become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * kDegToRad * 0.5f, hy = yDeg * kDegToRad * 0.5f, hz = zDeg * kDegToRad * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::Rotate(const Vector3& v) const {
    Vector3 u{x, y, z};
    auto cross = [](const Vector3& a, const Vector3& b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // Expanded form of q * v * conjugate(q); it holds for unit quaternions only.
    Vector3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of qy * qx * qz: pitch from the rotated forward's vertical part.
    float n = x * x + y * y + z * z + w * w;
    if (n < 1e-12f) return {};
    float s = 1.0f / std::sqrt(n);
    float qx = x * s, qy = y * s, qz = z * s, qw = w * s;
    float sinX = 2.0f * (qw * qx - qy * qz);
    float ex, ey, ez;
    // Within about 0.26 degrees of straight up or down, yaw and roll turn about the same axis and
    // can't be told apart. The whole turn goes to yaw: Euler(90, 30, 10) reads back as (90, 20,
    // 0).
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (qx * qz - qw * qy), 1.0f - 2.0f * (qy * qy + qz * qz)) * kRadToDeg * -1.0f;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (qw * qy + qx * qz), 1.0f - 2.0f * (qx * qx + qy * qy)) * kRadToDeg;
        ez = std::atan2(2.0f * (qw * qz + qx * qy), 1.0f - 2.0f * (qx * qx + qz * qz)) * kRadToDeg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

}  // namespace Lumo
