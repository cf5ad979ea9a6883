// SessionTimerView: the plain session timer display. It shows the time left as mm:ss and,
// below lowTimeLeftThreshold, turns the text to the warning colour and flickers flickerGroup.
// The display objects are switched on with the first step of the countdown.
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

class SessionTimerView : public Component, public ISessionTimerView {
public:
    Ref<SceneObject> removeHeadsetAnimation;  // not used by this view
    Ref<UI::Text> timeLeftTextDisplay;
    Color normalTextColor = Color::White();
    Color lowTimeLeftTextColor = Color::Red();
    float lowTimeLeftThreshold = 60;
    Ref<UI::CanvasGroup> flickerGroup;
    float flickeringPeriod = 0.5f;
    bool shouldFlickerBackInstantly = false;
    float flickerBackToNormalSpeedModifier = 3;

    void StartTimer(float) override {}
    void DisplayTimeLeft(float timeLeft) override;
    void EndTimer() override {}

    bool IsInLowTimeState() const { return _isInLowTimeState; }

private:
    void SetDisplayActive(bool active);

    bool _isInLowTimeState = true;
    bool _lastDesiredActiveState = false;
    Flicker flicker_;
};

}  // namespace Lumo::Player::SessionTimer
