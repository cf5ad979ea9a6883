/*
 * Holds the angle arithmetic of the canvas following. It keeps no state: callers pass in the
 * angles they own, and yaw differences go through DeltaAngle so that crossing 0 or 360 causes no
 * jump.
 */
#include "gaze_ui/CanvasFollow.h"

#include <algorithm>
#include <cmath>

namespace Lumo::GazeUI {

float DeltaAngle(float from, float to) {
    // From 350 to 10 the remainder is -340, which the next step lifts to 20.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0)
        d += 360.0f;
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

float LerpAngle(float from, float to, float t) {
    return from + DeltaAngle(from, to) * std::clamp(t, 0.0f, 1.0f);
}

float FollowPitch(const Vector3& cameraEulers, bool invertBehaviour) {
    float pitch = cameraEulers.x;
    // A camera angle of 350 becomes -10, a look upward.
    if (pitch >= 180.0f)
        pitch -= 360.0f;
    return invertBehaviour ? -pitch : pitch;
}

bool FollowLevel(Vector3& eulers, const Vector3& cameraEulers, float pitch, const CanvasFollowSettings& s,
                 float elapsed) {
    if (!(pitch < s.thresholdXRotation))
        return false;
    eulers.y = LerpAngle(eulers.y, cameraEulers.y, s.lerpSpeed * elapsed);
    if (s.shouldFollowUpward)
        eulers.x = cameraEulers.x;
    return true;
}

float DragBeyondLimit(Vector3& eulers, const Vector3& cameraEulers, const CanvasFollowSettings& s) {
    const float d = DeltaAngle(eulers.y, cameraEulers.y);
    // With a limit of 30, a difference of 50 leaves 20 and one of -20 leaves 0. The limit must not
    // be negative, as clamp needs ordered bounds.
    const float beyond = d - std::clamp(d, -s.maxYAngleAgainstCam, s.maxYAngleAgainstCam);
    eulers.y += beyond;
    return beyond;
}

}  // namespace Lumo::GazeUI
