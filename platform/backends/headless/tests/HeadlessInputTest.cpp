/*
 * Checks injected input from the side of the code that reads it, through the static Input queries.
 * Tests queue changes on a HeadlessInput, step an engine and compare what Input then reports:
 * edges and motion must vanish in the following frame, while held keys, positions and counts stay.
 * A probe component records the view from inside Update; the other tests query between frames.
 * Input is static and not tied to one engine, so a second HeadlessInput changes what the queries
 * return for the first as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessInput.h"
#include "platform/core/LogCapture.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace Lumo::Headless {
namespace {

// Records in its Update what a component sees of one key and one mouse button.
class Probe : public Component {
public:
    Key key = Key::Escape;
    int button = 0;
    std::vector<std::string> frames;

    void Update() override {
        // Builds a view such as "HD- ---": held, down and up for the key, a space, then the same
        // three for the button.
        std::string s;
        s += Input::GetKey(key) ? 'H' : '-';
        s += Input::GetKeyDown(key) ? 'D' : '-';
        s += Input::GetKeyUp(key) ? 'U' : '-';
        s += ' ';
        s += Input::GetMouseButton(button) ? 'H' : '-';
        s += Input::GetMouseButtonDown(button) ? 'D' : '-';
        s += Input::GetMouseButtonUp(button) ? 'U' : '-';
        frames.push_back(s);
    }
};

class HeadlessInputTest : public ::testing::Test {
protected:
    // The order of these members matters: input and probe are both made from engine, and since
    // members are destroyed in reverse, input detaches while the engine still exists.
    Engine engine;
    HeadlessInput input{engine};
    Probe& probe = engine.CreateObject("probe").AddComponent<Probe>();
};

TEST_F(HeadlessInputTest, DownAndUpLastExactlyOneFrameAndHoldingSpansFrames) {
    struct Case {
        const char* name;
        // Injections before frame 1, 2, 3, ...; the probe's view of each frame.
        std::vector<void (*)(HeadlessInput&)> before;
        // Also sets how many frames run. A tap has one injection but three expected frames, so the
        // last two run with nothing new injected and show the release and then silence.
        std::vector<std::string> expected;
    };
    using I = HeadlessInput&;
    const Case cases[] = {
        {"tap a key", {[](I in) { in.TapKey(Key::Escape); }}, {"HD- ---", "--U ---", "--- ---"}},
        {"click a button", {[](I in) { in.Click(0); }}, {"--- HD-", "--- --U", "--- ---"}},
        {"hold a key, then release it",
         {[](I in) { in.PressKey(Key::Escape); }, [](I) {}, [](I) {},
          [](I in) { in.ReleaseKey(Key::Escape); }},
         {"HD- ---", "H-- ---", "H-- ---", "--U ---", "--- ---"}},
        {"hold a button, then release it",
         {[](I in) { in.PressMouse(0); }, [](I) {}, [](I in) { in.ReleaseMouse(0); }},
         {"--- HD-", "--- H--", "--- --U", "--- ---"}},
        {"press and release within one frame",
         {[](I in) {
             // Both edges show but H does not: the two changes are applied before the probe's
             // Update, and by then the key is up again.
             in.PressKey(Key::Escape);
             in.ReleaseKey(Key::Escape);
         }},
         {"-DU ---", "--- ---"}},
        {"pressing a held key again is no new press",
         {[](I in) { in.PressKey(Key::Escape); }, [](I in) { in.PressKey(Key::Escape); }},
         {"HD- ---", "H-- ---", "H-- ---"}},
        {"other keys and buttons do not count",
         {[](I in) {
             // The probe keeps its defaults, Escape and button 0, so neither of these may appear
             // in its view.
             in.TapKey(Key::Q);
             in.Click(1);
         }},
         {"--- ---", "--- ---"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine and input, so that a key still held at the end of one, as
        // in the repeated press, does not leak into the next.
        Engine caseEngine;
        HeadlessInput caseInput(caseEngine);
        auto& caseProbe = caseEngine.CreateObject("probe").AddComponent<Probe>();
        for (size_t frame = 0; frame < c.expected.size(); ++frame) {
            if (frame < c.before.size())
                c.before[frame](caseInput);
            caseEngine.Frame();
        }
        EXPECT_EQ(caseProbe.frames, c.expected);
    }
}

TEST_F(HeadlessInputTest, QueriesBetweenFramesSeeTheLastFrame) {
    input.TapKey(Key::Space);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "nothing changes before the next frame";
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::anyKey());
    engine.Frame();
    // The single TapKey call queued this release too; no further injection was needed. anyKey
    // follows held keys, so it is already false in the frame that shows the release.
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(HeadlessInputTest, MouseMotionAndWheelAreAxesOfOneFrame) {
    // Gives the pointer a known place in a frame of its own, so the next move has a definite
    // difference: 110 - 100 = 10 and 45 - 50 = -5.
    input.SetMousePosition({100, 50});
    engine.Frame();
    input.SetMousePosition({110, 45});
    input.Scroll(0.5f);
    engine.Frame();
    EXPECT_EQ(Input::mousePosition(), (Vector2{110, 45}));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10 * Input::kMouseAxisSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -5 * Input::kMouseAxisSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.5f);

    // Relative motion (a locked cursor) moves the pointer and counts as motion too.
    input.MoveMouse({-4, 2});
    engine.Frame();
    // The relative motion is added to the last position: 110 - 4 = 106 and 45 + 2 = 47.
    EXPECT_EQ(Input::mousePosition(), (Vector2{106, 47}));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -4 * Input::kMouseAxisSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);

    // A frame without injections brings the motion axes back to zero but leaves the pointer where
    // it was.
    engine.Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0);
    EXPECT_EQ(Input::mousePosition(), (Vector2{106, 47}));
}

TEST_F(HeadlessInputTest, TouchCountHoldsUntilChangedAndUnknownAxesAreErrors) {
    input.SetTouchCount(2);
    // One injection has to last through all three frames, since the count is a state and not an
    // event.
    engine.RunFrames(3);
    EXPECT_EQ(Input::touchCount(), 2);
    input.SetTouchCount(0);
    engine.Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // The capture must exist before the query, because the error is logged during the GetAxis
    // call.
    Log::LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Input axis 'Horizontal' is not set up"));
}

TEST_F(HeadlessInputTest, TouchesGoThroughTheirPhasesFrameByFrame) {
    // Writes each touch as finger id, phase letter and a space, in the order Input lists them. The
    // phase value is used as an index into "BMSEC", so the letters must stay in the order of the
    // phase enum.
    auto phases = [] {
        std::string s;
        for (const Touch& t : Input::touches()) {
            s += std::to_string(t.fingerId) + "BMSEC"[static_cast<int>(t.phase)] + " ";
        }
        return s;
    };
    input.BeginTouch(3, {10, 10});
    engine.Frame();
    EXPECT_EQ(phases(), "3B ");
    input.BeginTouch(4, {50, 50});
    engine.Frame();
    EXPECT_EQ(phases(), "3S 4B ");
    input.MoveTouch(3, {15, 12});
    engine.Frame();
    EXPECT_EQ(phases(), "3M 4S ");
    // The finger went from (10, 10) to (15, 12), which gives the difference (5, 2).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 2}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{15, 12}));
    input.EndTouch(3);
    input.MoveTouch(7, {1, 1});  // a finger that is not down is ignored
    engine.Frame();
    EXPECT_EQ(phases(), "3E 4S ");
    // A lifted finger still counts in the frame that shows its end and leaves the list one frame
    // later.
    EXPECT_EQ(Input::touchCount(), 2);
    engine.Frame();
    EXPECT_EQ(phases(), "4S ");
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "an index past the touches gives a default touch";
}

TEST_F(HeadlessInputTest, GyroscopeAndFocusAreReportedFromTheNextFrame) {
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    input.SetGyroAttitude(turned);
    input.SetFocus(false);
    EXPECT_TRUE(Input::hasFocus());
    engine.Frame();
    EXPECT_EQ(Input::gyro().attitude, turned);
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_TRUE(Input::focusChanged());
    engine.Frame();
    EXPECT_FALSE(Input::focusChanged()) << "the change is seen for one frame";
    input.SetFocus(false);
    engine.Frame();
    EXPECT_FALSE(Input::focusChanged()) << "losing a focus already lost is no change";
}

TEST_F(HeadlessInputTest, ANewHeadlessInputStartsWithNothingHeldAndADestroyedOneStopsFeeding) {
    input.PressKey(Key::LeftAlt);
    input.PressMouse(2);
    engine.Frame();
    ASSERT_TRUE(Input::GetKey(Key::LeftAlt));

    {
        Engine other;
        HeadlessInput fresh(other);
        // No frame of the new engine has run yet: constructing the HeadlessInput alone must have
        // cleared the key and button held before.
        EXPECT_FALSE(Input::GetKey(Key::LeftAlt));
        EXPECT_FALSE(Input::GetMouseButton(2));
    }
    // The fresh input was detached when it went away; this engine's frames still run.
    input.TapKey(Key::Return);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
}

}  // namespace
}  // namespace Lumo::Headless
