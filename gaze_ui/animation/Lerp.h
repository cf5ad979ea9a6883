// Linear interpolation of the values the UI animations ease: colours, positions and scales.
// The state animators and the scripted animation compositions blend through these, so the
// easing of a colour or a scale is written once.
#pragma once

#include "platform/core/Math.h"

namespace Lumo::UI::Animation {

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}

}  // namespace Lumo::UI::Animation
