/*
 * Converts between screen pixels and world space with a perspective projection whose horizontal
 * extent is the vertical one times the screen's aspect. Cameras add themselves to a shared
 * registry when enabled and leave it when disabled or destroyed; main() searches the entries of
 * the current engine there.
 */
#include "platform/ui/Camera.h"

#include <cmath>
#include <numbers>

#include "platform/scene/Engine.h"
#include "platform/ui/EnabledRegistry.h"
#include "platform/ui/Screen.h"

namespace Lumo::UI {

namespace {
float TanHalfFov(float fovDeg) {
    // Dividing by 360 rather than 180 halves the angle while converting to radians: 60 degrees
    // gives tan(30°), about 0.577.
    return std::tan(fovDeg * std::numbers::pi_v<float> / 360.0f);
}

EnabledRegistry<Camera>& EnabledCameras() {
    static EnabledRegistry<Camera> registry;
    return registry;
}
}  // namespace

Camera::Camera() : sequence_(NextCreationSequence()) {}

Camera::~Camera() {
    EnabledCameras().Remove(this);
}

void Camera::OnEnable() {
    // The number is taken once at construction, so enabling a camera again passes the same one.
    EnabledCameras().Add(this, sequence_);
}

void Camera::OnDisable() {
    EnabledCameras().Remove(this);
}

Camera* Camera::main() {
    Engine* engine = Engine::Current();
    if (!engine)
        return nullptr;
    for (Camera* camera : EnabledCameras().ItemsOf(*engine)) {
        if (camera->tag == "MainCamera" || camera->gameObject().name() == "Main Camera")
            return camera;
    }
    return nullptr;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    // Pixels map to -1..1 across the screen: x = 1440 on a width of 1920 gives 0.5.
    const float ndcX = 2.0f * screenPoint.x / static_cast<float>(Screen::width()) - 1.0f;
    const float ndcY = 2.0f * screenPoint.y / static_cast<float>(Screen::height()) - 1.0f;
    const float t = TanHalfFov(fieldOfView);
    const Vector3 local = Vector3{ndcX * t * aspect(), ndcY * t, 1.0f}.Normalized();
    return {transform().Position(), transform().Rotation().Rotate(local)};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    const Vector3 local = Inverse(transform().Rotation()).Rotate(worldPoint - transform().Position());
    // A point level with the eye has no projection, and dividing by its depth would overflow or
    // give huge values. Behind the eye the negative depth mirrors x and y, so callers need to
    // check z before using them.
    if (std::fabs(local.z) < 1e-6f)
        return {0, 0, local.z};
    const float t = TanHalfFov(fieldOfView);
    const float ndcX = local.x / (local.z * t * aspect());
    const float ndcY = local.y / (local.z * t);
    return {(ndcX + 1) * 0.5f * static_cast<float>(Screen::width()),
            (ndcY + 1) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

}  // namespace Lumo::UI
