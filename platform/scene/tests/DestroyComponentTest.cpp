// Destroying one component: it stops at once, is freed at the end of the frame with its last
// hooks, and its object and the other components carry on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/tests/SceneTestSupport.h"

namespace Lumo {
namespace {

using Testing::Recorder;
using Testing::Sentinel;
using Testing::Trace;
using Strings = std::vector<std::string>;

constexpr double kStep = 1.0 / 64;

Routine Waiting(Trace& trace) {
    Sentinel local(trace, "routine local");
    co_await WaitForSeconds(1);
    trace.Add("routine resumed");
}

struct TwoRecorders {
    Trace trace;
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    SceneObject& object = engine.CreateObject("object");
    Recorder& doomed = object.AddComponent<Recorder>(trace, "d");
    Recorder& other = object.AddComponent<Recorder>(trace, "o");

    TwoRecorders() {
        engine.Frame();
        trace.Take();
    }
};

TEST(DestroyComponentTest, OnlyThatComponentGoesAtTheEndOfTheFrame) {
    TwoRecorders s;
    Ref<Recorder> doomed(&s.doomed);
    s.doomed.StartRoutine(Waiting(s.trace));
    bool delayedRan = false;
    s.doomed.Invoke("later", 0, [&] { delayedRan = true; });
    // Asked for in its own Update: its LateUpdate of that frame is skipped already, as a marked
    // object's would be.
    s.doomed.hooks().update = [&](Component& self) { s.engine.DestroyComponent(self); };
    s.engine.Frame();

    EXPECT_EQ(s.trace.Take(), (Strings{"d.Update", "o.Update", "o.LateUpdate", "d.OnDisable",
                                       "routine local destroyed", "d.OnDestroy"}));
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(delayedRan);
    EXPECT_EQ(s.object.components().size(), 1u);
    EXPECT_EQ(s.object.GetComponent<Recorder>(), &s.other);
    EXPECT_EQ(s.engine.Find("object"), &s.object);

    s.engine.RunFor(2);
    const Strings after = s.trace.Take();
    EXPECT_EQ(std::count(after.begin(), after.end(), "routine resumed"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "o.Update"), static_cast<long>(2 / kStep));
}

TEST(DestroyComponentTest, MarkedComponentIsNoLongerFoundNorRun) {
    TwoRecorders s;
    s.engine.DestroyComponent(s.doomed);
    // Twice is once.
    s.engine.DestroyComponent(s.doomed);
    EXPECT_TRUE(s.doomed.IsMarkedForDestruction());
    EXPECT_FALSE(s.other.IsMarkedForDestruction());
    EXPECT_EQ(s.engine.FindObjectOfType<Recorder>(), &s.other);
    // A routine on a marked component never runs.
    EXPECT_FALSE(s.doomed.StartRoutine(Waiting(s.trace)).IsRunning());
    s.trace.Take();
    s.engine.Frame();
    EXPECT_EQ(s.trace.Take(), (Strings{"o.Update", "o.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
}

// A component made and destroyed before it ever woke leaves without hooks; one whose object
// is destroyed in the same frame goes with the object, once.
TEST(DestroyComponentTest, HooksRunOnceWhateverElseIsDestroyed) {
    Trace trace;
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    SceneObject& sleeping = engine.CreateObject("sleeping");
    sleeping.SetActive(false);
    Ref<Recorder> asleep(&sleeping.AddComponent<Recorder>(trace, "s"));
    SceneObject& both = engine.CreateObject("both");
    Recorder& inBoth = both.AddComponent<Recorder>(trace, "b");
    engine.Frame();
    trace.Take();

    engine.DestroyComponent(*asleep);
    engine.DestroyComponent(inBoth);
    both.Destroy();
    // Woken after the mark: a component on its way out does not wake any more.
    sleeping.SetActive(true);
    engine.Frame();

    EXPECT_EQ(trace.Take(), (Strings{"b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(asleep);
    EXPECT_EQ(engine.Find("both"), nullptr);
    EXPECT_TRUE(sleeping.components().empty());
}

// OnDestroy of one component may destroy another; both go in the same frame.
TEST(DestroyComponentTest, AHookThatDestroysAnotherComponentIsServedInTheSameFrame) {
    TwoRecorders s;
    s.doomed.hooks().onDestroy = [&](Component&) { s.engine.DestroyComponent(s.other); };
    s.engine.DestroyComponent(s.doomed);
    s.engine.Frame();
    EXPECT_EQ(s.trace.Take(),
              (Strings{"o.Update", "o.LateUpdate", "d.OnDisable", "d.OnDestroy", "o.OnDisable", "o.OnDestroy"}));
    EXPECT_TRUE(s.object.components().empty());
}

}  // namespace
}  // namespace Lumo
