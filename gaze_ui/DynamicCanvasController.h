// DynamicCanvasController: keeps a menu canvas in front of the viewer. While the viewer looks
// level or up the canvas turns with the head and the main buttons panel is hidden; while the
// viewer looks down (at the menu) the canvas holds still while the panel is up, and otherwise
// follows only head turns beyond maxYAngleAgainstCam.
#pragma once

#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIPanel.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

class DynamicCanvasController : public Lumo::Component {
public:
    Lumo::Ref<Lumo::SceneObject> cam;
    Lumo::Ref<GazeUIPanel> mainButtonsPanel;
    Lumo::Ref<GazeUIPanel> experiencesButtonsPanel;
    // Carried for the scene; nothing here reads it (nor menuButtonReenableTime).
    Lumo::Ref<GazeUIButton> menuButton;
    Lumo::Ref<Lumo::SceneObject> bookNowConfirmationTransform;
    float thresholdXRotation = 5.0f;
    float maxYAngleAgainstCam = 30.0f;
    bool shouldFollowUpward = true;
    float curAngleAgainstCam = 0;
    float lerpSpeed = 5.0f;
    float menuButtonReenableTime = 1.0f;
    bool invertBehaviour = false;
    Lumo::Event<> onPanelHidden;
    Lumo::Vector3 eulers;
    float repeatedXAngle = 0;

    void HidePanel();
    void HideConfirmation();

    void Update() override;
};
