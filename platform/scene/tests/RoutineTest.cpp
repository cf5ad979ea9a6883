// Routines driven by the frame loop: where each wait resumes, nesting, waiting on other routines
// and on asynchronous operations, stopping, the owner going away, and errors inside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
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
using Testing::Sentinel;
using Testing::Trace;
using Strings = std::vector<std::string>;
using WaitFactory = std::function<Detail::WaitAwaiter()>;

constexpr double kStep = 1.0 / 64;  // exact in binary, so frame times add up without rounding

// The wait is passed as a factory and made only when the body runs, so a delay counts from the
// start of the routine. `wait` and `what` are taken by value because they must live as long as the
// suspended routine; the trace is a reference and has to outlive it.
Routine TraceAfter(Trace& trace, WaitFactory wait, std::string what) {
    co_await wait();
    trace.Add(FrameLabel(what));
}

// Has no end of its own: it runs until it is stopped, its owner goes or the engine is torn down.
Routine TickEveryFrame(Trace& trace, std::string what) {
    while (true) {
        co_await NextFrame();
        trace.Add(FrameLabel(what));
    }
}

// ---------------------------------------------------------------------------------------------
// Where each wait resumes.

enum class From { BeforeFirstFrame, Start, Update, LateUpdate, RoutinePhase, DelayedCall, EndOfFrame };

// Starts the routine from `make` in whatever phase `wait` resumes. Phases uses it to reach places
// where no hook runs: NextFrame() leads into the routine phase and EndOfFrame() to the end of the
// frame.
Routine LaunchAfter(Component& owner, Detail::WaitAwaiter wait, std::function<Routine()> make) {
    co_await wait;
    owner.StartRoutine(make());
}

// Marks each phase of every frame, and starts the probe routine from the phase a case names.
class Phases : public Component {
public:
    Phases(Trace& trace, From from, std::function<Routine()> make)
        : trace_(trace), from_(from), make_(std::move(make)) {}

    void Start() override {
        if (from_ == From::Start)
            StartRoutine(make_());
    }
    void Update() override {
        trace_.Add(FrameLabel("update"));
        // A delayed call with no delay, made in Update, runs later in the same frame, after the
        // routines. It thereby marks where the routine phase ends.
        Invoke("mark", 0, [this] { trace_.Add(FrameLabel("delayed")); });
        const auto frame = Time().frameCount;
        // Launched one frame early, because the launcher itself spends a frame waiting. The probe
        // so starts in the routine phase of frame 3, the frame in which the other cases begin,
        // apart from Start and BeforeFirstFrame.
        if (frame == 2 && from_ == From::RoutinePhase)
            StartRoutine(LaunchAfter(*this, NextFrame(), make_));
        if (frame != 3)
            return;
        if (from_ == From::Update)
            StartRoutine(make_());
        // The launch is queued after the "delayed" marker, and the probe then starts from within
        // the delayed calls of frame 3.
        if (from_ == From::DelayedCall)
            Invoke("launch", 0, [this] { StartRoutine(make_()); });
        if (from_ == From::EndOfFrame)
            StartRoutine(LaunchAfter(*this, EndOfFrame(), make_));
    }
    void LateUpdate() override {
        trace_.Add(FrameLabel("late"));
        if (Time().frameCount == 3 && from_ == From::LateUpdate)
            StartRoutine(make_());
    }

private:
    Trace& trace_;
    From from_;
    std::function<Routine()> make_;
};

// "frame:phase" of the line `what`, the phase named after the last marker before it.
std::string WhereIs(const Strings& lines, const std::string& what) {
    std::string phase = "before the first frame";
    for (const auto& line : lines) {
        const auto colon = line.find(':');
        const std::string frame = line.substr(0, colon), name = line.substr(colon + 1);
        if (name == what)
            return frame + ":" + phase;
        if (name == "input")
            phase = "input";
        if (name == "update")
            phase = "routines";
        if (name == "delayed")
            phase = "delayed calls";
        if (name == "late")
            phase = "late update";
        if (name == "render")
            phase = "end of frame";
    }
    // An ordinary text and not an error, so that a routine that did not resume shows up as a
    // readable mismatch.
    return "never";
}

