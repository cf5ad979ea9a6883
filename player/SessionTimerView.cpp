/*
 * Turns each reported time into text, and starts or ends the warning when the time crosses
 * lowTimeLeftThreshold. _isInLowTimeState remembers the side of the threshold, so colour and
 * flicker change once per crossing while the text is rewritten on each call.
 */
#include "player/SessionTimerView.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Lumo::Player::SessionTimer {

void SessionTimerView::SetDisplayActive(bool active) {
    if (active == _lastDesiredActiveState) return;
    if (flickerGroup) SetObjectActive(&flickerGroup->gameObject(), active);
    if (timeLeftTextDisplay) SetObjectActive(&timeLeftTextDisplay->gameObject(), active);
    _lastDesiredActiveState = active;
}

void SessionTimerView::DisplayTimeLeft(float timeLeft) {
    SetDisplayActive(true);
    if (timeLeft < lowTimeLeftThreshold && !_isInLowTimeState) {
        _isInLowTimeState = true;
        if (timeLeftTextDisplay) timeLeftTextDisplay->color = lowTimeLeftTextColor;
        // Every start flickers with the same period.
        flicker_.Start(*this, flickerGroup,
                       {.period = flickeringPeriod,
                        .smooth = true,
                        .backInstantly = shouldFlickerBackInstantly,
                        .backSpeedModifier = flickerBackToNormalSpeedModifier});
    } else if (timeLeft >= lowTimeLeftThreshold && _isInLowTimeState) {
        // Exactly the threshold counts as normal: with 60, 59.9 warns and 60 does not. The flag
        // starts true, so a first time at or above the threshold also sets the normal colour.
        _isInLowTimeState = false;
        if (timeLeftTextDisplay) timeLeftTextDisplay->color = normalTextColor;
        flicker_.RequestStop();
    }
    if (timeLeftTextDisplay) timeLeftTextDisplay->text = FormatTimeLeft(timeLeft);
}

}  // namespace Lumo::Player::SessionTimer
