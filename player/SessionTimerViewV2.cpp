/*
 * Moves the display through a start notice, a low-time stage and a critical stage. StartTimer
 * resets what the last session left and plays the start notice; DisplayTimeLeft then picks the
 * stage from the time left, and the two stage flags make each entry action run once. The two
 * notices and the flicker run as separate routines, so each is stopped through its own handle.
 * EndTimer shows the headset animation, which StartTimer hides.
 */
#include "player/SessionTimerViewV2.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Lumo::Player::SessionTimer {

void SessionTimerViewV2::SetDisplayActive(bool active) {
    if (active == _lastDesiredActiveState) return;
    if (flickerGroup) SetObjectActive(&flickerGroup->gameObject(), active);
    if (timeLeftTextDisplay) SetObjectActive(&timeLeftTextDisplay->gameObject(), active);
    _lastDesiredActiveState = active;
}

void SessionTimerViewV2::StartTimer(float timeInSeconds) {
    startNotice_.Stop();
    // A new session starts clean: no notice or flicker of the last one goes on, the group is
    // fully visible again and the text has its normal colour for the next low-time state.
    lowNotice_.Stop();
    flicker_.StopNow();
    // A notice stopped midway does not reach the end of FadeNotice, so its group may be half faded
    // with its object still on; both are reset here.
    if (lowTimeLeftTextGroup) {
        lowTimeLeftTextGroup->alpha = 0;
        SetObjectActive(&lowTimeLeftTextGroup->gameObject(), false);
    }
    if (timeLeftTextDisplay) timeLeftTextDisplay->color = normalTextColor;
    _isInLowTimeLeftState = false;
    _isInCriticallyLowTimeState = false;
    SetObjectActive(removeHeadsetAnimation.Get(), false);
    SetDisplayActive(false);
    // The start group needs no reset above, because FadeNotice sets its opacity to 0 before
    // showing it.
    startNotice_ = StartRoutine(StartNotice(timeInSeconds));
}

Routine SessionTimerViewV2::StartNotice(float timeInSeconds) {
    if (timerStartedTimeDisplayText) {
        timerStartedTimeDisplayText->text = FormatTimeLeft(timeInSeconds);
        SetObjectActive(&timerStartedTimeDisplayText->gameObject(), true);
    }
    co_await FadeNotice(timerStartedTextGroup,
                        {.fade = timerStartedTextFadeDuration, .seen = timerStartedTextIsSeenDuration});
}

Routine SessionTimerViewV2::LowTimeNotice() {
    SetDisplayActive(true);
    co_await FadeNotice(lowTimeLeftTextGroup,
                        {.fade = lowTimeLeftTextFadeDuration, .seen = lowTimeLeftTextIsSeenDuration});
}

void SessionTimerViewV2::EnterCriticalState() {
    _isInCriticallyLowTimeState = true;
    // A session shorter than the low-time threshold's notice never switched the time on.
    SetDisplayActive(true);
    if (timeLeftTextDisplay) timeLeftTextDisplay->color = criticallyLowTimeLeftTextColor;
    flicker_.Start(*this, flickerGroup,
                   {.period = flickeringPeriod,
                    .smooth = shouldHaveSmoothFlickering,
                    .backInstantly = onFlickerEndShouldFlickerBackInstantly,
                    .backSpeedModifier = onFlickerEndFlickerBackToNormalSpeedModifier});
}

void SessionTimerViewV2::DisplayTimeLeft(float timeLeft) {
    // The critical limit is tested first, since such a time is normally below the low limit too.
    // With the defaults 120 and 30, 150 s writes nothing, 100 s is low and 20 s is critical.
    if (timeLeft < criticallyLowTimeLeftThreshold) {
        if (!_isInCriticallyLowTimeState) EnterCriticalState();
        // Cleared so that a time rising back above the critical limit, say from 20 s to 45 s,
        // enters the low stage anew and plays its notice again.
        _isInLowTimeLeftState = false;
    } else if (timeLeft < lowTimeLeftThreshold) {
        if (_isInCriticallyLowTimeState) {
            _isInCriticallyLowTimeState = false;
            if (timeLeftTextDisplay) timeLeftTextDisplay->color = normalTextColor;
            flicker_.RequestStop();
        }
        if (!_isInLowTimeLeftState) {
            _isInLowTimeLeftState = true;
            lowNotice_.Stop();
            lowNotice_ = StartRoutine(LowTimeNotice());
        }
    } else {
        return;
    }
    if (timeLeftTextDisplay) timeLeftTextDisplay->text = FormatTimeLeft(timeLeft);
}

void SessionTimerViewV2::EndTimer() { SetObjectActive(removeHeadsetAnimation.Get(), true); }

}  // namespace Lumo::Player::SessionTimer
