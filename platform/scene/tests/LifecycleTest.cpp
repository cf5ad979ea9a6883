// Lifecycle calls of components: their order, activation of objects and of their children,
// destruction at the end of the frame, handles, single instances and errors inside hooks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Engine.h"
#include "platform/scene/tests/SceneTestSupport.h"

namespace Lumo {
namespace {

using Log::Level;
using Log::LogCapture;
using Testing::Hooks;
using Testing::Recorder;
using Testing::Trace;
using Strings = std::vector<std::string>;

// The object is active, so Awake and OnEnable run inside AddComponent itself, while Start waits
// for the first frame and comes before that frame's Update. Each Take() returns the lines gathered
// since the last one and empties the trace, so an expectation lists only what the statements just
// above it caused.
TEST(LifecycleTest, HooksRunInOrderFromCreationToDestruction) {
    Trace trace;
    Engine engine;
    SceneObject& object = engine.CreateObject("object");
    object.AddComponent<Recorder>(trace, "c");
    EXPECT_EQ(trace.Take(), (Strings{"c.Awake", "c.OnEnable"}));

    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"c.Start", "c.Update", "c.LateUpdate"}));

    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"c.Update", "c.LateUpdate"}));

    object.Destroy();
    EXPECT_TRUE(trace.Take().empty());  // only marked
    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);

    // The component is gone by now, so a hook traced in this frame would mean that the loop still
    // calls a destroyed component.
    engine.Frame();
    EXPECT_TRUE(trace.Take().empty());
}

// Awake is held back as well as Start, so the two frames run while the object is off must trace
// nothing. SetActive(true) then makes up for Awake and OnEnable before it returns, and Start
// follows in the next frame as for a new component.
TEST(LifecycleTest, InactiveObjectDefersAwakeUntilItIsActivated) {
    Trace trace;
    Engine engine;
    SceneObject& object = engine.CreateObject("object");
    object.SetActive(false);
    object.AddComponent<Recorder>(trace, "c");
    engine.RunFrames(2);
    EXPECT_TRUE(trace.Take().empty());

    object.SetActive(true);
    EXPECT_EQ(trace.Take(), (Strings{"c.Awake", "c.OnEnable"}));
    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"c.Start", "c.Update", "c.LateUpdate"}));
}

