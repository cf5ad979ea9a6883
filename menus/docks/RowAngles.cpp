/*
 * Computes yaw differences, turned vectors and rotations for rows of buttons; the functions keep
 * no state, and only SetWorldRotation writes to an object.
 */
#include "menus/docks/RowAngles.h"

#include <algorithm>
#include <cmath>

namespace Lumo::Player::RowAngles {

float Yaw(const SceneObject& object) {
    return object.transform.localEulerAngles().y;
}

float Wrap180(float degrees) {
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 900 gives
    // 180, -190 gives 170.
    float r = std::fmod(degrees, 360.0f);
    if (r > 180)
        r -= 360;
    else if (r < -180)
        r += 360;
    return r;
}

float WrapOnce(float degrees) {
    if (degrees > 180)
        return degrees - 360;
    if (degrees < -180)
        return degrees + 360;
    return degrees;
}

Vector3 Turn(const Vector3& v, float degrees) {
    return Quaternion::Euler(0, degrees, 0).Rotate(v);
}

Quaternion LookRotation(const Vector3& direction) {
    const float length = direction.Magnitude();
    // Written as a negation so that a NaN length also yields the identity.
    if (!(length > 1e-6f))
        return Quaternion::Identity();
    constexpr float kDegrees = 57.29577951308232f;
    const float yaw = std::atan2(direction.x, direction.z) * kDegrees;
    const float pitch = -std::asin(std::clamp(direction.y / length, -1.0f, 1.0f)) * kDegrees;
    return Quaternion::Euler(pitch, yaw, 0);
}

void SetWorldRotation(SceneObject& object, const Quaternion& world) {
    Quaternion parent = Quaternion::Identity();
    if (const SceneObject* p = object.parent())
        parent = p->transform.Rotation();
    // The conjugate equals the inverse only for a unit quaternion, so the parent's rotation must
    // be normalized.
    const Quaternion inverse{-parent.x, -parent.y, -parent.z, parent.w};
    object.transform.localRotation = inverse * world;
}

int Sign(float value) {
    return (value > 0) - (value < 0);
}

}  // namespace Lumo::Player::RowAngles
