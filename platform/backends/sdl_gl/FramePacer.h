// FramePacer: decides when a window that draws only when needed runs its next frame.
//
// While something changes on screen, input arrives or a routine waits frame by frame, frames
// run at the full rate. Once all is still, the window sleeps on its events until the next
// timed work is due (a routine's wait, a delayed call, the run's own deadlines), so a paused,
// untouched window costs next to nothing. A headset backend sets drawEveryFrame: it needs a
// picture for every refresh whether or not anything moved.
//
//     const FramePacer::Wait wait = pacer.After(report);  // after each frame
//     // sleep until wait.until, or until an event when wait.endsOnEvent
#pragma once

#include <limits>

namespace Lumo::SdlGl {

struct FramePacerOptions {
    double frameRate = 60;
    bool drawEveryFrame = false;
    // After the last change or input, frames go on at the full rate this long: components
    // that poll in Update (a click waits out the double-click interval there) see time pass.
    double linger = 1.0;
    // The longest sleep. The engine advances game time by at most its longest frame time, so
    // a longer sleep would hold game time back against real time.
    double longestSleep = 0.25;
};

// What one frame did, in real seconds on the window's clock.
struct FrameReport {
    double start = 0;
    bool drew = false;        // the picture on screen changed
    bool input = false;       // events other than wake-ups were read
    bool everyFrame = false;  // a routine waits for the next frame or a condition
    double nextDue = std::numeric_limits<double>::infinity();  // the next timed work
};

class FramePacer {
public:
    struct Wait {
        double until = 0;         // real time at which the next frame runs at the latest
        bool endsOnEvent = false;  // an event (input, a new video picture) starts it sooner
    };

    explicit FramePacer(FramePacerOptions options);

    Wait After(const FrameReport& frame);
    bool drawEveryFrame() const { return options_.drawEveryFrame; }

private:
    FramePacerOptions options_;
    double lastActive_ = -std::numeric_limits<double>::infinity();
};

}  // namespace Lumo::SdlGl
