// GazeUIToggle: an on/off switch worked by a gaze button beside it. While the button dwells the
// slider and the progress image follow the dwell towards the other side; when the button fires
// the toggle flips and snaps to its new side, and it ignores the gaze for a while so that the
// still-resting gaze cannot flip it straight back.
#pragma once

#include "gaze_ui/GazeUIButton.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {

class GazeUIToggle : public Component {
public:
    // Its ray flag is switched off for ButtonDelayActivationTime after a toggle.
    Ref<Image> RaycastTargetImage;
    Ref<GazeUIButton> gazeUIButton;
    bool isOn = false;
    bool shouldDelayButtonActivationOnToggle = true;
    float ButtonDelayActivationTime = 2.0f;
    // Carried for the scene; toggling does not raise them.
    Event<> OnToggledOn;
    Event<> OnToggledOff;
    Ref<Image> ProgressiveGraphicsTarget;
    Ref<RectTransform> TogglePoint;
    Vector2 OffLocation;
    Vector2 OnLocation;
    float ToggleProgress = 0;

    // Bound to the button's OnStartGaze, OnEndGaze and OnTriggerGaze.
    void StartGaze();
    void EndGaze() {}
    void Toggle();
    bool IsFollowing() const { return followRoutine_.IsRunning(); }

    void Start() override;
    void OnEnable() override { SetGraphicsFromState(); }

private:
    void SetGraphicsFromState();
    void ShowProgress(float p);
    Routine Follow();

    RoutineHandle followRoutine_;
};

}  // namespace Lumo::UI