// OnDisable and OnDestroy answer to an earlier Awake. The component was added while its object was
// off and so was not awoken; it must go silently, though the object itself is removed and the
// count drops to 0.
TEST(LifecycleTest, ComponentThatNeverWokeGetsNoDestroyCalls) {
    Trace trace;
    Engine engine;
    SceneObject& object = engine.CreateObject("object");
    object.SetActive(false);
    object.AddComponent<Recorder>(trace, "c");
    object.Destroy();
    engine.Frame();
    EXPECT_TRUE(trace.Take().empty());
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(LifecycleTest, DeactivatingAParentDisablesTheComponentsOfItsChildren) {
    Trace trace;
    Engine engine;
    SceneObject& parent = engine.CreateObject("parent");
    // The object in the middle carries no component, so a change of the parent has to pass through
    // a level that traces nothing before it reaches the grandchild.
    SceneObject& child = engine.CreateObject("child", &parent);
    SceneObject& grandchild = engine.CreateObject("grandchild", &child);
    parent.AddComponent<Recorder>(trace, "p");
    grandchild.AddComponent<Recorder>(trace, "g");
    engine.Frame();
    trace.Take();

    parent.SetActive(false);
    EXPECT_EQ(trace.Take(), (Strings{"p.OnDisable", "g.OnDisable"}));
    // Switching the parent leaves the child's own flag as it was; only the combined state of the
    // levels turns false. The kept flag is what lets the parent's return bring back just the
    // objects that are on themselves.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(grandchild.activeInHierarchy());
    engine.Frame();
    EXPECT_TRUE(trace.Take().empty());

    // A child switched off on its own stays off when the parent comes back.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(trace.Take(), (Strings{"p.OnEnable"}));
    // Now the parent and the child are both on again, so the grandchild is active and gets the
    // OnEnable that was left out when only the parent came back.
    child.SetActive(true);
    EXPECT_EQ(trace.Take(), (Strings{"g.OnEnable"}));

    engine.Frame();  // Start ran once already and does not run again
    // One phase goes through both components before the next begins, so a LateUpdate can count on
    // the Updates of the same frame being done.
    EXPECT_EQ(trace.Take(), (Strings{"p.Update", "g.Update", "p.LateUpdate", "g.LateUpdate"}));
}

// Moving under an inactive object acts like a deactivation at once, without a frame in between,
// and moving back to the top level with a null parent undoes it. SetActive is not called on the
// moved object at all.
TEST(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
    Trace trace;
    Engine engine;
    SceneObject& off = engine.CreateObject("off");
    off.SetActive(false);
    SceneObject& object = engine.CreateObject("object");
    object.AddComponent<Recorder>(trace, "c");
    trace.Take();

    object.SetParent(&off);
    EXPECT_EQ(trace.Take(), (Strings{"c.OnDisable"}));
    object.SetParent(nullptr);
    EXPECT_EQ(trace.Take(), (Strings{"c.OnEnable"}));
}

TEST(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
    Trace trace;
    Engine engine;
    auto& c = engine.CreateObject("object").AddComponent<Recorder>(trace, "c");
    c.SetEnabled(false);
    // AddComponent has already awoken and enabled the component, so switching it off gives a
    // complete pair of OnEnable and OnDisable. Start is still owed: frame 1 finds the component
    // disabled and skips it, and frame 2 runs it after the re-enabling.
    EXPECT_EQ(trace.Take(), (Strings{"c.Awake", "c.OnEnable", "c.OnDisable"}));
    EXPECT_FALSE(c.IsActiveAndEnabled());
    engine.Frame();
    EXPECT_TRUE(trace.Take().empty());

    c.SetEnabled(true);
    c.SetEnabled(true);  // no change, no call
    EXPECT_EQ(trace.Take(), (Strings{"c.OnEnable"}));
    engine.Frame();
    EXPECT_EQ(trace.Take(), (Strings{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Trace trace;
    Engine engine;
    Hooks hooks;
    hooks.update = [&](Component& self) {
        // The check keeps it to one late component; without it each Update of 'c' would add
        // another, and the second frame would trace more than the expectation lists.
        if (Time().frameCount == 1)
            self.gameObject().AddComponent<Recorder>(trace, "late");
    };
    engine.CreateObject("object").AddComponent<Recorder>(trace, "c", hooks);
    trace.Take();

    engine.Frame();
    // Awake and OnEnable run in the middle of the Update of 'c', inside AddComponent, but the
    // newcomer gets neither Update nor LateUpdate in that frame. In frame 2 its Start comes before
    // the Update of 'c', as part of the phase that precedes all updates.
    EXPECT_EQ(trace.Take(), (Strings{"c.Start", "c.Update", "late.Awake", "late.OnEnable", "c.LateUpdate"}));
    engine.Frame();
    EXPECT_EQ(trace.Take(),
              (Strings{"late.Start", "c.Update", "late.Update", "c.LateUpdate", "late.LateUpdate"}));
}

TEST(LifecycleTest, DestroyingAParentDestroysItsChildrenAtTheEndOfTheFrame) {
    Trace trace;
    Engine engine;
    SceneObject& parent = engine.CreateObject("parent");
    SceneObject& child = engine.CreateObject("child", &parent);
    SceneObject& keeper = engine.CreateObject("keeper");
    parent.AddComponent<Recorder>(trace, "p");
    child.AddComponent<Recorder>(trace, "c");
    keeper.AddComponent<Recorder>(trace, "k");
    engine.Frame();
    trace.Take();

    parent.Destroy();
    EXPECT_TRUE(child.IsMarkedForDestruction());
    // A marked object still exists, yet a search by name no longer finds it, so code that looks it
    // up can't pick up something on its way out.
    EXPECT_EQ(engine.Find("parent"), nullptr);
    engine.Frame();
    // The marked objects get no Update or LateUpdate in their last frame. The parent goes before
    // its child, and each component finishes with OnDisable and OnDestroy before the next one
    // begins.
    EXPECT_EQ(trace.Take(), (Strings{"k.Update", "k.LateUpdate", "p.OnDisable", "p.OnDestroy", "c.OnDisable",
                                     "c.OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 1u);
    EXPECT_EQ(engine.Find("keeper"), &keeper);
}

TEST(LifecycleTest, ChildAddedToAMarkedParentGoesWithIt) {
    Trace trace;
    Engine engine;
    SceneObject& parent = engine.CreateObject("parent");
    parent.Destroy();
    // The parent is already marked, so the mark has to reach the objects that join it afterwards,
    // both one created under it and one moved there.
    SceneObject& late = engine.CreateObject("late", &parent);
    late.AddComponent<Recorder>(trace, "late");
    SceneObject& moved = engine.CreateObject("moved");
    moved.SetParent(&parent);
    trace.Take();

    engine.Frame();

    // 'late' was awoken when it was added, hence its closing calls, but it gets no Start or
    // Update. 'moved' has no component to trace, so only the count of 0 shows that it went too.
    EXPECT_EQ(trace.Take(), (Strings{"late.OnDisable", "late.OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

// Accepting either call would close the chain of parents into a ring, and a walk to the top would
// not end. Both are refused with an error that names the two objects, and the tree stays as it
// was.
TEST(LifecycleTest, ParentingIntoItsOwnSubtreeIsRefused) {
    LogCapture log;
    Engine engine;
    SceneObject& root = engine.CreateObject("root");
    SceneObject& child = engine.CreateObject("child", &root);
    SceneObject& grandchild = engine.CreateObject("grandchild", &child);

    root.SetParent(&grandchild);
    root.SetParent(&root);

    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(grandchild.parent(), &child);
    EXPECT_TRUE(grandchild.activeInHierarchy());
    EXPECT_EQ(log.Messages(Level::Error),
              (Strings{"Object 'root' can't become a child of 'grandchild', which lies within it",
                       "Object 'root' can't become a child of 'root', which lies within it"}));
}

TEST(LifecycleTest, HandlesTurnFalseOnlyOnceTheObjectIsFreed) {
    Trace trace;
    Engine engine;
    SceneObject& object = engine.CreateObject("object");
    auto& component = object.AddComponent<Recorder>(trace, "c");
    Ref<SceneObject> objectRef(&object);
    Ref<Recorder> componentRef(&component);
    Ref<Component> baseRef = componentRef;

    std::vector<std::string> seen;
    // Notes which of the three handles still hold at one moment, such as "late object component
    // base" while the object exists and "after - - -" once it is freed.
    auto look = [&](const std::string& where) {
        seen.push_back(where + (objectRef ? " object" : " -") + (componentRef ? " component" : " -") +
                       (baseRef ? " base" : " -"));
    };
    // The watcher is an object of its own, so it outlives the destroyed one and can look at the
    // handles during that object's last frame.
    SceneObject& watcher = engine.CreateObject("watcher");
    Hooks hooks;
    hooks.lateUpdate = [&](Component&) { look("late"); };
    watcher.AddComponent<Recorder>(trace, "w", hooks);
    engine.onRender.Add([&] { look("render"); });

    // Frame 1 looks twice, from LateUpdate and from onRender. After Destroy() the handles hold
    // through the same two points of frame 2, which places the freeing after rendering.
    engine.Frame();
    object.Destroy();
    look("marked");
    engine.Frame();
    look("after");

    EXPECT_EQ(seen, (Strings{"late object component base", "render object component base",
                             "marked object component base", "late object component base",
                             "render object component base", "after - - -"}));
}

TEST(LifecycleTest, ExceptionsInHooksAreLoggedAndContained) {
    // A component that throws from one hook is made, runs a frame and is destroyed: it still
    // gets every later hook, its sibling notices nothing, and the error is logged once.
    const Strings all = {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"};
    auto traced = [&](const std::string& label) {
        Strings out;
        for (const auto& hook : all) out.push_back(label + "." + hook);
        return out;
    };
    for (const std::string& hook : all) {
        SCOPED_TRACE(hook);
        LogCapture log;
        Trace thrower, sibling;
        Engine engine;
        const Hooks::Fn boom = [&](Component&) { throw std::runtime_error(hook + " failed"); };
        // The chained conditional below yields one of the members of `hooks` itself and not a
        // copy, so assigning to it arms exactly one hook per round.
        Hooks hooks;
        (hook == "Awake"        ? hooks.awake
         : hook == "OnEnable"   ? hooks.onEnable
         : hook == "Start"      ? hooks.start
         : hook == "Update"     ? hooks.update
         : hook == "LateUpdate" ? hooks.lateUpdate
         : hook == "OnDisable"  ? hooks.onDisable
                                : hooks.onDestroy) = boom;
        SceneObject& object = engine.CreateObject("object");
        object.AddComponent<Recorder>(thrower, "t", hooks);
        object.AddComponent<Recorder>(sibling, "s");
        engine.Frame();
        object.Destroy();
        engine.Frame();

        // The trace of the throwing component is complete, the failing hook included, because
        // Recorder notes a call before it runs the hook passed in.
        EXPECT_EQ(thrower.lines, traced("t"));
        EXPECT_EQ(sibling.lines, traced("s"));
        EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Level::Error, hook + " failed"}}));
    }
}

TEST(LifecycleTest, UpdateThatKeepsThrowingDoesNotStopTheLoop) {
    LogCapture log;
    Trace trace;
    Engine engine;
    Hooks hooks;
    hooks.update = [](Component&) { throw std::logic_error("again"); };
    // 'bad' is created first, so in each frame its exception comes up before the turn of 'good',
    // which must still count all three frames.
    engine.CreateObject("bad").AddComponent<Recorder>(trace, "bad", hooks);
    int ticks = 0;
    Hooks counting;
    counting.update = [&](Component&) { ++ticks; };
    engine.CreateObject("good").AddComponent<Recorder>(trace, "good", counting);

    engine.RunFrames(3);

    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(log.Messages(Level::Error), (Strings{"again", "again", "again"}));
}

TEST(LifecycleTest, QuitRunsTheQuitCallsOnceAtTheEndOfTheFrame) {
    Trace trace;
    Engine engine;
    engine.onQuit.Add([&] { trace.Add("onQuit"); });
    Hooks hooks;
    hooks.update = [&](Component&) {
        engine.Quit();
        engine.Quit();
    };
    engine.CreateObject("object").AddComponent<Recorder>(trace, "q", hooks);
    trace.Take();

    // Quit() inside Update only files a request: LateUpdate still runs, then OnApplicationQuit,
    // then onQuit. The two calls in one Update lead to a single round of quit calls.
    engine.Frame();
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_TRUE(engine.HasQuit());
    EXPECT_EQ(trace.Take(),
              (Strings{"q.Start", "q.Update", "q.LateUpdate", "q.OnApplicationQuit", "onQuit"}));

    engine.Quit();
    engine.Frame();
    // Frames can still be run after quitting. The hook calls Quit() twice more here, on top of the
    // call above, and none of it repeats the quit calls.
    EXPECT_EQ(trace.Take(), (Strings{"q.Update", "q.LateUpdate"}));
}

TEST(LifecycleTest, QuitTellsEveryAwokenComponentBeforeTheQuitEvent) {
    Trace trace;
    Engine engine;
    engine.onQuit.Add([&] { trace.Add("onQuit"); });
    SceneObject& object = engine.CreateObject("object");
    object.AddComponent<Recorder>(trace, "a");
    // This component was awoken before it was disabled, so it is told about the quit, whereas
    // 'never' sits on an inactive object, was not awoken and must not appear.
    object.AddComponent<Recorder>(trace, "disabled").SetEnabled(false);
    SceneObject& sleeping = engine.CreateObject("sleeping");
    sleeping.SetActive(false);
    sleeping.AddComponent<Recorder>(trace, "never");
    engine.Frame();
    trace.Take();

    engine.Quit();
    engine.Frame();

    EXPECT_EQ(trace.Take(), (Strings{"a.Update", "a.LateUpdate", "a.OnApplicationQuit",
                                     "disabled.OnApplicationQuit", "onQuit"}));
}

TEST(LifecycleTest, EngineTeardownDisablesAndDestroysWhatIsLeft) {
    // Declared outside the block so that it outlives the engine, since the hooks still write to it
    // while the engine is torn down.
    Trace trace;
    {
        Engine engine;
        SceneObject& parent = engine.CreateObject("parent");
        parent.AddComponent<Recorder>(trace, "p");
        engine.CreateObject("child", &parent).AddComponent<Recorder>(trace, "c");
        engine.Frame();
        trace.Take();
    }
    EXPECT_EQ(trace.Take(), (Strings{"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
}

// Single instances as the components use them: claim in Awake, and a refused FirstLives
// instance destroys its own object.
class Latest : public Component, public Singleton<Latest, SingletonPolicy::LatestWins> {
public:
    // The result can be ignored, because under LatestWins a newer claim simply takes over.
    void Awake() override { ClaimInstance(); }
};

class First : public Component, public Singleton<First, SingletonPolicy::FirstLives> {
public:
    // Awake runs inside AddComponent, so a refused instance has marked its object before
    // AddComponent returns. It still exists until the end of the frame.
    void Awake() override {
        if (!ClaimInstance())
            gameObject().Destroy();
    }
};

TEST(SingletonComponentTest, LatestWinsTakesOverAndLetsGoWhenFreed) {
    Engine engine;
    auto& one = engine.CreateObject("one").AddComponent<Latest>();
    EXPECT_EQ(Latest::instance(), &one);
    SceneObject& twoObject = engine.CreateObject("two");
    auto& two = twoObject.AddComponent<Latest>();
    EXPECT_EQ(Latest::instance(), &two);
    engine.Frame();
    EXPECT_EQ(engine.ObjectCount(), 2u);

    twoObject.Destroy();
    EXPECT_EQ(Latest::instance(), &two);  // still there until the end of the frame
    engine.Frame();
    // The registration is cleared when its holder goes and does not fall back to 'one', although
    // that component is still there.
    EXPECT_EQ(Latest::instance(), nullptr);
}

TEST(SingletonComponentTest, LaterFirstLivesDestroysItsOwnObject) {
    Engine engine;
    auto& first = engine.CreateObject("first").AddComponent<First>();
    SceneObject& second = engine.CreateObject("second");
    second.AddComponent<First>();
    // The plain reference must not be used once the frame has freed the object; the handle can
    // still be asked.
    Ref<SceneObject> secondRef(&second);
    EXPECT_EQ(First::instance(), &first);
    EXPECT_TRUE(second.IsMarkedForDestruction());

    engine.Frame();

    EXPECT_FALSE(secondRef);
    EXPECT_EQ(engine.ObjectCount(), 1u);
    EXPECT_EQ(First::instance(), &first);
}

// The registered pointers outlast an engine, so the teardown has to clear them; otherwise they
// would point at freed components, and a later FirstLives claim would be refused.
TEST(SingletonComponentTest, RegistrationEndsWithTheEngine) {
    {
        Engine engine;
        engine.CreateObject("first").AddComponent<First>();
        engine.CreateObject("latest").AddComponent<Latest>();
        engine.Frame();
    }
    EXPECT_EQ(First::instance(), nullptr);
    EXPECT_EQ(Latest::instance(), nullptr);
}

// activeInHierarchy() is remembered between changes; every change of a flag or a parent anywhere
// above must still show at once, in whatever order the objects were asked before.
TEST(LifecycleTest, ActiveInHierarchyFollowsEveryChangeAboveAnObject) {
    Engine engine;
    SceneObject& root = engine.CreateObject("root");
    SceneObject& middle = engine.CreateObject("middle", &root);
    SceneObject& leaf = engine.CreateObject("leaf", &middle);
    SceneObject& elsewhere = engine.CreateObject("elsewhere");
    // Asking here makes the objects remember their state, so the next expectation fails if
    // switching the root does not reset what lies two levels below.
    ASSERT_TRUE(leaf.activeInHierarchy());

    root.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_FALSE(middle.activeInHierarchy());
    root.SetActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());

    elsewhere.SetActive(false);
    // The new parent is asked before the move, so its remembered state is current while that of
    // the moved objects is still the old one.
    ASSERT_FALSE(elsewhere.activeInHierarchy());
    middle.SetParent(&elsewhere);
    EXPECT_FALSE(leaf.activeInHierarchy()) << "moved under an inactive object";
    middle.SetParent(&root);
    EXPECT_TRUE(leaf.activeInHierarchy()) << "moved back";

    leaf.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(middle.activeInHierarchy());
}

}  // namespace
}  // namespace Lumo
