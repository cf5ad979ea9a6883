/*
 * Turns a camera about and checks how a canvas follows its yaw. While the head is level or
 * slightly down the canvas eases towards it; while it looks further down the canvas holds still
 * until the head is more than 30 degrees away, then is dragged along at that distance. An active
 * panel stops the dragging, and looking up again hides it. The controllers act during engine
 * frames, so each test sets the head's angles and then runs frames before reading the result.
 */
#include "gaze_ui/DynamicCanvasController.h"

#include <gtest/gtest.h>

#include "gaze_ui/SimpleDynamicCanvasController.h"
#include "gaze_ui/tests/GazeTestScene.h"
#include "platform/ui/CanvasGroup.h"

namespace Lumo::Testing {
namespace {

class DynamicCanvasTest : public GazeTest {
protected:
    void SetUp() override {
        GazeTest::SetUp();
        camera = &engine.CreateObject("Camera");
        SceneObject& panelObject = engine.CreateObject("MainButtons");
        // Kept inactive until the canvas group is assigned, so that the panel first becomes active
        // with it in place.
        panelObject.SetActive(false);
        auto& group = panelObject.AddComponent<UI::CanvasGroup>();
        panel = &panelObject.AddComponent<GazeUIPanel>();
        panel->canvasGroup = Ref<UI::CanvasGroup>(&group);
        panelObject.SetActive(true);
        confirmation = &engine.CreateObject("BookNow");
        canvas = &engine.CreateObject("Canvas");
        controller = &canvas->AddComponent<DynamicCanvasController>();
        controller->cam = Ref<SceneObject>(camera);
        controller->mainButtonsPanel = Ref<GazeUIPanel>(panel);
        controller->bookNowConfirmationTransform = Ref<SceneObject>(confirmation);
        controller->onPanelHidden.Add([this] { ++hidden; });
        engine.Frame();
    }

    // A positive pitch looks down. The yaw that CanvasYaw reads back lies between 0 and 360, while
    // the controller's `eulers` can be negative.
    void Look(float pitch, float yaw) { camera->transform.localRotation = Quaternion::Euler(pitch, yaw, 0); }
    float CanvasYaw() const { return canvas->transform.localEulerAngles().y; }

    SceneObject* camera = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* confirmation = nullptr;
    GazeUIPanel* panel = nullptr;
    DynamicCanvasController* controller = nullptr;
    int hidden = 0;
};

TEST_F(DynamicCanvasTest, LookingLevelOrSlightlyDownTheCanvasTurnsTowardsTheHead) {
    for (float pitch : {0.0f, -20.0f, 4.0f}) {
        SCOPED_TRACE(pitch);
        // The previous round left the canvas at 90, so it has to start from 0 again.
        controller->eulers = {};
        Look(pitch, 90);
        engine.Frame();
        // One frame covers 5/64 of the remaining angle, here about 7 of the 90 degrees.
        EXPECT_NEAR(controller->eulers.y, 90.0f * 5 / 64, 1e-3);
        EXPECT_NEAR(CanvasYaw(), 90.0f * 5 / 64, 1e-3);
        // The angle is signed: looking up by 20 reads as -20 and not as 340.
        EXPECT_NEAR(controller->repeatedXAngle, pitch, 1e-3);
        engine.RunFrames(200);
        EXPECT_NEAR(CanvasYaw(), 90, 1e-2);
    }
}

TEST_F(DynamicCanvasTest, LookingDownItHoldsUntilTheHeadTurnsBeyondTheLimit) {
    Look(20, 0);
    engine.Frame();
    EXPECT_NEAR(controller->eulers.y, 0, 1e-3);
    Look(20, 25);
    engine.RunFrames(10);
    EXPECT_NEAR(controller->eulers.y, 0, 1e-3);
    Look(20, 45);
    engine.Frame();
    // The canvas trails by the limit of 30: 45 - 30 = 15. On the other side, -40 + 30 = -10, which
    // the transform reports as 350.
    EXPECT_NEAR(controller->eulers.y, 15, 1e-3);
    EXPECT_NEAR(controller->curAngleAgainstCam, 15, 1e-3);
    Look(20, -40);
    engine.Frame();
    EXPECT_NEAR(controller->eulers.y, -10, 1e-3);
    EXPECT_NEAR(CanvasYaw(), 350, 1e-3);
}

TEST_F(DynamicCanvasTest, AnOpenMenuHoldsTheCanvasAndLookingUpHidesIt) {
    panel->ActivatePanel();
    // Without the open panel, a yaw of 80 would drag the canvas to 50.
    Look(20, 80);
    engine.RunFrames(10);
    EXPECT_NEAR(controller->eulers.y, 0, 1e-3);
    EXPECT_EQ(hidden, 0);
    Look(0, 80);
    engine.Frame();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(confirmation->activeSelf());
    EXPECT_TRUE(panel->isPanelActive);  // the deactivation waits for the stay-alive time
    // Due 64 frames after the first request; Update of that frame asks once more before it.
    engine.RunFrames(63);
    EXPECT_TRUE(panel->isPanelActive);
    engine.Frame();
    EXPECT_FALSE(panel->isPanelActive);
    // The event is raised on each frame that finds the panel still active: 1 + 63 + 1 = 65, and
    // then no more.
    EXPECT_EQ(hidden, 65);
    engine.RunFrames(10);
    EXPECT_EQ(hidden, 65);
}

TEST_F(DynamicCanvasTest, TheSimpleControllerFollowsTheSameWayAndRecentres) {
    SceneObject& other = engine.CreateObject("SimpleCanvas");
    auto& simple = other.AddComponent<Player::SimpleDynamicCanvasController>();
    simple.cam = Ref<SceneObject>(camera);
    Look(20, 50);
    engine.Frame();
    EXPECT_NEAR(simple.eulers.y, 20, 1e-3);
    // Recentring takes the head's whole yaw at once, without a frame or the 30 degree margin, and
    // leaves out its pitch of 20.
    simple.Recenter();
    EXPECT_NEAR(simple.eulers.y, 50, 1e-3);
    EXPECT_EQ(simple.eulers.x, 0);
    EXPECT_NEAR(other.transform.localEulerAngles().y, 50, 1e-3);
    Look(0, 50);
    engine.Frame();
    EXPECT_NEAR(simple.eulers.x, 0, 1e-3);
}

}  // namespace
}  // namespace Lumo::Testing
