// ISessionTimerView: what a session timer's display is told by its controller. The controller
// (SessionTimerController) finds the view on its own scene object; a view shows the session
// length when a session starts, the time left on each step of the countdown, and the end.
// All times are seconds.
#pragma once

namespace Lumo::Player::SessionTimer {

class ISessionTimerView {
public:
    virtual ~ISessionTimerView() = default;
    virtual void StartTimer(float timeInSeconds) = 0;
    virtual void DisplayTimeLeft(float timeLeft) = 0;
    virtual void EndTimer() = 0;
};

}  // namespace Lumo::Player::SessionTimer
