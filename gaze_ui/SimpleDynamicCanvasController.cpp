/*
 * Turns a canvas after the camera each frame by means of the shared follow functions. The eulers
 * field carries the angles from frame to frame; Update adjusts it and Recenter replaces it, so
 * following continues from the recentred angles.
 */
#include "gaze_ui/SimpleDynamicCanvasController.h"

#include "gaze_ui/CanvasFollow.h"
#include "platform/core/Time.h"

namespace Lumo::Player {

void SimpleDynamicCanvasController::Update() {
    SceneObject* camera = cam.Get();
    if (camera == nullptr)
        return;
    const Vector3 cameraEulers = camera->transform.Rotation().EulerAngles();
    const GazeUI::CanvasFollowSettings s{thresholdXRotation, maxYAngleAgainstCam, shouldFollowUpward,
                                         lerpSpeed, invertBehaviour};
    const float pitch = GazeUI::FollowPitch(cameraEulers, invertBehaviour);
    repeatedXAngle = pitch;
    // The limit is applied only when FollowLevel returns false; otherwise curAngleAgainstCam keeps
    // its earlier value.
    if (!GazeUI::FollowLevel(eulers, cameraEulers, pitch, s, Time().deltaTime)) {
        curAngleAgainstCam = GazeUI::DragBeyondLimit(eulers, cameraEulers, s);
    }
    transform().SetLocalEulerAngles(eulers);
}

void SimpleDynamicCanvasController::Recenter() {
    SceneObject* camera = cam.Get();
    if (camera == nullptr)
        return;
    // Takes the yaw alone, so the camera's pitch and roll do not tilt the canvas.
    eulers = {0, camera->transform.Rotation().EulerAngles().y, 0};
    transform().SetLocalEulerAngles(eulers);
}

}  // namespace Lumo::Player
