// Scenes loaded by name: at the end of the frame, what is kept across a load, unknown names,
// asynchronous loads and single instances that live through reloads.
#include <gtest/gtest.h>

#include <memory>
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
using Testing::FrameLabel;
using Testing::Hooks;
using Testing::Recorder;
using Testing::Trace;
using Strings = std::vector<std::string>;

// A power of two, so sums of steps are exact in a double: four frames add up to exactly 0.0625.
constexpr double kStep = 1.0 / 64;

// Two scenes with one traced object each, and a kept object with a child.
struct TwoScenes {
    // Declared before the engine so that it is destroyed after it: the Recorders hold references
    // to this trace.
    Trace trace;
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    SceneObject* keeper = nullptr;

    // The scene builders capture this, so the fixture must stay where it was constructed. Setup
    // loads "menu" at once, as no frame is running, then spends one frame on first-time calls such
    // as Start and drops their trace. A test therefore begins at frame 1 with an empty trace and
    // two objects.
    TwoScenes() {
        engine.RegisterScene(
            "menu", [this](Engine& e) { e.CreateObject("menu object").AddComponent<Recorder>(trace, "m"); });
        engine.RegisterScene("player", [this](Engine& e) {
            e.CreateObject("player object").AddComponent<Recorder>(trace, "p");
        });
        EXPECT_TRUE(engine.LoadSceneImmediately("menu"));
        keeper = &engine.CreateObject("keeper");
        keeper->AddComponent<Recorder>(trace, "k");
        engine.DontDestroyOnLoad(*keeper);
        engine.Frame();
        trace.Take();
    }
};

TEST(SceneLoadTest, LoadSceneSwapsScenesAtTheEndOfTheFrame) {
    TwoScenes s;
    // Added after DontDestroyOnLoad: it goes with its kept parent.
    SceneObject& child = s.engine.CreateObject("keeper child", s.keeper);
    child.AddComponent<Recorder>(s.trace, "kc");
    Ref<SceneObject> menuObject(s.engine.Find("menu object"));
    // Three frames here plus the fixture's one make the four steps checked below. They also get
    // the child's first-time calls out of the trace.
    s.engine.RunFrames(3);
    EXPECT_DOUBLE_EQ(Time().timeSinceLevelLoad(), 4 * kStep);
    s.trace.Take();

    std::vector<std::string> during;
    // Samples the engine while the load is pending. An entry gives the active scene, then whether
    // each scene's object is found: "menu menu -" means the old scene is still whole and the
    // player object isn't built yet.
    s.keeper->GetComponent<Recorder>()->hooks().lateUpdate = [&](Component&) {
        during.push_back(s.engine.ActiveSceneName() + (s.engine.Find("menu object") ? " menu" : " -") +
                         (s.engine.Find("player object") ? " player" : " -"));
    };
    s.engine.LoadScene("player");
    EXPECT_EQ(s.engine.ActiveSceneName(), "menu");
    s.engine.Frame();

    EXPECT_EQ(during, (Strings{"menu menu -"}));
    // The swap follows the last LateUpdate, and the old scene is torn down before the new one is
    // built. The keeper and its child get no OnDisable or OnDestroy, and p.Start is left to the
    // next frame.
    EXPECT_EQ(s.trace.Take(),
              (Strings{"m.Update", "k.Update", "kc.Update", "m.LateUpdate", "k.LateUpdate", "kc.LateUpdate",
                       "m.OnDisable", "m.OnDestroy", "p.Awake", "p.OnEnable"}));
    EXPECT_EQ(s.engine.ActiveSceneName(), "player");
    EXPECT_FALSE(menuObject);
    EXPECT_EQ(s.engine.Find("keeper"), s.keeper);
    EXPECT_EQ(s.engine.Find("keeper child"), &child);
    EXPECT_DOUBLE_EQ(Time().timeSinceLevelLoad(), 0.0);

    s.engine.Frame();
    // Start comes ahead of the frame's first Update, even those of the kept objects, which in turn
    // update before the newer player object.
    EXPECT_EQ(s.trace.Take(), (Strings{"p.Start", "k.Update", "kc.Update", "p.Update", "k.LateUpdate",
                                       "kc.LateUpdate", "p.LateUpdate"}));
    EXPECT_DOUBLE_EQ(Time().timeSinceLevelLoad(), kStep);
}

