// When a window that draws only when needed runs its next frame, on a clock of our own.
#include <gtest/gtest.h>

#include <limits>

#include "platform/backends/sdl_gl/FramePacer.h"

namespace Lumo::SdlGl {
namespace {

// A timer due at infinity means that none is waiting, and it can never be the earlier of two
// times.
constexpr double kNever = std::numeric_limits<double>::infinity();
// At 50 frames a second one frame lasts 0.02 s, the same rate that Options sets.
constexpr double kFrame = 1.0 / 50;

// Times are in seconds: the full rate goes on for 1 s after a change, and a sleep lasts at most
// 0.25 s.
FramePacerOptions Options(bool drawEveryFrame = false) {
    return {.frameRate = 50, .drawEveryFrame = drawEveryFrame, .linger = 1.0, .longestSleep = 0.25};
}

TEST(FramePacerTest, EachFrameIsPacedByWhatItDidAndWhatIsDue) {
    struct Case {
        const char* name;
        bool drawEveryFrame;
        FrameReport frame;  // follows a drawn frame at 0
        double until;
        bool endsOnEvent;
    };
    // The deadline of a still window is the timer's time held between one frame and the longest
    // sleep. From a start at 5, a timer at 5.1 is taken as it is, one at 9 is cut to 5.25 and one
    // at 4 is raised to 5.02.
    const Case cases[] = {
        {"a drawn frame: the next at the full rate", false, {.start = 5, .drew = true}, 5 + kFrame, false},
        {"input: the full rate", false, {.start = 5, .input = true}, 5 + kFrame, false},
        {"a routine waiting frame by frame: the full rate", false, {.start = 5, .everyFrame = true},
         5 + kFrame, false},
        {"still, but within the linger after a change", false, {.start = 0.9}, 0.9 + kFrame, false},
        {"still after the linger: sleeps on events, at most the longest sleep", false, {.start = 5},
         5.25, true},
        {"still with a timer due: wakes for it", false, {.start = 5, .nextDue = 5.1}, 5.1, true},
        {"still with a timer due later than the longest sleep", false, {.start = 5, .nextDue = 9}, 5.25,
         true},
        {"an overdue timer: never faster than the frame rate", false, {.start = 5, .nextDue = 4},
         5 + kFrame, true},
        {"a headset: every frame, however still", true, {.start = 5}, 5 + kFrame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(Options(c.drawEveryFrame));
        // The drawn frame at 0 is the last change, so a start of 0.9 falls inside the linger and a
        // start of 5 well after it.
        pacer.After({.start = 0, .drew = true});
        const FramePacer::Wait wait = pacer.After(c.frame);
        EXPECT_NEAR(wait.until, c.until, 1e-9);
        EXPECT_EQ(wait.endsOnEvent, c.endsOnEvent);
    }
}

TEST(FramePacerTest, AStillWindowSlowsDownAfterTheLingerAndInputBringsTheFullRateBack) {
    FramePacer pacer(Options());
    // Frame by frame on a virtual clock: one change at 0, then nothing.
    double now = 0;
    FramePacer::Wait wait = pacer.After({.start = now, .drew = true, .nextDue = kNever});
    int fullRateFrames = 0;
    // Each pass jumps the clock to the end of the wait, so pass k runs the frame at k * 0.02. The
    // frame at 1.00 is the first past the linger, which makes 50 passes.
    while (!wait.endsOnEvent) {
        ++fullRateFrames;
        now = wait.until;
        wait = pacer.After({.start = now, .nextDue = kNever});
    }
    EXPECT_EQ(fullRateFrames, 50) << "one second of frames at 50 per second";
    EXPECT_NEAR(wait.until - now, 0.25, 1e-9);

    // Asleep, four frames a second; then a key press.
    for (int i = 0; i < 8; ++i) {
        // Running to the deadline plays a sleep that no event cut short. Waking this way is no
        // change, so the window must stay slow.
        now = wait.until;
        wait = pacer.After({.start = now, .nextDue = kNever});
        EXPECT_TRUE(wait.endsOnEvent);
    }
    // Only 0.1 s of the 0.25 s sleep has passed, as when an event ends the wait early.
    now += 0.1;
    wait = pacer.After({.start = now, .input = true, .nextDue = kNever});
    EXPECT_FALSE(wait.endsOnEvent);
    EXPECT_NEAR(wait.until, now + kFrame, 1e-9);
}

}  // namespace
}  // namespace Lumo::SdlGl