TEST(RoutineTest, EachWaitResumesInItsFrameAndPhase) {
    struct Case {
        const char* name;
        From from;
        WaitFactory wait;
        std::string expected;
    };
    auto yes = [] { return true; };
    auto no = [] { return false; };
    // Two rules explain the table. A wait begun in Update of frame 3 skips the routine phase that
    // follows right after it, so even zero seconds or a condition that already holds resumes in
    // frame 4. Timed waits count from the time of the frame they begin in: three steps from frame
    // 3 are due in frame 6, and three steps from before the first frame in frame 3.
    const std::vector<Case> cases = {
        {"update/next frame", From::Update, [] { return NextFrame(); }, "4:routines"},
        {"update/end of frame", From::Update, [] { return EndOfFrame(); }, "3:end of frame"},
        {"update/seconds", From::Update, [] { return WaitForSeconds(3 * kStep); }, "6:routines"},
        {"update/zero seconds", From::Update, [] { return WaitForSeconds(0); }, "4:routines"},
        {"update/realtime", From::Update, [] { return WaitForSecondsRealtime(3 * kStep); }, "6:routines"},
        {"update/until true", From::Update, [=] { return WaitUntil(yes); }, "4:routines"},
        {"update/while false", From::Update, [=] { return WaitWhile(no); }, "4:routines"},
        {"late/next frame", From::LateUpdate, [] { return NextFrame(); }, "4:routines"},
        {"late/end of frame", From::LateUpdate, [] { return EndOfFrame(); }, "3:end of frame"},
        {"late/seconds", From::LateUpdate, [] { return WaitForSeconds(3 * kStep); }, "6:routines"},
        {"routine/next frame", From::RoutinePhase, [] { return NextFrame(); }, "4:routines"},
        {"routine/end of frame", From::RoutinePhase, [] { return EndOfFrame(); }, "3:end of frame"},
        {"routine/seconds", From::RoutinePhase, [] { return WaitForSeconds(3 * kStep); }, "6:routines"},
        {"routine/until true", From::RoutinePhase, [=] { return WaitUntil(yes); }, "4:routines"},
        {"delayed/next frame", From::DelayedCall, [] { return NextFrame(); }, "4:routines"},
        {"delayed/end of frame", From::DelayedCall, [] { return EndOfFrame(); }, "3:end of frame"},
        {"end/next frame", From::EndOfFrame, [] { return NextFrame(); }, "4:routines"},
        {"end/end of frame", From::EndOfFrame, [] { return EndOfFrame(); }, "4:end of frame"},
        {"end/seconds", From::EndOfFrame, [] { return WaitForSeconds(3 * kStep); }, "6:routines"},
        {"end/until true", From::EndOfFrame, [=] { return WaitUntil(yes); }, "4:routines"},
        {"start/next frame", From::Start, [] { return NextFrame(); }, "2:routines"},
        {"start/end of frame", From::Start, [] { return EndOfFrame(); }, "1:end of frame"},
        {"outside/next frame", From::BeforeFirstFrame, [] { return NextFrame(); }, "1:routines"},
        {"outside/end of frame", From::BeforeFirstFrame, [] { return EndOfFrame(); }, "1:end of frame"},
        {"outside/seconds", From::BeforeFirstFrame, [] { return WaitForSeconds(3 * kStep); }, "3:routines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        Engine engine(std::make_unique<VirtualClock>(kStep));
        // These two callbacks frame the markers set by Phases: "input" comes before the updates,
        // and "render" after LateUpdate, just before the waits for the end of the frame resume.
        engine.onBeginFrame.Add([&] { trace.Add(FrameLabel("input")); });
        engine.onRender.Add([&] { trace.Add(FrameLabel("render")); });
        const WaitFactory wait = c.wait;
        auto make = [&trace, wait] { return TraceAfter(trace, wait, "resumed"); };
        auto& phases = engine.CreateObject("phases").AddComponent<Phases>(trace, c.from, make);
        // Started before any frame has run, so frame 0 is its starting point and the first frame
        // already serves the wait.
        if (c.from == From::BeforeFirstFrame)
            phases.StartRoutine(make());

        // The latest resume expected is in frame 6, so eight frames leave room to see one that
        // comes too late.
        engine.RunFrames(8);

        EXPECT_EQ(WhereIs(trace.lines, "resumed"), c.expected);
        // Catches both a probe that was left waiting and a launcher that did not finish.
        EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
    }
}

TEST(RoutineTest, ConditionsAreCheckedOncePerFrameAfterTheUpdates) {
    struct Case {
        const char* name;
        bool until;   // WaitUntil(flag), else WaitWhile(flag)
        bool inLate;  // the flag flips in LateUpdate, else in Update
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"until, set in Update", true, false, "5:resumed"},
        {"until, set in LateUpdate", true, true, "6:resumed"},
        {"while, cleared in Update", false, false, "5:resumed"},
        {"while, cleared in LateUpdate", false, true, "6:resumed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace, hookTrace;
        Engine engine(std::make_unique<VirtualClock>(kStep));
        // Starts on the value that keeps the routine waiting: false for WaitUntil and true for
        // WaitWhile. The hook then sets it to `until`, the value that releases it, in frame 5.
        bool flag = !c.until;
        int checks = 0;
        const bool until = c.until;
        Hooks hooks;
        const Hooks::Fn flip = [&](Component&) {
            if (Time().frameCount == 5)
                flag = until;
        };
        (c.inLate ? hooks.lateUpdate : hooks.update) = flip;
        auto& owner = engine.CreateObject("owner").AddComponent<Recorder>(hookTrace, "owner", hooks);
        // The condition refers to the locals of this round. The factory below copies the
        // condition, but the copies still share this flag and this counter.
        auto condition = [&flag, &checks] {
            ++checks;
            return flag;
        };
        owner.StartRoutine(TraceAfter(
            trace, [=] { return until ? WaitUntil(condition) : WaitWhile(condition); }, "resumed"));

        engine.RunFrames(10);

        EXPECT_EQ(trace.lines, (Strings{c.expected}));
        // std::stoi stops at the colon, so "5:resumed" gives 5. Five checks for frame 5 mean one
        // in each frame from the first on and none when the wait begins.
        EXPECT_EQ(checks, std::stoi(c.expected));  // once in each frame up to the one it held in
    }
}

TEST(RoutineTest, BodyRunsAtOnceUpToItsFirstWait) {
    Trace trace;
    Engine engine;
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    // The trace is a parameter and not a capture: captures belong to the lambda object, while
    // parameters are kept in the routine's own frame across its waits.
    auto steps = [](Trace& t) -> Routine {
        t.Add("a");
        co_await NextFrame();
        t.Add("b");
        co_await NextFrame();
        t.Add("c");
    };
    auto noWait = [](Trace& t) -> Routine {
        t.Add("whole");
        // The co_return is what makes this a coroutine, as there is no wait in it.
        co_return;
    };

    RoutineHandle handle = owner.StartRoutine(steps(trace));
    EXPECT_EQ(trace.Take(), (Strings{"a"}));
    EXPECT_TRUE(handle.IsRunning());
    RoutineHandle done = owner.StartRoutine(noWait(trace));
    EXPECT_EQ(trace.Take(), (Strings{"whole"}));
    // A routine that finishes within StartRoutine gives back a handle that is already ended, so a
    // caller can't assume that a fresh handle is running.
    EXPECT_FALSE(done.IsRunning());

    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"b"}));
    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"c"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_FALSE(handle);
}

