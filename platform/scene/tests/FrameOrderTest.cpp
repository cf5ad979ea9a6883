// The order of one frame, traced end to end: every phase acts once in frame 2 and the trace is
// compared whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/tests/SceneTestSupport.h"

namespace Lumo {
namespace {

using Testing::Hooks;
using Testing::Recorder;
using Testing::Trace;

// Drives one engine through three frames and compares the full trace of each. In frame 1, A's
// Update starts routines and a delayed call that come due in frame 2, and its LateUpdate adds
// component B. Frame 2 then passes through the phases in turn, down to destruction, scene load and
// quit, and frame 3 shows what still runs afterwards.
Routine TraceAfter(Trace& trace, Detail::WaitAwaiter wait, std::string what) {
    co_await wait;
    trace.Add(what);
}

Routine TraceAtEndOfNextFrame(Trace& trace) {
    // Started in the Update of frame 1, EndOfFrame alone would resume in that same frame; this
    // wait moves it on to frame 2.
    co_await NextFrame();
    co_await EndOfFrame();
    trace.Add("routine:endOfFrame");
}

TEST(FrameOrderTest, PhasesRunInTheirFixedOrder) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(1.0 / 64));
    bool flag = false;
    engine.onBeginFrame.Add([&] { trace.Add("input"); });
    engine.onRender.Add([&] { trace.Add("render"); });
    engine.onQuit.Add([&] { trace.Add("onQuit"); });
    engine.RegisterScene("next", [&](Engine& e) { e.CreateObject("N").AddComponent<Recorder>(trace, "N"); });

    SceneObject* c = nullptr;
    SceneObject& a = engine.CreateObject("A");
    // Keeps A, and B with it, through the load of "next", so both still get the quit hook and run
    // in frame 3.
    engine.DontDestroyOnLoad(a);
    Hooks hooks;
    hooks.update = [&](Component& self) {
        if (Time().frameCount == 1) {
            self.StartRoutine(TraceAfter(trace, NextFrame(), "routine:nextFrame"));
            // Game time is 1/64 in frame 1, so this wait ends at 2/64, in frame 2; the delayed
            // call below falls due likewise.
            self.StartRoutine(TraceAfter(trace, WaitForSeconds(1.0 / 64), "routine:seconds"));
            self.StartRoutine(TraceAfter(trace, WaitUntil([&] { return flag; }), "routine:condition"));
            self.StartRoutine(TraceAtEndOfNextFrame(trace));
            self.Invoke("call", 1.0 / 64, [&] { trace.Add("delayed"); });
        } else if (Time().frameCount == 2) {
            // The condition is checked after the updates, so its routine resumes in this same
            // frame.
            flag = true;
            c->Destroy();
            // This and Quit() only leave requests: the load waits until C is destroyed, and the
            // quit hooks come after it, so N gets one too.
            engine.LoadScene("next");
            engine.Quit();
        }
    };
    // B wakes at once, inside A's LateUpdate, but has not started, so it gets no LateUpdate in
    // frame 1.
    hooks.lateUpdate = [&](Component& self) {
        if (Time().frameCount == 1)
            self.gameObject().AddComponent<Recorder>(trace, "B");
    };
    a.AddComponent<Recorder>(trace, "A", hooks);
    c = &engine.CreateObject("C");
    c->AddComponent<Recorder>(trace, "C");
    // Drops the Awake and OnEnable lines written while A and C were built.
    trace.Take();

    engine.Frame();
    EXPECT_EQ(trace.Take(),
              (std::vector<std::string>{"input", "A.Start", "C.Start", "A.Update", "C.Update", "A.LateUpdate",
                                        "B.Awake", "B.OnEnable", "C.LateUpdate", "render"}));

    engine.Frame();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{
                                "input",
                                "B.Start",   // added last frame: started before this frame's updates
                                "A.Update",  // destroys C, whose Update no longer runs
                                "B.Update",
                                "routine:nextFrame",
                                "routine:seconds",
                                "routine:condition",
                                "delayed",
                                "A.LateUpdate",
                                "B.LateUpdate",
                                "render",
                                "routine:endOfFrame",
                                "C.OnDisable",
                                "C.OnDestroy",
                                "N.Awake",  // the scene load follows the destruction
                                "N.OnEnable",
                                "A.OnApplicationQuit",
                                "B.OnApplicationQuit",
                                "N.OnApplicationQuit",
                                "onQuit",
                            }));

    // Frames can still run after the quit, and the quit hooks do not come a second time.
    engine.Frame();
    EXPECT_EQ(trace.Take(),
              (std::vector<std::string>{"input", "N.Start", "A.Update", "B.Update", "N.Update",
                                        "A.LateUpdate", "B.LateUpdate", "N.LateUpdate", "render"}));
    EXPECT_TRUE(engine.HasQuit());
}

}  // namespace
}  // namespace Lumo
