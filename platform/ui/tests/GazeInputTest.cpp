/*
 * Checks pointing with the head: turning the camera sends enter and exit to objects in the world,
 * the trigger clicks, and the nearest thing hit gets the events. The tests turn or move the head,
 * run a frame so the input module looks again, and compare the recorded events in order. The last
 * test covers the camera's conversion between screen and world points alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Collider.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/UiTestScene.h"

namespace Lumo::UI {
namespace {

using Testing::MakeCanvas;
using Testing::MakeImage;
using Testing::Recorder;
using Log = std::vector<std::string>;

// A head camera at the origin looking along +z and, 5 m ahead, a world canvas of 4 x 4 m
// facing the same way, with a 1 m button at its centre.
class GazeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        head = &engine.CreateObject("Main Camera").AddComponent<Camera>();
        SceneObject& events = engine.CreateObject("events");
        events.AddComponent<EventSystem>();
        gaze = &events.AddComponent<GazeInputModule>();
        reticle = &engine.CreateObject("reticle");
        gaze->reticle = Ref<SceneObject>(reticle);

        Canvas& canvas = MakeCanvas(engine, "menu", RenderMode::WorldSpace);
        canvas.gameObject().transform.localPosition = {0, 0, 5};
        canvas.GetComponent<RectTransform>()->sizeDelta = {4, 4};
        button = &MakeImage(engine, canvas.gameObject(), "button", {0, 0}, {1, 1}, log);
        button->AddComponent<Button>();
    }

    // Angles in degrees: a negative pitch looks up, and a negative yaw turns left, towards
    // negative x.
    void Turn(float pitch, float yaw) { head->transform().SetLocalEulerAngles({pitch, yaw, 0}); }

    Log log;  // outlives the engine, whose teardown still sends exits
    Engine engine;
    Headless::HeadlessInput input{engine};
    Camera* head = nullptr;
    GazeInputModule* gaze = nullptr;
    SceneObject* reticle = nullptr;
    SceneObject* button = nullptr;
};

TEST_F(GazeInputTest, TurningTowardsAWorldButtonEntersItAndTurningAwayExits) {
    Turn(0, 30);  // atan(0.5 / 5) is about 5.7 degrees: 30 misses
    engine.Frame();
    EXPECT_TRUE(log.empty());

    Turn(0, 3);
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:button"}));
    EXPECT_TRUE(button->GetComponent<Button>()->isPointerInside());
    // The reticle sits where the gaze meets the canvas.
    EXPECT_NEAR(reticle->transform.localPosition.z, 5, 1e-3);
    // 5 * tan(3 degrees) is about 0.26 m, within the button's half width of 0.5.
    EXPECT_NEAR(reticle->transform.localPosition.x, 5 * std::tan(3 * 3.14159265f / 180), 1e-3);

    engine.RunFrames(3);
    EXPECT_EQ(log.size(), 1u) << "a steady gaze enters once";

    // At 5 m, 10 degrees is about 0.88 m up: past the button's edge at 0.5 but still inside the
    // canvas, which by itself gives no hit.
    Turn(-10, 3);  // looking up, above the button
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:button", "exit:button"}));
    EXPECT_NEAR(reticle->transform.Position().Magnitude(), gaze->reticleDistanceWithoutHit, 1e-3)
        << "with nothing hit the reticle floats straight ahead";
}

TEST_F(GazeInputTest, ACanvasSeenFromBehindIsNotHit) {
    // From z 10, turned right round, the gaze runs through the middle of the button at z 5, so it
    // is the side it is seen from that rules out the hit.
    head->transform().localPosition = {0, 0, 10};
    Turn(0, 180);
    engine.Frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(GazeInputTest, TheTriggerClicksWhatIsGazedAt) {
    int clicks = 0;
    button->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    // Lets the gaze enter the button first; the press, the release and the click then follow
    // within the next two frames.
    engine.Frame();
    input.Click();
    engine.RunFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (Log{"enter:button", "down:button", "up:button", "click:button"}));
}

TEST_F(GazeInputTest, TheViewerPointerFindsCollidersAndTheNearestWins) {
    // Switched off so that the events below come from the viewer pointer alone.
    gaze->SetEnabled(false);
    gaze->gameObject().AddComponent<ViewerPointerInputModule>();
    head->gameObject().AddComponent<PhysicsRaycaster>();
    SceneObject& pin = engine.CreateObject("pin");
    pin.transform.localPosition = {-3, 0, 3};  // 45 degrees to the left, nearer than the canvas
    pin.AddComponent<SphereCollider>().radius = 0.5f;
    pin.AddComponent<Recorder>(log);
    SceneObject& box = engine.CreateObject("box");
    // The pin is about 4.2 m away, the box about 8.5. On this line the gaze passes the canvas
    // plane at x -5, well outside its half width of 2, so the canvas does not interfere.
    box.transform.localPosition = {-6, 0, 6};  // behind the pin on the same line
    box.AddComponent<BoxCollider>();
    box.AddComponent<Recorder>(log);

    Turn(0, -45);
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:pin"}));
    Turn(0, 0);
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:pin", "exit:pin", "enter:button"}));
    // With the pin out of the way the same direction reaches the box. The pin gets no second exit,
    // because the gaze had already left it for the button.
    pin.SetActive(false);
    Turn(0, -45);
    engine.Frame();
    EXPECT_EQ(log, (Log{"enter:pin", "exit:pin", "enter:button", "exit:button", "enter:box"}));
}

TEST_F(GazeInputTest, ScreenPointsAndWorldPointsRoundTripThroughTheCamera) {
    Turn(10, 20);
    head->transform().localPosition = {1, 2, 3};
    const Vector2 points[] = {{400, 300}, {0, 0}, {800, 600}, {123, 456}};
    for (Vector2 p : points) {
        const Ray ray = head->ScreenPointToRay(p);
        // Whatever the distance along the ray, the point must project back to the pixel it came
        // from; 7 is just one such distance. A positive z means it lies in front of the camera.
        const Vector3 back = head->WorldToScreenPoint(ray.GetPoint(7));
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
        EXPECT_GT(back.z, 0);
    }
    EXPECT_EQ(Camera::main(), head);
}

}  // namespace
}  // namespace Lumo::UI
