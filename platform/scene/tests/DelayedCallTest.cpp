// Delayed calls by name: when they run, cancelling by name, and their owner going away.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/tests/SceneTestSupport.h"

namespace Lumo {
namespace {

using Log::Level;
using Log::LogCapture;
using Testing::FrameLabel;
using Testing::Hooks;
using Testing::Recorder;
using Testing::Trace;
using Strings = std::vector<std::string>;

// Runs an engine on a virtual clock that moves a fixed step per frame, so the frame in which a
// delayed call falls due is known beforehand. Each test schedules calls through a component's
// Invoke, runs a few frames and compares the whole trace with the calls that should have run. A
// step of 1/64 is exact in binary, so sums of steps meet a due time without rounding error.
constexpr double kStep = 1.0 / 64;

TEST(DelayedCallTest, RunsInTheFirstFrameWhoseGameTimeReachesTheDelay) {
    struct Case {
        float timeScale;
        double delay;
        // Frame number and label of the single run, or "never". At scale 0.5, two frames bring
        // game time to 1 step, so a delay of 3 steps falls due at 4 steps, which frame 8 reaches.
        std::string expected;
    };
    // Scheduled between frames 2 and 3, at game time 2 steps (scaled).
    const std::vector<Case> cases = {
        {1.0f, 0, "3:call"},
        {1.0f, 3 * kStep, "5:call"},
        {0.5f, 3 * kStep, "8:call"},
        {0.0f, kStep, "never"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeScale << " " << c.delay);
        Trace trace;
        Engine engine(std::make_unique<VirtualClock>(kStep));
        engine.time().timeScale = c.timeScale;
        auto& owner = engine.CreateObject("owner").AddComponent<Component>();
        engine.RunFrames(2);
        owner.Invoke("call", c.delay, [&] { trace.Add(FrameLabel("call")); });
        EXPECT_TRUE(owner.IsInvoking("call"));

        engine.RunFrames(20);

        EXPECT_EQ(trace.lines, c.expected == "never" ? Strings{} : Strings{c.expected});
        // With time scale 0 game time stands still, so the call stays pending rather than being
        // dropped; one that has run is no longer pending.
        EXPECT_EQ(owner.IsInvoking("call"), c.expected == "never");
    }
}

TEST(DelayedCallTest, CallScheduledByADelayedCallWaitsForTheNextFrame) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    owner.Invoke("outer", 0, [&] {
        trace.Add(FrameLabel("outer"));
        // Due at once, yet held back until frame 2; if it ran in the same pass, a call that
        // rescheduled itself with delay 0 could keep the frame from ending.
        owner.Invoke("inner", 0, [&] { trace.Add(FrameLabel("inner")); });
    });
    engine.RunFrames(3);
    EXPECT_EQ(trace.lines, (Strings{"1:outer", "2:inner"}));
}

TEST(DelayedCallTest, CancelInvokeCancelsEveryCallOfThatNameOfThatOwnerOnly) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    SceneObject& object = engine.CreateObject("object");
    auto& owner = object.AddComponent<Component>();
    // On the same object as the first, to show that names are kept per component and not per
    // object.
    auto& other = object.AddComponent<Component>();
    owner.Invoke("fade", kStep, [&] { trace.Add("fade 1"); });
    owner.Invoke("fade", 2 * kStep, [&] { trace.Add("fade 2"); });
    owner.Invoke("hide", kStep, [&] { trace.Add("hide"); });
    other.Invoke("fade", kStep, [&] { trace.Add("other fade"); });

    owner.CancelInvoke("fade");
    // Cancelling a name that has no pending call does nothing.
    owner.CancelInvoke("unknown");

    EXPECT_FALSE(owner.IsInvoking("fade"));
    EXPECT_TRUE(owner.IsInvoking("hide"));
    EXPECT_TRUE(other.IsInvoking("fade"));
    engine.RunFrames(4);
    EXPECT_EQ(trace.lines, (Strings{"hide", "other fade"}));
}

TEST(DelayedCallTest, CallsOfADisabledOwnerStillRunThoseOfADestroyedOneNever) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& disabled = engine.CreateObject("disabled").AddComponent<Component>();
    SceneObject& doomed = engine.CreateObject("doomed");
    auto& gone = doomed.AddComponent<Component>();
    disabled.Invoke("call", kStep, [&] { trace.Add("disabled ran"); });
    gone.Invoke("call", kStep, [&] { trace.Add("destroyed ran"); });
    disabled.SetEnabled(false);
    // Marked now, freed at the end of the frame in which the call falls due.
    doomed.Destroy();
    // Destroy() has already cancelled the call above; one scheduled on a marked component is not
    // even taken up.
    gone.Invoke("late", 0, [&] { trace.Add("scheduled after destroy ran"); });
    EXPECT_FALSE(gone.IsInvoking("late"));

    engine.RunFrames(3);

    EXPECT_EQ(trace.lines, (Strings{"disabled ran"}));
}

TEST(DelayedCallTest, ThrowingCallIsLoggedAndTheOthersRun) {
    LogCapture log;
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    // Scheduled first, so the exception comes before the good call has had its turn.
    owner.Invoke("bad", 0, [] { throw std::runtime_error("delayed call failed"); });
    owner.Invoke("good", 0, [&] { trace.Add("good"); });

    engine.RunFrames(2);

    EXPECT_EQ(trace.lines, (Strings{"good"}));
    // A single entry after two frames: the call that threw is used up and not tried again.
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Level::Error, "delayed call failed"}}));
}

}  // namespace
}  // namespace Lumo