TEST(SceneLoadTest, ImmediateLoadDuringAFrameWaitsForItsEnd) {
    TwoScenes s;
    SceneObject* menuObject = s.engine.Find("menu object");
    ASSERT_NE(menuObject, nullptr);
    std::vector<std::string> seen;
    // Inside a frame the call only queues the load, so true means accepted, not done: m.LateUpdate
    // still runs before the teardown. Outside a frame, as in the fixture, the same call loads
    // before it returns.
    menuObject->GetComponent<Recorder>()->hooks().update = [&](Component& self) {
        EXPECT_TRUE(s.engine.LoadSceneImmediately("player"));
        // Still here: the caller's object must outlive its own Update.
        seen.push_back(self.gameObject().name() + " in " + s.engine.ActiveSceneName());
    };
    s.engine.Frame();

    EXPECT_EQ(seen, (Strings{"menu object in menu"}));
    EXPECT_EQ(s.trace.Take(), (Strings{"m.Update", "k.Update", "m.LateUpdate", "k.LateUpdate", "m.OnDisable",
                                       "m.OnDestroy", "p.Awake", "p.OnEnable"}));
    EXPECT_EQ(s.engine.ActiveSceneName(), "player");
}

TEST(SceneLoadTest, KeptObjectMovedIntoTheSceneIsNoLongerKept) {
    TwoScenes s;
    SceneObject* menuObject = s.engine.Find("menu object");
    ASSERT_NE(menuObject, nullptr);
    // Moving under a scene object gives up what DontDestroyOnLoad granted, so the keeper goes down
    // with "menu" and only the player object is left to count.
    s.keeper->SetParent(menuObject);

    s.engine.LoadScene("player");
    s.engine.Frame();

    EXPECT_EQ(s.engine.Find("keeper"), nullptr);
    EXPECT_EQ(s.engine.ObjectCount(), 1u);
}

TEST(SceneLoadTest, ReloadingASceneRebuildsIt) {
    TwoScenes s;
    // A Ref turns false once its object is destroyed, which tells the old menu object from the
    // rebuilt one of the same name.
    Ref<SceneObject> first(s.engine.Find("menu object"));
    s.engine.LoadScene("menu");
    s.engine.Frame();

    EXPECT_EQ(s.trace.Take(), (Strings{"m.Update", "k.Update", "m.LateUpdate", "k.LateUpdate", "m.OnDisable",
                                       "m.OnDestroy", "m.Awake", "m.OnEnable"}));
    EXPECT_FALSE(first);
    EXPECT_NE(s.engine.Find("menu object"), nullptr);
    EXPECT_EQ(s.engine.ObjectCount(), 2u);
}

// The reload asked for from inside the scene (a restart after the headset came off): the caller
// finishes its frame, the scene is built afresh at the end of it and the kept object stays.
TEST(SceneLoadTest, ReloadActiveSceneRebuildsTheSceneThatIsLoaded) {
    TwoScenes s;
    s.engine.LoadScene("player");
    s.engine.RunFrames(2);
    s.trace.Take();
    Ref<SceneObject> first(s.engine.Find("player object"));
    // The hook sits on the old Recorder only. The rebuilt one starts with empty hooks, so it
    // doesn't ask for another reload.
    first->GetComponent<Recorder>()->hooks().update = [&](Component&) { EXPECT_TRUE(s.engine.ReloadActiveScene()); };
    s.engine.Frame();

    EXPECT_EQ(s.trace.Take(), (Strings{"k.Update", "p.Update", "k.LateUpdate", "p.LateUpdate", "p.OnDisable",
                                       "p.OnDestroy", "p.Awake", "p.OnEnable"}));
    EXPECT_EQ(s.engine.ActiveSceneName(), "player");
    EXPECT_FALSE(first);
    EXPECT_NE(s.engine.Find("player object"), nullptr);
    EXPECT_EQ(s.engine.Find("keeper"), s.keeper);
}

TEST(SceneLoadTest, ReloadWithoutALoadedSceneIsAnError) {
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    SceneObject& loose = engine.CreateObject("loose");
    LogCapture log;
    EXPECT_FALSE(engine.ReloadActiveScene());
    engine.Frame();
    EXPECT_EQ(log.Messages(Level::Error),
              (Strings{"The active scene couldn't be reloaded because no scene has been loaded"}));
    EXPECT_EQ(engine.Find("loose"), &loose);
}

