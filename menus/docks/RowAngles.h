// The angle rules the button rows share: yaw about the up axis, angle wrapping, turning a
// vector and facing a direction. Angles are in degrees.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::Player::RowAngles {

// The local Euler y angle of the object's transform, 0 … 360.
float Yaw(const SceneObject& object);
// The angle brought into -180 … 180 by whole turns, however far outside it lies; 0 for a value
// that is not finite.
float Wrap180(float degrees);
// The angle brought into -180 … 180 by at most one addition or subtraction of 360, as a
// difference of two yaws in 0 … 360 needs.
float WrapOnce(float degrees);
// The vector rotated by `degrees` about the up axis.
Vector3 Turn(const Vector3& v, float degrees);
// The rotation whose forward axis points along `direction` (identity for a zero vector).
Quaternion LookRotation(const Vector3& direction);
// The local rotation that gives the object the world rotation `world`.
void SetWorldRotation(SceneObject& object, const Quaternion& world);
// -1, 0 or 1.
int Sign(float value);

}  // namespace Lumo::Player::RowAngles