TEST(RoutineTest, SecondsFollowTheTimeScaleAndRealtimeIgnoresIt) {
    struct Case {
        float timeScale;
        bool realtime;
        double seconds;
        // With steps of 1/64, 0.25 seconds are 16 frames. Game time at scale 0.5 needs 32 of them
        // and at scale 2 only 8, while at scale 0 it stands still and the wait does not end. Real
        // time takes 16 at any of the scales listed for 0.25.
        int frames;  // frames after the start until it resumes; 0 for never
    };
    const std::vector<Case> cases = {
        {1.0f, false, 0.25, 16}, {0.5f, false, 0.25, 32}, {2.0f, false, 0.25, 8}, {0.0f, false, 0.25, 0},
        {1.0f, true, 0.25, 16},  {0.5f, true, 0.25, 16},  {0.0f, true, 0.25, 16}, {4.0f, true, 0.5, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.timeScale << (c.realtime ? " real " : " game ") << c.seconds);
        Trace trace;
        Engine engine(std::make_unique<VirtualClock>(kStep));
        engine.time().timeScale = c.timeScale;
        auto& owner = engine.CreateObject("owner").AddComponent<Component>();
        engine.RunFrames(2);
        const double s = c.seconds;
        const WaitFactory wait = c.realtime ? WaitFactory([s] { return WaitForSecondsRealtime(s); })
                                            : WaitFactory([s] { return WaitForSeconds(s); });
        owner.StartRoutine(TraceAfter(trace, wait, "resumed"));

        // Well past the slowest case, which resumes in frame 34, so an empty trace at scale 0
        // means that the routine is stuck and not merely late.
        engine.RunFrames(100);

        // The wait begins after two frames, hence the 2: the case with 32 frames is expected as
        // "34:resumed".
        EXPECT_EQ(trace.lines, c.frames ? Strings{std::to_string(2 + c.frames) + ":resumed"} : Strings{});
    }
}

// ---------------------------------------------------------------------------------------------
// Awaiting other routines and operations.

Routine Child(Trace& trace, int frames) {
    trace.Add(FrameLabel("child begins"));
    // With `frames` at 0 the loop is skipped and the routine ends without suspending once, which
    // lets a caller test an await that costs no frame.
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    trace.Add(FrameLabel("child ends"));
}

Routine Middle(Trace& trace) {
    trace.Add(FrameLabel("middle begins"));
    co_await Child(trace, 1);
    co_await WaitForSeconds(2 * kStep);
    trace.Add(FrameLabel("middle ends"));
}

Routine Parent(Trace& trace) {
    // Traces "parent local destroyed" when it goes, which shows the moment the routine's frame is
    // released.
    Sentinel local(trace, "parent local");
    trace.Add(FrameLabel("parent begins"));
    co_await Child(trace, 0);  // finishes inline, no frame passes
    trace.Add(FrameLabel("parent between"));
    co_await Middle(trace);
    trace.Add(FrameLabel("parent ends"));
}

