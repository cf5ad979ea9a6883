/*
 * Runs the gaze dwell as a routine that outlives the gaze itself. Entering starts the routine, or
 * lets a running one go on; exit and click only set flags that the routine reads on its next
 * frame. It ends when the progress is full, which triggers the button, or when it has drained to
 * zero.
 */
#include "gaze_ui/GazeUIButton.h"

#include <algorithm>

#include "gaze_ui/GazeUISettings.h"
#include "platform/core/Time.h"

float GazeUIButton::GazeProgressClamped() const {
    // A dwell target of zero (or less) is reached at once: the dwell counts as full.
    if (gazeProgressTime <= 0)
        return gazeProgress >= gazeProgressTime && dwellResolved_ ? 1.0f : 0.0f;
    // Before the first dwell both values are zero, which would read as full; dwellResolved_ makes
    // the branch above answer 0 then.
    return gazeProgress / gazeProgressTime;
}

void GazeUIButton::OnPointerEnter(Lumo::UI::PointerEventData&) {
    GazeEnter();
}
void GazeUIButton::OnPointerExit(Lumo::UI::PointerEventData&) {
    GazeExit();
}
void GazeUIButton::OnPointerClick(Lumo::UI::PointerEventData&) {
    GazeClick();
}

void GazeUIButton::GazeEnter() {
    isGazing = true;
    // A re-entry while the progress still drains continues the same dwell.
    if (!dwellRoutine_.IsRunning())
        dwellRoutine_ = StartRoutine(Dwell());
    OnStartGaze.Raise();
}

void GazeUIButton::GazeExit() {
    isGazing = false;
    // A fired dwell no longer updates the bar, so it is emptied here; an unfinished one drains it
    // frame by frame.
    if (didTrigger)
        SetBarFill(0);
    didTrigger = false;
    OnEndGaze.Raise();
}

void GazeUIButton::GazeClick() {
    didClickBeforeTrigger = true;
}

void GazeUIButton::TriggerGaze() {
    didTrigger = true;
    OnTriggerGaze.Raise();
}

void GazeUIButton::OnDisable() {
    // The engine has already ended the dwell with the component; only the handle and the bar
    // are left to reset.
    dwellRoutine_ = {};
    SetBarFill(0);
}

void GazeUIButton::SetBarFill(float fill) {
    if (Lumo::UI::Image* bar = progressBar.Get())
        bar->fillAmount = fill;
}

Lumo::Routine GazeUIButton::Dwell() {
    gazeProgress = 0;
    SetBarFill(0);
    // Timings are fixed for the whole dwell, so changed settings take effect from the next one.
    gazeProgressTime =
        overrideGazeProgressTime ? CustomGazeProgressTime : GazeUISettings::Current().gazeProgressTime;
    gazeGainFocusSpeed =
        overrideGazeGainFocusSpeed ? CustomGazeGainFocusSpeed : GazeUISettings::Current().gazeGainFocusSpeed;
    gazeLoseFocusSpeed =
        overrideGazeLoseFocusSpeed ? CustomGazeLoseFocusSpeed : GazeUISettings::Current().gazeLoseFocusSpeed;
    dwellResolved_ = true;
    // The test comes last because progress starts at 0. With target 1, gain 1 and loss 2, a 0.25 s
    // frame adds 0.25 while gazing; the same frame after an exit takes 0.5, which clamps to 0 and
    // ends the dwell.
    do {
        co_await Lumo::EndOfFrame();
        const float elapsed = Lumo::Time().deltaTime;
        if (didClickBeforeTrigger) {
            gazeProgress = gazeProgressTime;
        } else if (isGazing) {
            gazeProgress += gazeGainFocusSpeed * elapsed;
        } else {
            gazeProgress -= gazeLoseFocusSpeed * elapsed;
        }
        gazeProgress = std::clamp(gazeProgress, 0.0f, std::max(gazeProgressTime, 0.0f));
        SetBarFill(GazeProgressClamped());
    } while (0 < gazeProgress && gazeProgress < gazeProgressTime);
    if (gazeProgress >= gazeProgressTime) {
        co_await Lumo::EndOfFrame();
        co_await Lumo::EndOfFrame();
        TriggerGaze();
    }
    dwellRoutine_ = {};
    didClickBeforeTrigger = false;
}
