// Small value types for positions, rotations and colours, with the few operations the
// scene and the player need. Rotations follow a left-handed, y-up frame: yaw turns about +y.
#pragma once

#include <cmath>

namespace Lumo {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    template <class V>
    void Visit(V&& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }

    bool operator==(const Vector3&) const = default;
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 0;

    template <class V>
    void Visit(V&& v) {
        v("x", x);
        v("y", y);
        v("z", z);
        v("w", w);
    }

    bool operator==(const Quaternion&) const = default;

    static Quaternion Identity() { return {0, 0, 0, 1}; }

    // Rotation from Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    Quaternion operator*(const Quaternion& o) const;
    Vector3 Rotate(const Vector3& v) const;
    // Euler angles in degrees, each in [0, 360), the inverse of Euler().
    Vector3 EulerAngles() const;
};

// The inverse rotation; for a unit quaternion its conjugate. A zero quaternion gives the identity.
inline Quaternion Inverse(const Quaternion& q) {
    const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (norm <= 0)
        return Quaternion::Identity();
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;

    static Color Black() { return {0, 0, 0, 1}; }
    static Color White() { return {1, 1, 1, 1}; }
    static Color Red() { return {1, 0, 0, 1}; }
    static Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace Lumo