TEST(RoutineTest, AwaitedRoutineRunsInlineAndHandsBackInTheSameFrame) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    // Everything up to the first real wait runs inside this call, across three levels: the parent,
    // the child that ends at once, then Middle and its own child, which is the first to suspend.
    RoutineHandle handle = owner.StartRoutine(Parent(trace));
    EXPECT_EQ(trace.Take(), (Strings{"0:parent begins", "0:child begins", "0:child ends", "0:parent between",
                                     "0:middle begins", "0:child begins"}));

    engine.RunFrames(4);

    // The child ends in frame 1, and Middle starts its two steps in that same frame, so it is due
    // in frame 3. The parent then ends in frame 3 as well: handing back to the awaiting routine
    // costs no frame.
    EXPECT_EQ(trace.Take(),
              (Strings{"1:child ends", "3:middle ends", "3:parent ends", "parent local destroyed"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
}

TEST(RoutineTest, StoppingAParentDestroysTheRoutineItAwaits) {
    Trace trace;
    Engine engine;
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    auto child = [](Trace& t) -> Routine {
        Sentinel local(t, "child local");
        co_await NextFrame();
        co_await NextFrame();
        t.Add("child after wait");
    };
    auto parent = [&child](Trace& t) -> Routine {
        Sentinel local(t, "parent local");
        co_await child(t);
        t.Add("parent after child");
    };
    RoutineHandle handle = owner.StartRoutine(parent(trace));
    // Moves the child on to its second wait, so both routines are suspended when the stop comes,
    // the parent inside its await of the child.
    engine.Frame();

    handle.Stop();

    // The innermost routine goes first and then the one that awaits it, so the locals of the
    // parent outlive those of the child that might use them.
    EXPECT_EQ(trace.Take(), (Strings{"child local destroyed", "parent local destroyed"}));
    engine.RunFrames(3);
    EXPECT_TRUE(trace.Take().empty());
}

TEST(RoutineTest, WaitForRoutineResumesOnceTheOtherHasEnded) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    RoutineHandle other = owner.StartRoutine(Child(trace, 3));
    RoutineHandle stopped = owner.StartRoutine(Child(trace, 10));
    // The handle is captured by value, since the factory and its wait outlive this statement.
    owner.StartRoutine(TraceAfter(
        trace, [other] { return WaitForRoutine(other); }, "after other"));
    owner.StartRoutine(TraceAfter(
        trace, [stopped] { return WaitForRoutine(stopped); }, "after stopped"));
    owner.StartRoutine(TraceAfter(
        trace, [] { return WaitForRoutine(RoutineHandle{}); }, "after nothing"));
    trace.Take();

    engine.Frame();
    // An empty handle counts as a routine that has ended, but the wait still takes until the next
    // routine phase instead of passing at once.
    EXPECT_EQ(trace.Take(), (Strings{"1:after nothing"}));
    engine.Frame();
    // Stopping counts as ending for the waiter. The stop happens after frame 2, so its waiter
    // resumes in frame 3 together with that of the routine which ended normally. Only one "child
    // ends" is traced, because the stopped routine does not reach its last line.
    stopped.Stop();
    engine.RunFrames(3);

    EXPECT_EQ(trace.Take(), (Strings{"3:child ends", "3:after other", "3:after stopped"}));
}

TEST(RoutineTest, AwaitingAnAsyncOperationResumesInTheFrameItCompletes) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto pending = std::make_shared<AsyncOperation>();
    auto finished = std::make_shared<AsyncOperation>();
    finished->Complete();
    Hooks hooks;
    hooks.update = [&](Component&) {
        if (Time().frameCount == 3)
            pending->Complete();
    };
    auto& owner = engine.CreateObject("owner").AddComponent<Recorder>(trace, "owner", hooks);
    // The shared pointer is a parameter by value, so the suspended routine holds the operation
    // alive for as long as it awaits it.
    auto awaitOp = [](Trace& t, std::shared_ptr<AsyncOperation> op, std::string what) -> Routine {
        co_await *op;
        t.Add(FrameLabel(what));
    };
    owner.StartRoutine(awaitOp(trace, pending, "pending done"));
    owner.StartRoutine(awaitOp(trace, finished, "finished done"));
    pending->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(pending->Progress(), 0.25f);
    trace.Take();

    engine.RunFrames(5);

    // The operation completed beforehand still waits for the routine phase of frame 1. The pending
    // one is completed in Update of frame 3 and resumes its routine in that frame, between Update
    // and LateUpdate.
    EXPECT_EQ(trace.Take(),
              (Strings{"owner.Start", "owner.Update", "1:finished done", "owner.LateUpdate", "owner.Update",
                       "owner.LateUpdate", "owner.Update", "3:pending done", "owner.LateUpdate",
                       "owner.Update", "owner.LateUpdate", "owner.Update", "owner.LateUpdate"}));
    // Complete() brings the progress to 1 by itself; the last value set was 0.25.
    EXPECT_FLOAT_EQ(pending->Progress(), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Stopping, and the owner going away.

Routine GuardedTicks(Trace& trace) {
    // The loop below has no exit, so this local goes only when the routine is ended from outside.
    // Its trace line shows when that happens.
    Sentinel local(trace, "local");
    while (true) {
        co_await NextFrame();
        trace.Add(FrameLabel("tick"));
    }
}

TEST(RoutineTest, StopByHandleDestroysTheWaitingRoutineAtOnce) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    RoutineHandle handle = owner.StartRoutine(GuardedTicks(trace));
    RoutineHandle other = owner.StartRoutine(TickEveryFrame(trace, "other"));
    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"1:tick", "1:other"}));

    // Destroys the suspended routine within the call, so the trace has the line before another
    // frame runs. The routine started beside it keeps ticking.
    owner.StopRoutine(handle);
    EXPECT_EQ(trace.Take(), (Strings{"local destroyed"}));
    EXPECT_FALSE(handle.IsRunning());
    handle.Stop();  // again: nothing happens

    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"2:other"}));
    EXPECT_TRUE(other.IsRunning());
}

// Both components sit on the same object, which shows that routines belong to the component that
// started them and not to its object.
TEST(RoutineTest, StopAllRoutinesEndsOnlyThatOwnersRoutines) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    SceneObject& object = engine.CreateObject("object");
    auto& first = object.AddComponent<Component>();
    auto& second = object.AddComponent<Component>();
    first.StartRoutine(GuardedTicks(trace));
    first.StartRoutine(TickEveryFrame(trace, "first"));
    second.StartRoutine(TickEveryFrame(trace, "second"));

    first.StopAllRoutines();

    EXPECT_EQ(trace.Take(), (Strings{"local destroyed"}));
    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"1:second"}));
}

