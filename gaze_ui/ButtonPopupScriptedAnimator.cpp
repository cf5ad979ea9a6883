/*
 * Runs the opening as a routine that takes one step at the end of each frame, while the glow, end
 * and close animations share a routine that only clears their flag. Each start sets its playing
 * flag before it starts the routine, because the routine is what clears it; the reverse order
 * could leave the flag set for good.
 */
#include "gaze_ui/ButtonPopupScriptedAnimator.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace Lumo::Player {

// Stopping first keeps two openings from scaling the same content.
void ButtonPopupScriptedAnimator::StartOpenAnimation() {
    StopOpenAnimation();
    isOpenAnimationPlaying_ = true;
    openRoutine_ = StartRoutine(Open());
}

// The content keeps the scale it had reached, and a label not yet shown stays hidden.
void ButtonPopupScriptedAnimator::StopOpenAnimation() {
    openRoutine_.Stop();
    openRoutine_ = {};
    isOpenAnimationPlaying_ = false;
}

Routine ButtonPopupScriptedAnimator::Open() {
    if (SceneObject* content = ContentParent.Get()) {
        content->SetActive(true);
        content->transform.localScale = {0, 0, 0};
    }
    if (SceneObject* label = labelObject.Get())
        label->SetActive(false);
    bool labelShown = false;
    float time = 0;
    while (true) {
        co_await EndOfFrame();
        time += Time().deltaTime;
        // A duration of zero or less gives full size at the first step and avoids the division.
        const float s = openAnimationDuration > 0 ? std::min(time / openAnimationDuration, 1.0f) : 1.0f;
        if (SceneObject* content = ContentParent.Get())
            content->transform.localScale = {s, s, s};
        // With a duration of 0.4 the label appears in the first frame after 0.2 seconds;
        // `labelShown` keeps later frames from activating it again.
        if (!labelShown && s > 0.5f) {
            labelShown = true;
            if (SceneObject* label = labelObject.Get())
                label->SetActive(true);
        }
        if (time > openAnimationDuration)
            break;
    }
    openRoutine_ = {};
    isOpenAnimationPlaying_ = false;
}

Routine ButtonPopupScriptedAnimator::EndAtOnce(bool& playing) {
    playing = false;
    co_return;
}

void ButtonPopupScriptedAnimator::StartGlowAnimation() {
    isGlowAnimationPlaying_ = true;
    glowRoutine_ = StartRoutine(EndAtOnce(isGlowAnimationPlaying_));
}
void ButtonPopupScriptedAnimator::StopGlowAnimation() {
    glowRoutine_.Stop();
    isGlowAnimationPlaying_ = false;
}
void ButtonPopupScriptedAnimator::StartEndAnimation() {
    isEndAnimationPlaying_ = true;
    endRoutine_ = StartRoutine(EndAtOnce(isEndAnimationPlaying_));
}
void ButtonPopupScriptedAnimator::StopEndAnimation() {
    endRoutine_.Stop();
    isEndAnimationPlaying_ = false;
}
void ButtonPopupScriptedAnimator::StartCloseAnimation() {
    isCloseAnimationPlaying_ = true;
    closeRoutine_ = StartRoutine(EndAtOnce(isCloseAnimationPlaying_));
}
void ButtonPopupScriptedAnimator::StopCloseAnimation() {
    closeRoutine_.Stop();
    isCloseAnimationPlaying_ = false;
}

}  // namespace Lumo::Player
