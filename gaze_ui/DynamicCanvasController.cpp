/*
 * Turns the canvas with the viewer's head in each update and closes its panels when the viewer
 * looks level or up. The orientation is kept in `eulers`, which the follow functions change in
 * place and which is then written to the transform.
 */
#include "gaze_ui/DynamicCanvasController.h"

#include "gaze_ui/CanvasFollow.h"
#include "platform/core/Time.h"

void DynamicCanvasController::Update() {
    Lumo::SceneObject* camera = cam.Get();
    if (camera == nullptr)
        return;
    const Lumo::Vector3 cameraEulers = camera->transform.Rotation().EulerAngles();
    const Lumo::GazeUI::CanvasFollowSettings s{thresholdXRotation, maxYAngleAgainstCam, shouldFollowUpward,
                                               lerpSpeed, invertBehaviour};
    const float pitch = Lumo::GazeUI::FollowPitch(cameraEulers, invertBehaviour);
    repeatedXAngle = pitch;
    GazeUIPanel* panel = mainButtonsPanel.Get();
    if (Lumo::GazeUI::FollowLevel(eulers, cameraEulers, pitch, s, Lumo::Time().deltaTime)) {
        transform().SetLocalEulerAngles(eulers);
        // Repeats every such frame until the panel's deactivation has happened.
        if (panel != nullptr && panel->isPanelActive)
            HidePanel();
        return;
    }
    // While the viewer looks down at an active panel the canvas stands still, even past the yaw
    // limit; once the panel is inactive, the whole excess is made up in one frame.
    if (panel != nullptr && panel->isPanelActive)
        return;
    curAngleAgainstCam = Lumo::GazeUI::DragBeyondLimit(eulers, cameraEulers, s);
    transform().SetLocalEulerAngles(eulers);
}

// The event is raised last, so its listeners run after both panels and the confirmation have been
// told to close.
void DynamicCanvasController::HidePanel() {
    if (GazeUIPanel* panel = mainButtonsPanel.Get())
        panel->DeactivatePanel();
    if (GazeUIPanel* panel = experiencesButtonsPanel.Get())
        panel->DeactivatePanel();
    HideConfirmation();
    onPanelHidden.Raise();
}

void DynamicCanvasController::HideConfirmation() {
    if (Lumo::SceneObject* confirmation = bookNowConfirmationTransform.Get())
        confirmation->SetActive(false);
}