TEST(RoutineTest, RoutineCanStopItselfAndEndsAtItsNextWait) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    RoutineHandle self;
    // The handle comes by reference because it does not exist yet when the body starts:
    // StartRoutine runs the first step and only then returns the value assigned to `self`. The
    // body must therefore not use `me` before its first wait.
    auto body = [](Trace& t, RoutineHandle& me) -> Routine {
        Sentinel local(t, "local");
        co_await NextFrame();
        t.Add(FrameLabel("stopping"));
        // A running routine can't be destroyed under its own feet. The handle reports it as ended
        // at once, but the step goes on to the next co_await, where the routine is dropped
        // together with its locals.
        me.Stop();
        EXPECT_FALSE(me.IsRunning());
        t.Add(FrameLabel("still in this step"));
        co_await NextFrame();
        t.Add(FrameLabel("after stop"));
    };
    self = owner.StartRoutine(body(trace, self));

    engine.RunFrames(3);

    EXPECT_EQ(trace.Take(), (Strings{"1:stopping", "1:still in this step", "local destroyed"}));
    EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
}

TEST(RoutineTest, GoneOrDisabledOwnerEndsItsRoutinesWithoutResumingThem) {
    struct Case {
        const char* name;
        std::function<void(Component& owner)> act;
        Strings atAct;  // traced by the act itself, before the frame goes on
    };
    const std::vector<Case> cases = {
        {"object destroyed", [](Component& o) { o.gameObject().Destroy(); }, {}},
        {"component disabled",
         [](Component& o) { o.SetEnabled(false); },
         {"local destroyed", "owner.OnDisable"}},
        {"object deactivated",
         [](Component& o) { o.gameObject().SetActive(false); },
         {"local destroyed", "owner.OnDisable"}},
        {"parent deactivated",
         [](Component& o) { o.gameObject().parent()->SetActive(false); },
         {"local destroyed", "owner.OnDisable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        Engine engine(std::make_unique<VirtualClock>(kStep));
        SceneObject& parent = engine.CreateObject("parent");
        auto& owner = engine.CreateObject("child", &parent).AddComponent<Recorder>(trace, "owner");
        // The wait reads its owner: it must never be evaluated once the owner is gone.
        auto body = [](Trace& t, Component& self) -> Routine {
            Sentinel local(t, "local");
            while (true) {
                co_await WaitUntil([&self] { return self.enabled(); });
                t.Add(FrameLabel("tick"));
            }
        };
        owner.StartRoutine(body(trace, owner));
        Hooks hooks;
        Strings atAct;
        hooks.update = [&](Component&) {
            // Acts in Update of frame 2, after the routine has ticked once and before the
            // conditions of that frame are checked. A "2:tick" would mean that the routine was
            // resumed after its owner had gone or been disabled.
            if (Time().frameCount != 2)
                return;
            // Clears what the frame has traced so far, so that `atAct` holds only the lines caused
            // by the act.
            trace.Take();
            c.act(owner);
            atAct = trace.Take();
        };
        engine.CreateObject("actor").AddComponent<Recorder>(trace, "actor", hooks);
        Ref<Recorder> ownerRef(&owner);
        trace.Take();
        engine.Frame();
        EXPECT_EQ(trace.Take(), (Strings{"owner.Start", "actor.Start", "owner.Update", "actor.Update",
                                         "1:tick", "owner.LateUpdate", "actor.LateUpdate"}));

        engine.Frame();
        EXPECT_EQ(atAct, c.atAct);
        const Strings rest = trace.Take();
        EXPECT_EQ(std::count(rest.begin(), rest.end(), "2:tick"), 0);
        // The local may go during the act or later in the frame, depending on the case, so both
        // lists are added up. The sum must be 1: neither leaked nor destroyed twice.
        EXPECT_EQ(std::count(rest.begin(), rest.end(), "local destroyed") +
                      std::count(atAct.begin(), atAct.end(), "local destroyed"),
                  1);

        // Coming back does not bring the routine back.
        parent.SetActive(true);
        // In the first case the owner has been freed, and the plain reference `owner` must not be
        // touched any more. The handle tells the cases apart.
        if (ownerRef) {
            // Undoes each way of switching off, together with the call on the parent above,
            // whichever case it was.
            ownerRef->SetEnabled(true);
            ownerRef->gameObject().SetActive(true);
        }
        engine.RunFrames(2);
        const Strings later = trace.Take();
        EXPECT_EQ(std::count_if(later.begin(), later.end(),
                                [](const std::string& l) { return l.find("tick") != std::string::npos; }),
                  0);
        EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
    }
}

TEST(RoutineTest, DestroyedOwnersRoutineEndsBeforeItsOnDestroy) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    SceneObject& object = engine.CreateObject("object");
    auto& owner = object.AddComponent<Recorder>(trace, "owner");
    owner.StartRoutine(GuardedTicks(trace));
    auto atEnd = [](Trace& t) -> Routine {
        Sentinel local(t, "end local");
        // This wait would come due in the very frame that destroys the owner, yet it is dropped
        // and not resumed.
        co_await EndOfFrame();
        t.Add("end of frame after destroy");
    };
    owner.StartRoutine(atEnd(trace));
    trace.Take();

    object.Destroy();
    engine.Frame();

    // Both routines are gone before the first teardown hook runs, so OnDisable and OnDestroy can
    // release things that the routines were using.
    EXPECT_EQ(trace.Take(),
              (Strings{"local destroyed", "end local destroyed", "owner.OnDisable", "owner.OnDestroy"}));
}

TEST(RoutineTest, StartingOnAnInactiveOwnerIsRefusedWithAnError) {
    LogCapture log;
    Trace trace;
    Engine engine;
    SceneObject& object = engine.CreateObject("sleeper");
    auto& owner = object.AddComponent<Component>();
    object.SetActive(false);

    // The caller still gets a handle, one that is not running, so the refusal shows in the handle
    // and in the log and not as an exception.
    RoutineHandle handle = owner.StartRoutine(TraceAfter(
        trace, [] { return NextFrame(); }, "ran"));
    engine.RunFrames(2);

    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(log.Messages(Level::Error),
              (Strings{"Routine couldn't be started because the object 'sleeper' is inactive"}));
}

TEST(RoutineTest, CleanupOfAStoppedRoutineMayStartAndStopOthers) {
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    RoutineHandle victim = owner.StartRoutine(TickEveryFrame(trace, "victim"));
    // A local whose destructor starts many routines (the list of routines grows while it is
    // being walked) and stops another one.
    struct Cleanup {
        // The order of these members has to match the braces in the body below, which fill them by
        // position.
        Component& owner;
        Trace& trace;
        RoutineHandle& victim;
        ~Cleanup() {
            for (int i = 0; i < 20; ++i)
                owner.StartRoutine(TraceAfter(
                    trace, [] { return NextFrame(); }, "cleanup"));
            // Stops a routine that stands earlier in the list than the one being destroyed, as the
            // victim was started first.
            victim.Stop();
        }
    };
    auto body = [](Component& o, Trace& t, RoutineHandle& v) -> Routine {
        Cleanup cleanup{o, t, v};
        while (true) co_await NextFrame();
    };
    // Ordinary routines between the victim and the one that is stopped; each must still tick
    // exactly once in frame 2, whatever the cleanup does to the list.
    for (int i = 0; i < 3; ++i) owner.StartRoutine(TickEveryFrame(trace, "bystander"));
    RoutineHandle handle = owner.StartRoutine(body(owner, trace, victim));
    engine.Frame();
    trace.Take();

    // Runs ~Cleanup inside the call: 20 routines are started and the victim is stopped before
    // Stop() returns. The new ones begin their wait after frame 1 and so resume in frame 2.
    handle.Stop();
    EXPECT_FALSE(victim.IsRunning());
    engine.Frame();

    const Strings lines = trace.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "2:cleanup"), 20);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "2:bystander"), 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "2:victim"), 0);

    // The same cleanup when the whole owner goes: an owner on its way out starts nothing.
    LogCapture log;
    // The victim has ended already, so the Stop() in this second cleanup has nothing to do and
    // must bear it.
    RoutineHandle again = owner.StartRoutine(body(owner, trace, victim));
    owner.gameObject().Destroy();
    engine.Frame();
    EXPECT_FALSE(again.IsRunning());
    // The bystanders belonged to the same owner and go with it, so nothing at all is left to run.
    EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
    engine.Frame();
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "3:cleanup"), 0);
    // Starting on an owner marked for destruction is dropped without a message, unlike starting on
    // an inactive one, which logs an error.
    EXPECT_TRUE(log.Entries().empty());
}

