/*
 * Mirrors a button's dwell on a slider and progress image, then settles on the stored on/off
 * state. StartGaze launches a routine that polls the button each frame; Toggle flips isOn
 * separately, and the routine picks the new value up when it ends.
 */
#include "gaze_ui/GazeUIToggle.h"

namespace Lumo::UI {

void GazeUIToggle::Start() {
    if (!gazeUIButton)
        gazeUIButton = Ref<GazeUIButton>(GetComponent<GazeUIButton>());
    if (!RaycastTargetImage)
        RaycastTargetImage = Ref<Image>(GetComponent<Image>());
    // With neither image set, both references end up on the same Image component.
    if (!ProgressiveGraphicsTarget)
        ProgressiveGraphicsTarget = Ref<Image>(GetComponent<Image>());
}

void GazeUIToggle::ShowProgress(float p) {
    ToggleProgress = p;
    if (Image* image = ProgressiveGraphicsTarget.Get())
        image->fillAmount = p;
    if (RectTransform* point = TogglePoint.Get()) {
        point->anchoredPosition = {OffLocation.x + (OnLocation.x - OffLocation.x) * p,
                                   OffLocation.y + (OnLocation.y - OffLocation.y) * p};
    }
}

void GazeUIToggle::SetGraphicsFromState() {
    ToggleProgress = isOn ? 1.0f : 0.0f;
    if (Image* image = ProgressiveGraphicsTarget.Get())
        image->fillAmount = ToggleProgress;
    if (RectTransform* point = TogglePoint.Get())
        point->anchoredPosition = isOn ? OnLocation : OffLocation;
}

void GazeUIToggle::StartGaze() {
    if (!followRoutine_.IsRunning())
        followRoutine_ = StartRoutine(Follow());
}

Routine GazeUIToggle::Follow() {
    while (true) {
        co_await EndOfFrame();
        GazeUIButton* button = gazeUIButton.Get();
        if (button == nullptr)
            break;
        const float fraction = button->GazeProgressClamped();
        // An on toggle runs backwards: a dwell fraction of 0.25 shows 0.75.
        ShowProgress(isOn ? 1.0f - fraction : fraction);
        if (!(fraction > 0) || button->DidTrigger())
            break;
    }
    // Needed after a drained dwell and a fired one alike. Once Toggle has turned isOn true, a full
    // fraction shows 1 - 1 = 0, and this puts it right before the next wait.
    SetGraphicsFromState();
    followRoutine_ = {};
}

void GazeUIToggle::Toggle() {
    isOn = !isOn;
    if (!shouldDelayButtonActivationOnToggle)
        return;
    if (Image* image = RaycastTargetImage.Get())
        image->raycastTarget = false;
    // With the ray flag off the pointer cannot hit this image until the delay ends.
    Invoke("ReactivateRaycastTarget", ButtonDelayActivationTime, [this] {
        if (Image* image = RaycastTargetImage.Get())
            image->raycastTarget = true;
    });
}

}  // namespace Lumo::UI
