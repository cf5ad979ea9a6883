/*
 * Adds up one frame's yaw and pitch in degrees from pointer motion and held arrow keys, then
 * writes them to the camera's local rotation in one step. The view keeps no state between frames
 * but the camera's own angles.
 */
#include "platform/backends/sdl_gl/ViewControl.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputState.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::SdlGl {

namespace {

// Euler angles come back in [0, 360); pitch is clamped around the horizon, so it is wanted
// in [-180, 180).
float Signed(float degrees) {
    // Shifting by 180 before the remainder moves the wrap away from the horizon: 350 becomes 530,
    // then 170, then -10.
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0)
        d += 360.0f;
    return d - 180.0f;
}

}  // namespace

bool ViewControl::Apply(SceneObject& camera, Vector2 look, bool grab, const InputState& input,
                        float seconds) const {
    float yawTurn = 0, pitchTurn = 0;
    // Positive pitch looks down, positive yaw turns to the right.
    const float s = settings_.mouseSensitivity;
    // At the default 0.15, dragging 10 pixels to the right turns the yaw by -1.5°.
    if (grab) {
        yawTurn -= look.x * s;
        pitchTurn += look.y * s;
    } else {
        yawTurn += look.x * s;
        pitchTurn -= look.y * s;
    }
    // A negative frame time counts as zero, so keys cannot turn the view backwards.
    const float step = settings_.keyTurnSpeed * std::max(0.0f, seconds);
    if (input.KeyHeld(Key::LeftArrow))
        yawTurn -= step;
    if (input.KeyHeld(Key::RightArrow))
        yawTurn += step;
    if (input.KeyHeld(Key::UpArrow))
        pitchTurn -= step;
    if (input.KeyHeld(Key::DownArrow))
        pitchTurn += step;
    if (yawTurn == 0 && pitchTurn == 0)
        return false;

    const Vector3 euler = camera.transform.localEulerAngles();
    // Staying below 90° keeps the pitch off the pole, where yaw and roll become indistinguishable.
    const float limit = std::clamp(settings_.pitchLimit, 0.0f, 89.9f);
    const float pitch = std::clamp(Signed(euler.x) + pitchTurn, -limit, limit);
    const float yaw = std::fmod(euler.y + yawTurn, 360.0f);
    camera.transform.SetLocalEulerAngles({pitch, yaw < 0 ? yaw + 360.0f : yaw, euler.z});
    return true;
}

}  // namespace Lumo::SdlGl
