// Ray: a half-line in world space, the shape that pointer and gaze input is cast along.
#pragma once

#include "platform/core/Math.h"

namespace Lumo::UI {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  // unit length

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

inline float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Rotations are inverted by the one rule of the math module.
using Lumo::Inverse;

}  // namespace Lumo::UI
