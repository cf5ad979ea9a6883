/*
 * Copies a camera's pose and lens into plain values, then projects points or builds view rays from
 * them. FromCamera replaces unusable aspect and plane values, which the later divisions rely on.
 */
#include "platform/backends/sdl_gl/ViewProjection.h"

#include <cmath>
#include <numbers>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Ray.h"

namespace Lumo::SdlGl {

ViewProjection ViewProjection::FromCamera(const UI::Camera* camera, float aspect) {
    ViewProjection view;
    view.aspect = aspect > 0 ? aspect : 1;
    if (!camera)
        return view;
    view.position = camera->gameObject().transform.Position();
    view.rotation = camera->gameObject().transform.Rotation();
    view.fieldOfView = camera->fieldOfView;
    view.nearPlane = camera->nearClipPlane > 0 ? camera->nearClipPlane : 0.01f;
    // The far plane always ends up beyond the near one, so f - n in ToClip is not zero.
    view.farPlane = camera->farClipPlane > view.nearPlane ? camera->farClipPlane : view.nearPlane + 1000;
    return view;
}

float ViewProjection::TanHalfFov() const {
    // Limited to 1–179°, because the tangent grows without bound towards 180°. For 60° the result
    // is tan 30°, about 0.577.
    const float fov = fieldOfView > 1 ? (fieldOfView < 179 ? fieldOfView : 179) : 1;
    return std::tan(fov * std::numbers::pi_v<float> / 360.0f);
}

std::array<float, 4> ViewProjection::ToClip(const Vector3& world) const {
    const Vector3 local = UI::Inverse(rotation).Rotate(world - position);
    const float t = TanHalfFov();
    const float n = nearPlane, f = farPlane;
    // At local.z = n the third term is -n and at f it is f; divided by w they give -1 and 1.
    return {local.x / (t * aspect), local.y / t, (local.z * (f + n) - 2 * f * n) / (f - n), local.z};
}

void ViewProjection::RayBasis(Vector3& right, Vector3& up, Vector3& forward) const {
    const float t = TanHalfFov();
    right = rotation.Rotate({t * aspect, 0, 0});
    up = rotation.Rotate({0, t, 0});
    forward = rotation.Rotate({0, 0, 1});
}

}  // namespace Lumo::SdlGl