// A routine parameter that stops another routine when it goes, as a download handle aborting
// its transfer might.
struct StopsOnExit {
    RoutineHandle* victim;
    explicit StopsOnExit(RoutineHandle* v) : victim(v) {}
    // Empties the source, so that only the last holder stops the victim. The argument is moved
    // into the routine's frame, and the leftover temporary would otherwise stop it too early.
    StopsOnExit(StopsOnExit&& other) noexcept : victim(std::exchange(other.victim, nullptr)) {}
    // A copy would make two holders that each stop the victim, so moving is the only way to pass
    // one on.
    StopsOnExit(const StopsOnExit&) = delete;
    StopsOnExit& operator=(const StopsOnExit&) = delete;
    StopsOnExit& operator=(StopsOnExit&&) = delete;
    ~StopsOnExit() {
        if (victim)
            victim->Stop();
    }
};

// The parameter has no name but is still kept in the routine's frame, and its destructor runs when
// that frame is destroyed.
Routine EndsAtOnce(StopsOnExit) {
    co_return;
}

TEST(RoutineTest, RoutineEndedAtItsStartMayStopOthersAsItGoes) {
    struct Case {
        const char* name;
        bool ownerMarked;  // the routine is dropped unrun instead of finishing at once
    };
    for (const Case c : {Case{"finished at once", false}, Case{"dropped on a dying owner", true}}) {
        SCOPED_TRACE(c.name);
        Trace trace;
        Engine engine(std::make_unique<VirtualClock>(kStep));
        // The victim has an owner of its own, so marking the other object does not end it; only
        // the parameter's destructor can.
        auto& keeper = engine.CreateObject("keeper").AddComponent<Component>();
        auto& owner = engine.CreateObject("owner").AddComponent<Component>();
        RoutineHandle victim = keeper.StartRoutine(TickEveryFrame(trace, "victim"));
        if (c.ownerMarked)
            owner.gameObject().Destroy();

        RoutineHandle handle = owner.StartRoutine(EndsAtOnce(StopsOnExit(&victim)));
        engine.RunFrames(2);

        EXPECT_FALSE(handle.IsRunning());
        EXPECT_FALSE(victim.IsRunning());
        // The victim would tick in frame 1 if it were still running, so the empty trace shows that
        // it was stopped before the first routine phase.
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// Errors inside routines.

Routine ThrowAfterWait(Trace& t) {
    Sentinel local(t, "local");
    co_await NextFrame();
    throw std::runtime_error("routine failed");
    t.Add("after throw");
}

Routine ThrowAtOnce(Trace& t) {
    Sentinel local(t, "local");
    throw std::runtime_error("failed before waiting");
    // Not reached, but a co_await in the body is what makes the function a coroutine. The
    // exception then ends up in the log and does not leave StartRoutine.
    co_await NextFrame();
    t.Add("after throw");
}

Routine ThrowingGrandchild() {
    co_await NextFrame();
    throw std::out_of_range("deep failure");
}

// Has no handler, so the error crosses this level untouched on its way from the grandchild to
// whoever awaits this routine.
Routine ThrowingChild() {
    co_await ThrowingGrandchild();
}

Routine ThrowInNested(Trace& t) {
    Sentinel local(t, "local");
    co_await ThrowingChild();
    t.Add("after throw");
}

Routine ThrowNested(Trace& t) {
    Sentinel local(t, "local");
    co_await NextFrame();
    try {
        throw std::runtime_error("file missing");
    } catch (...) {
        // Wraps the error being handled inside a new one. The log is expected to show both, the
        // outer message first and the inner one on the next line.
        std::throw_with_nested(std::runtime_error("load failed"));
    }
    t.Add("after throw");
}

Routine ThrowInCondition(Trace& t) {
    Sentinel local(t, "local");
    // The return type has to be spelled out: a lambda that only throws would be deduced as
    // returning void and could not serve as a condition.
    co_await WaitUntil([]() -> bool { throw std::runtime_error("condition failed"); });
    t.Add("after throw");
}

Routine ThrowSomethingElse(Trace& t) {
    Sentinel local(t, "local");
    co_await NextFrame();
    // An int has no what() to log, so a fixed text takes its place.
    throw 3;
    t.Add("after throw");
}

TEST(RoutineTest, ErrorEndsTheRoutineIsLoggedAndTheLoopGoesOn) {
    struct Case {
        const char* name;
        Routine (*body)(Trace&);
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"after a wait", ThrowAfterWait, "routine failed"},
        {"before the first wait", ThrowAtOnce, "failed before waiting"},
        {"in an awaited routine", ThrowInNested, "deep failure"},
        {"nested exception", ThrowNested, "load failed\nfile missing"},
        {"in a condition", ThrowInCondition, "condition failed"},
        {"not a std::exception", ThrowSomethingElse, "unknown exception in routine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Trace trace, ticks;
        Engine engine(std::make_unique<VirtualClock>(kStep));
        int updates = 0;
        Hooks hooks;
        hooks.update = [&](Component&) { ++updates; };
        auto& owner = engine.CreateObject("owner").AddComponent<Recorder>(ticks, "owner", hooks);
        // A second routine of the same owner; its tick in frame 4 shows that the error ended only
        // the routine that threw.
        owner.StartRoutine(TickEveryFrame(ticks, "tick"));
        RoutineHandle handle = owner.StartRoutine(c.body(trace));

        engine.RunFrames(4);

        EXPECT_FALSE(handle.IsRunning());
        // The local is destroyed, and the line after the throw is missing, in each of the cases,
        // whichever way the error came up.
        EXPECT_EQ(trace.lines, (Strings{"local destroyed"}));
        EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Level::Error, c.logged}}));
        EXPECT_EQ(updates, 4);
        EXPECT_EQ(std::count(ticks.lines.begin(), ticks.lines.end(), "4:tick"), 1);
    }
}

