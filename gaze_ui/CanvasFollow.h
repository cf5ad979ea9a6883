// The head-following rule the dynamic canvases share: while the viewer looks level or up the
// canvas turns smoothly towards the head's yaw; while the viewer looks down it stays, and is
// dragged along only by the part of a head turn beyond maxYAngleAgainstCam.
#pragma once

#include "platform/core/Math.h"

namespace Lumo::GazeUI {

// Signed smallest difference from `from` to `to`, in degrees (-180, 180].
float DeltaAngle(float from, float to);
// Interpolates between two angles the shorter way round; t is clamped to 0..1.
float LerpAngle(float from, float to, float t);

struct CanvasFollowSettings {
    float thresholdXRotation;
    float maxYAngleAgainstCam;
    bool shouldFollowUpward;
    float lerpSpeed;
    bool invertBehaviour;
};

// The head pitch as the rule reads it: -180..180, positive looking down, negated when inverted.
float FollowPitch(const Vector3& cameraEulers, bool invertBehaviour);

// Moves `eulers` one frame towards the camera while the viewer looks level or up (pitch below
// the threshold); answers whether it did.
bool FollowLevel(Vector3& eulers, const Vector3& cameraEulers, float pitch, const CanvasFollowSettings& s,
                 float elapsed);

// Drags `eulers` by the part of the yaw difference beyond maxYAngleAgainstCam; answers that part.
float DragBeyondLimit(Vector3& eulers, const Vector3& cameraEulers, const CanvasFollowSettings& s);

}  // namespace Lumo::GazeUI
