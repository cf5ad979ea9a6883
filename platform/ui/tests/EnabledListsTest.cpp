// The event system and Camera::main() read lists of the enabled raycasters and cameras that
// the components keep themselves; these tests change the scene under them and check that
// what they find is what a scan of the scene would find, in the same order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/UiTestScene.h"

namespace Lumo::UI {
namespace {

using Testing::MakeCanvas;
using Testing::MakeImage;

// Gives the tests an engine with an event system in it. The log is there because MakeImage asks
// for one; the checks here go by the names of the objects hit.
class EnabledListsTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }

    // The names of the objects hit at the screen centre, top-most first.
    std::vector<std::string> HitsAtCentre() {
        // Asks the event system directly, without running a frame first, so the answer shows the
        // lists as they are at the moment of the call.
        PointerEventData data;
        data.position = {400, 300};
        std::vector<RaycastResult> results;
        events.RaycastAll(data, results);
        std::vector<std::string> names;
        for (const RaycastResult& hit : results) names.push_back(hit.gameObject ? hit.gameObject->name() : "?");
        return names;
    }

    Engine engine;
    // Created through engine, so engine has to be declared before it.
    EventSystem& events = engine.CreateObject("events").AddComponent<EventSystem>();
    std::vector<std::string> log;
};

// Two cameras compete: the first qualifies by its object's name, the second by its tag. Each
// change puts the first out of the running, and main() has to move on to the second.
TEST_F(EnabledListsTest, MainCameraFollowsCamerasAsTheyChange) {
    struct Case {
        const char* change;
        std::function<void(Camera&)> apply;
    };
    const Case cases[] = {
        {"destroyed", [](Camera& c) { c.gameObject().Destroy(); }},
        {"disabled", [](Camera& c) { c.SetEnabled(false); }},
        {"object deactivated", [](Camera& c) { c.gameObject().SetActive(false); }},
        {"parent deactivated", [](Camera& c) { c.gameObject().parent()->SetActive(false); }},
        {"renamed", [](Camera& c) { c.gameObject().SetName("Side Camera"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        // A new engine for each case becomes the current one, so the fixture's engine plays no
        // part in the answer.
        Engine local;
        // Gives the first camera a parent to switch off in the "parent deactivated" case; the
        // second stands outside the rig and stays active.
        SceneObject& rig = local.CreateObject("rig");
        auto& first = local.CreateObject("Main Camera", &rig).AddComponent<Camera>();
        auto& second = local.CreateObject("eye").AddComponent<Camera>();
        second.tag = "MainCamera";
        ASSERT_EQ(Camera::main(), &first);
        test.apply(first);
        // Gives a destroyed object a frame in which to go; the other cases run through it as well.
        local.Frame();
        EXPECT_EQ(Camera::main(), &second);
        // The object is named "eye", so without the tag nothing makes it a main camera.
        second.tag.clear();
        EXPECT_EQ(Camera::main(), nullptr);
    }
}

// Both objects qualify by name, so the order of the list decides. If enabling simply appended to
// the list, the first camera would come back behind the second and main() would return the second.
TEST_F(EnabledListsTest, AReenabledCameraTakesItsPlaceByCreationNotByEnabling) {
    auto& first = engine.CreateObject("Main Camera").AddComponent<Camera>();
    auto& second = engine.CreateObject("Main Camera").AddComponent<Camera>();
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    // A camera added later, even when tagged, comes after the ones already there.
    auto& third = engine.CreateObject("late").AddComponent<Camera>();
    third.tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &first);
}

// The first engine holds a camera that qualifies, yet main() finds nothing as soon as the other
// engine exists, until that one has a camera of its own.
TEST_F(EnabledListsTest, CamerasOfAnotherEngineAreNotMain) {
    engine.CreateObject("Main Camera").AddComponent<Camera>();
    Engine other;  // the engine created last is the current one
    EXPECT_EQ(Camera::main(), nullptr);
    auto& own = other.CreateObject("Main Camera").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &own);
}

// Both images cover the screen centre, so both are hit each time and the order of the names shows
// the order of the raycasters.
TEST_F(EnabledListsTest, RaycastersAnswerInCreationOrderWhateverOrderTheyAreEnabledIn) {
    Canvas& a = MakeCanvas(engine, "a");
    MakeImage(engine, a.gameObject(), "in a", {0, 0}, {100, 100}, log);
    Canvas& b = MakeCanvas(engine, "b");
    MakeImage(engine, b.gameObject(), "in b", {0, 0}, {100, 100}, log);
    EXPECT_EQ(HitsAtCentre(), (std::vector<std::string>{"in a", "in b"}));

    auto* raycasterA = a.GetComponent<GraphicRaycaster>();
    raycasterA->SetEnabled(false);
    EXPECT_EQ(HitsAtCentre(), (std::vector<std::string>{"in b"}));
    raycasterA->SetEnabled(true);
    EXPECT_EQ(HitsAtCentre(), (std::vector<std::string>{"in a", "in b"}));

    // The same check by way of the objects' active state instead of the component's enabled flag.
    // They come back in reverse, b before a, so a list ordered by activation would answer "in b"
    // first.
    a.gameObject().SetActive(false);
    b.gameObject().SetActive(false);
    EXPECT_TRUE(HitsAtCentre().empty());
    b.gameObject().SetActive(true);
    a.gameObject().SetActive(true);
    EXPECT_EQ(HitsAtCentre(), (std::vector<std::string>{"in a", "in b"}));
}

// Adds a canvas with an image the first time it updates.
class CanvasAdder : public Component {
public:
    explicit CanvasAdder(std::vector<std::string>& log) : log_(log) {}
    void Update() override {
        if (added_)
            return;
        added_ = true;
        Canvas& canvas = MakeCanvas(engine(), "late");
        MakeImage(engine(), canvas.gameObject(), "in late", {0, 0}, {100, 100}, log_);
    }

private:
    std::vector<std::string>& log_;
    // Set on the first update; without it every further frame would add another canvas.
    bool added_ = false;
};

// The canvas appears in the middle of a frame: the adder makes it, and the probe casts its ray
// later in the same frame. The new raycaster therefore has to be listed at once, not from the next
// frame on.
TEST_F(EnabledListsTest, ARaycasterAddedDuringAFrameAnswersInThatFrameAfterTheOlderOnes) {
    Canvas& early = MakeCanvas(engine, "early");
    MakeImage(engine, early.gameObject(), "in early", {0, 0}, {100, 100}, log);
    engine.CreateObject("adder").AddComponent<CanvasAdder>(log);
    std::vector<std::string> seenInFrame;
    // Runs after the adder: components update in creation order.
    struct Probe : Component {
        std::function<void()> fn;
        void Update() override { fn(); }
    };
    // The probe calls fn on every update without testing it, so it has to be set before a frame
    // runs.
    engine.CreateObject("probe").AddComponent<Probe>().fn = [&] { seenInFrame = HitsAtCentre(); };
    engine.Frame();
    EXPECT_EQ(seenInFrame, (std::vector<std::string>{"in early", "in late"}));
}

// Both images cover the centre, so an entry left over from a would show up as a second hit or
// worse, not go unnoticed.
TEST_F(EnabledListsTest, ADestroyedRaycasterIsNoLongerAsked) {
    Canvas& a = MakeCanvas(engine, "a");
    MakeImage(engine, a.gameObject(), "in a", {0, 0}, {100, 100}, log);
    Canvas& b = MakeCanvas(engine, "b");
    MakeImage(engine, b.gameObject(), "in b", {0, 0}, {100, 100}, log);
    a.gameObject().Destroy();
    engine.Frame();
    EXPECT_EQ(HitsAtCentre(), (std::vector<std::string>{"in b"}));
}

}  // namespace
}  // namespace Lumo::UI