TEST(RoutineTest, ParentMayCatchTheErrorOfTheRoutineItAwaits) {
    LogCapture log;
    Trace trace;
    Engine engine(std::make_unique<VirtualClock>(kStep));
    auto& owner = engine.CreateObject("owner").AddComponent<Component>();
    auto parent = [](Trace& t) -> Routine {
        try {
            co_await ThrowingChild();
        } catch (const std::out_of_range& e) {
            t.Add(FrameLabel(std::string("caught ") + e.what()));
        }
        // Stands after the handler because co_await is not allowed inside a catch block. Resuming
        // in frame 2 shows that the routine is fully usable after a caught error.
        co_await NextFrame();
        t.Add(FrameLabel("went on"));
    };
    owner.StartRoutine(parent(trace));

    engine.RunFrames(3);

    EXPECT_EQ(trace.lines, (Strings{"1:caught deep failure", "2:went on"}));
    // An error that is caught on the way up does not reach the log.
    EXPECT_TRUE(log.Entries().empty());
}

// ---------------------------------------------------------------------------------------------
// Frame time.

TEST(FrameTimeTest, VirtualClockAdvancesGameAndRealTimeFrameByFrame) {
    Engine engine(std::make_unique<VirtualClock>(kStep));
    EXPECT_EQ(&Time(), &engine.time());
    engine.RunFrames(4);
    EXPECT_EQ(Time().frameCount, 4);
    EXPECT_DOUBLE_EQ(Time().time, 4 * kStep);
    EXPECT_DOUBLE_EQ(Time().realtimeSinceStartup, 4 * kStep);
    EXPECT_FLOAT_EQ(Time().deltaTime, static_cast<float>(kStep));

    engine.time().timeScale = 0.5f;
    engine.RunFrames(4);
    // Four frames at full speed and four at half speed make 4 + 2 = 6 steps of game time, while
    // unscaled and real time count all 8.
    EXPECT_DOUBLE_EQ(Time().time, 6 * kStep);
    EXPECT_DOUBLE_EQ(Time().unscaledTime, 8 * kStep);
    EXPECT_DOUBLE_EQ(Time().realtimeSinceStartup, 8 * kStep);
    EXPECT_FLOAT_EQ(Time().deltaTime, static_cast<float>(kStep / 2));
    EXPECT_FLOAT_EQ(Time().unscaledDeltaTime, static_cast<float>(kStep));
}