TEST(SceneLoadTest, UnknownSceneIsAnErrorAndKeepsTheCurrentScene) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> load;
    };
    const std::vector<Case> cases = {
        {"at the end of the frame", [](Engine& e) { e.LoadScene("nowhere"); }},
        {"asynchronously", [](Engine& e) { (void)e.LoadSceneAsync("nowhere"); }},
        {"immediately", [](Engine& e) { EXPECT_FALSE(e.LoadSceneImmediately("nowhere")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing starts before the fixture is built, so setup must log nothing either. Entries
        // are compared whole: the error has to appear exactly once, with no second report when the
        // frame ends.
        LogCapture log;
        TwoScenes s;
        c.load(s.engine);
        s.engine.Frame();

        EXPECT_EQ(log.Entries(),
                  (std::vector<Log::Entry>{{Level::Error,
                                            "Scene 'nowhere' couldn't be loaded because it has not been "
                                            "registered"}}));
        EXPECT_EQ(s.engine.ActiveSceneName(), "menu");
        EXPECT_NE(s.engine.Find("menu object"), nullptr);
        EXPECT_FALSE(s.engine.HasScene("nowhere"));
    }
}

TEST(SceneLoadTest, ThrowingSceneBuilderIsLoggedAndTheLoopGoesOn) {
    LogCapture log;
    TwoScenes s;
    s.engine.RegisterScene("broken", [&](Engine& e) {
        e.CreateObject("half").AddComponent<Recorder>(s.trace, "h");
        throw std::runtime_error("scene asset missing");
    });
    s.engine.LoadScene("broken");
    // The first frame runs the failing builder, the second shows that the loop survives it.
    // Nothing is rolled back: "half", made before the throw, stays, and "broken" counts as the
    // active scene.
    s.engine.RunFrames(2);

    EXPECT_EQ(log.Messages(Level::Error), (Strings{"scene asset missing"}));
    EXPECT_EQ(s.engine.ActiveSceneName(), "broken");
    EXPECT_NE(s.engine.Find("half"), nullptr);
    EXPECT_NE(s.engine.Find("keeper"), nullptr);
}

TEST(SceneLoadTest, AsyncLoadCompletesWithTheLoadAndResumesItsWaiterNextFrame) {
    TwoScenes s;
    // The engine and trace come in as parameters because a coroutine stores those in its own
    // frame, while captures would stay in the lambda object. The local op keeps the operation
    // alive during the wait.
    auto loader = [](Engine& e, Trace& t) -> Routine {
        std::shared_ptr<AsyncOperation> op = e.LoadSceneAsync("player");
        t.Add(FrameLabel(op->IsDone() ? "done at once" : "pending"));
        co_await *op;
        t.Add(FrameLabel(std::string("resumed in ") + e.ActiveSceneName() +
                         (e.Find("player object") ? " with its objects" : " without its objects")));
    };
    // StartRoutine runs the loader up to its co_await at once, hence label 1 from the fixture's
    // frame. Frame 2 renders and then swaps; in frame 3 the loader resumes between Update and
    // LateUpdate, after p.Start.
    s.keeper->GetComponent<Recorder>()->StartRoutine(loader(s.engine, s.trace));
    s.engine.onRender.Add([&] { s.trace.Add(FrameLabel("render")); });

    s.engine.RunFrames(2);

    EXPECT_EQ(
        s.trace.Take(),
        (Strings{"1:pending", "m.Update", "k.Update", "m.LateUpdate", "k.LateUpdate", "2:render",
                 "m.OnDisable", "m.OnDestroy", "p.Awake", "p.OnEnable", "p.Start", "k.Update", "p.Update",
                 "3:resumed in player with its objects", "k.LateUpdate", "p.LateUpdate", "3:render"}));
}

TEST(SceneLoadTest, AsyncOperationReportsDoneAfterTheLoad) {
    TwoScenes s;
    std::shared_ptr<AsyncOperation> op = s.engine.LoadSceneAsync("player");
    EXPECT_FALSE(op->IsDone());
    EXPECT_LT(op->Progress(), 1.0f);
    s.engine.Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(s.engine.ActiveSceneName(), "player");
}

// A kept single instance as the long-lived services use it: the copy that every reload of its
// scene creates removes itself.
class Service : public Component, public Singleton<Service, SingletonPolicy::FirstLives> {
public:
    // The claim fails while an earlier instance lives, so a later copy destroys its own object and
    // returns before DontDestroyOnLoad. Only the holder of the claim is kept.
    void Awake() override {
        if (!ClaimInstance()) {
            gameObject().Destroy();
            return;
        }
        engine().DontDestroyOnLoad(gameObject());
    }
};

TEST(SceneLoadTest, FirstLivesServiceSurvivesReloadsOfItsScene) {
    Engine engine;
    engine.RegisterScene("boot", [](Engine& e) { e.CreateObject("service").AddComponent<Service>(); });
    engine.RegisterScene("other", [](Engine& e) { e.CreateObject("other object"); });
    ASSERT_TRUE(engine.LoadSceneImmediately("boot"));
    Service* first = Service::instance();
    ASSERT_NE(first, nullptr);

    // Covers leaving the service's scene, coming back to it and reloading it while active. The
    // last two loads each build a second Service, which must be gone after two frames.
    for (const char* scene : {"other", "boot", "boot"}) {
        SCOPED_TRACE(scene);
        engine.LoadScene(scene);
        engine.RunFrames(2);
        EXPECT_EQ(Service::instance(), first);
        EXPECT_EQ(engine.FindObjectsOfType<Service>().size(), 1u);
    }
}

}  // namespace
}  // namespace Lumo
