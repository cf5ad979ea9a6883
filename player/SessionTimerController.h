// SessionTimerController: counts a viewing session down from its configured length, can be
// paused and resumed, and raises onCountdownOver when the time has run out. The length comes
// from a small text file (one number of seconds, read in the C locale) or, without a usable
// file, from defaultTimeInSeconds. The view on the same object (an ISessionTimerView) is told
// of the start, of every quarter-second step and of the end.
//
// The countdown steps every 0.25 s of game time and takes off the time that really went by
// in each step, so a frame rate that does not divide a quarter second (90 Hz) does not make
// the session longer; the last quarter second is counted frame by frame.
#pragma once

#include <string>

#include "delivery/ReadFileFromRelativePath.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Lumo::Player::SessionTimer {

class ISessionTimerView;

class SessionTimerController : public Component {
public:
    // Seconds between two steps of the countdown.
    static constexpr float kStep = 0.25f;

    float defaultTimeInSeconds = 600;
    Event<> onCountdownOver;
    std::string CustomTimerTimeFileRelativePath;
    Cache::PathIsRelativeTo pathIsRelativeTo = Cache::PathIsRelativeTo::UserLocalLow;

    void Awake() override;

    // Begins the full session length again; a countdown that runs is stopped without its end.
    void StartNewTimer();
    // A pause takes effect at the next step of the countdown.
    void PauseCurrentTimer() { currentTimerIsPaused = true; }
    void UnpauseCurrentTimer() { currentTimerIsPaused = false; }
    void TimerCountdownOver();

    float CountdownTimeLeft() const { return countdownTimeLeft; }
    float FinalTimerTimeInSeconds() const { return finalTimerTimeInSeconds; }
    bool CurrentTimerIsPaused() const { return currentTimerIsPaused; }
    bool IsCounting() const { return countdown_.IsRunning(); }
    ISessionTimerView* view() const { return view_; }

    // The session length the file's text gives: its number of seconds, or `fallback` for an
    // empty text or one that says 0. A text that is no number, or no finite one, also gives
    // `fallback`, and `problem` says why ("is not a number", "is not finite").
    static float ParseSessionLength(const std::string& text, float fallback, std::string& problem);

private:
    void ReadSessionLength();
    Routine Countdown();

    ISessionTimerView* view_ = nullptr;
    float countdownTimeLeft = -1;
    RoutineHandle countdown_;
    bool currentTimerIsPaused = false;
    float finalTimerTimeInSeconds = 0;
};

}  // namespace Lumo::Player::SessionTimer
