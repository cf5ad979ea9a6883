// ViewProjection: where the eye is and how it projects, taken from a scene camera, for the
// renderers to place world points in clip space and to build view rays.
//
// The scene is left-handed with y up and the camera looks along its +z axis, as the UI
// camera's ScreenPointToRay does; clip space is OpenGL's, so the depth maps near → -1 and
// far → +1 and the clip w is the distance along the view axis.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace Lumo::UI {
class Camera;
}

namespace Lumo::SdlGl {

struct ViewProjection {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 16.0f / 9.0f;
    float nearPlane = 0.3f, farPlane = 1000;

    // The camera's view, or the default one (at the origin, looking along +z) without one.
    static ViewProjection FromCamera(const UI::Camera* camera, float aspect);

    float TanHalfFov() const;
    std::array<float, 4> ToClip(const Vector3& world) const;
    // The world directions to the right, up and forward, scaled so that forward + x·right +
    // y·up points through the point (x, y) of normalized device coordinates.
    void RayBasis(Vector3& right, Vector3& up, Vector3& forward) const;
};

}  // namespace Lumo::SdlGl