TEST(FrameTimeTest, LongFrameIsClampedForGameTimeOnly) {
    // Steps of two seconds stand for a long stall. Game time moves on by maximumDeltaTime at most,
    // while the unscaled delta and real time keep the full two seconds.
    Engine engine(std::make_unique<VirtualClock>(2.0));
    engine.Frame();
    EXPECT_FLOAT_EQ(Time().deltaTime, Time().maximumDeltaTime);
    EXPECT_FLOAT_EQ(Time().unscaledDeltaTime, 2.0f);
    EXPECT_DOUBLE_EQ(Time().realtimeSinceStartup, 2.0);
}

TEST(FrameTimeTest, RunForEndsAlsoWhileGameTimeStandsStill) {
    Engine engine(std::make_unique<VirtualClock>(kStep));
    engine.RunFor(0.25);
    EXPECT_EQ(Time().frameCount, 16);

    engine.time().timeScale = 0;
    // A run that waited for game time alone would not return at scale 0. Real time ends it after
    // another 16 frames, which makes 32.
    engine.RunFor(0.25);  // game time does not move: real time ends the run
    EXPECT_EQ(Time().frameCount, 32);

    engine.time().timeScale = 2;
    // At double speed game time covers 0.25 seconds in 8 frames, before real time has done so, and
    // the run ends at 40.
    engine.RunFor(0.25);
    EXPECT_EQ(Time().frameCount, 40);
}

TEST(FrameTimeTest, NoEngineMeansZeroTime) {
    {
        Engine engine;
        engine.RunFrames(3);
    }
    // Time() can still be called without an engine and reads as zero, so no numbers from the last
    // engine carry over.
    EXPECT_EQ(Time().frameCount, 0);
    EXPECT_EQ(Engine::Current(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// What the scheduler tells a frame loop that sleeps while nothing happens.

Routine WaitOnce(WaitFactory wait) {
    co_await wait();
}

TEST(NextDueTest, TellsWhetherEveryFrameIsNeededAndWhenTimedWorkIsDue) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        WaitFactory wait;  // null: no routine
        bool everyFrame;
        // Infinity means that nothing of that kind is due. It stays infinity when the current time
        // is subtracted below, so the same comparison serves each row.
        double gameIn, realIn;  // from the current times
    };
    const Case cases[] = {
        {"nothing waits", nullptr, false, kNever, kNever},
        {"game seconds", [] { return WaitForSeconds(2); }, false, 2, kNever},
        {"real seconds", [] { return WaitForSecondsRealtime(3); }, false, kNever, 3},
        {"the next frame", [] { return NextFrame(); }, true, kNever, kNever},
        {"the end of the frame", [] { return EndOfFrame(); }, true, kNever, kNever},
        {"a condition", [] { return WaitUntil([] { return false; }); }, true, kNever, kNever},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // Moves the clocks off zero, so that a due time wrongly given as a plain delay would be
        // noticed.
        engine.RunFrames(3);
        if (c.wait)
            engine.scheduler().Start(WaitOnce(c.wait));
        const Scheduler::Upcoming due = engine.scheduler().NextDue();
        EXPECT_EQ(due.everyFrame, c.everyFrame);
        EXPECT_EQ(due.gameTime - engine.time().time, c.gameIn);
        EXPECT_EQ(due.realTime - engine.time().realtimeSinceStartup, c.realIn);
    }
}

TEST(NextDueTest, DelayedCallsCountUntilTheyRunOrAreCancelled) {
    Engine engine;
    Scheduler& scheduler = engine.scheduler();
    scheduler.Invoke(nullptr, "soon", 4 * kStep, [] {});
    scheduler.Invoke(nullptr, "later", 10 * kStep, [] {});
    // No frame has run and game time is 0, so the due time equals the delay. The earliest call
    // decides; once 'soon' is cancelled by its name, the answer moves on to 'later' at ten steps.
    EXPECT_EQ(scheduler.NextDue().gameTime, 4 * kStep);
    scheduler.CancelInvoke(nullptr, "soon");
    EXPECT_EQ(scheduler.NextDue().gameTime, 10 * kStep);
    engine.RunFrames(10);
    EXPECT_EQ(scheduler.NextDue().gameTime, std::numeric_limits<double>::infinity());
    // Delayed calls are reported by their time only and do not ask for every frame, so a loop may
    // sleep until the next one is due.
    EXPECT_FALSE(scheduler.NextDue().everyFrame);
}

}  // namespace
}  // namespace Lumo
