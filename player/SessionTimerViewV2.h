// SessionTimerViewV2: the session timer display with notices. A session start shows a notice
// with the session length that fades in and out; nothing else shows until the time left falls
// below lowTimeLeftThreshold, which shows a low-time notice and from then on the time left;
// below criticallyLowTimeLeftThreshold the time text turns to the critical colour and
// flickers. At the end the take-off-the-headset animation shows until the next start.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "player/ISessionTimerView.h"
#include "player/SessionTimerEffects.h"

namespace Lumo::UI {
class CanvasGroup;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Player::SessionTimer {

class SessionTimerViewV2 : public Component, public ISessionTimerView {
public:
    Ref<SceneObject> removeHeadsetAnimation;
    Ref<UI::Text> timeLeftTextDisplay;
    Color normalTextColor = Color::White();
    Color criticallyLowTimeLeftTextColor = Color::Red();
    Ref<UI::CanvasGroup> timerStartedTextGroup;
    Ref<UI::Text> timerStartedTimeDisplayText;
    float timerStartedTextIsSeenDuration = 3;
    float timerStartedTextFadeDuration = 0.5f;
    float lowTimeLeftThreshold = 120;
    Ref<UI::CanvasGroup> lowTimeLeftTextGroup;
    float lowTimeLeftTextIsSeenDuration = 3;
    float lowTimeLeftTextFadeDuration = 0.5f;
    float criticallyLowTimeLeftThreshold = 30;
    Ref<UI::CanvasGroup> flickerGroup;
    bool shouldHaveSmoothFlickering = true;
    float flickeringPeriod = 0.5f;
    bool onFlickerEndShouldFlickerBackInstantly = false;
    float onFlickerEndFlickerBackToNormalSpeedModifier = 3;

    void StartTimer(float timeInSeconds) override;
    void DisplayTimeLeft(float timeLeft) override;
    void EndTimer() override;

    bool IsInLowTimeLeftState() const { return _isInLowTimeLeftState; }
    bool IsInCriticallyLowTimeState() const { return _isInCriticallyLowTimeState; }

private:
    void SetDisplayActive(bool active);
    void EnterCriticalState();
    Routine StartNotice(float timeInSeconds);
    Routine LowTimeNotice();

    bool _isInCriticallyLowTimeState = false;
    bool _isInLowTimeLeftState = false;
    bool _lastDesiredActiveState = false;
    RoutineHandle startNotice_;
    RoutineHandle lowNotice_;
    Flicker flicker_;
};

}  // namespace Lumo::Player::SessionTimer
