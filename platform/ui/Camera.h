// Camera: the eye a scene is seen through; turns screen points into rays into the scene.
//
// A perspective camera at its object's world position, looking along its forward (+z) axis,
// with a vertical field of view and the aspect of the Screen. Camera::main() is the first
// active camera whose object is named "Main Camera" or whose tag is "MainCamera"; the gaze
// module and world-space canvases without a camera of their own use it. It chooses among the
// enabled cameras only, which the cameras keep listed themselves as they are enabled, disabled
// and freed, so it costs the number of cameras, not the number of objects; tag and name are
// read at each call, so renaming or retagging takes effect at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Ray.h"

namespace Lumo::UI {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    std::string tag;

    Camera();
    ~Camera() override;

    static Camera* main();

    void OnEnable() final;
    void OnDisable() final;

    float aspect() const;
    // A screen point in pixels (origin bottom-left) to the ray from the eye through it.
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // A world point to screen pixels; z is the depth along the view axis (negative behind).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;

private:
    std::uint64_t sequence_;
};

}  // namespace Lumo::UI
