/*
 * Checks that ViewControl turns mouse motion and arrow keys into camera yaw and pitch. Each test
 * feeds Apply a look delta, the grab flag, the key state and a time step, then reads the result
 * back from the camera's transform. The fixture is built anew for each test, so held keys and
 * rotations don't carry over. With a sensitivity of 0.5, a delta of 20 turns the view by 10
 * degrees.
 */
#include <gtest/gtest.h>

#include "platform/backends/sdl_gl/ViewControl.h"
#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"

namespace Lumo::SdlGl {
namespace {

// Euler angles come back in [0, 360), so a turn of -10 reads as 350; this maps it back to -10 for
// comparison with signed expectations.
float Signed(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

class ViewControlTest : public ::testing::Test {
protected:
    // Must stay above camera, whose initializer creates the object through this engine.
    Engine engine;
    SceneObject& camera = engine.CreateObject("Main Camera");
    InputState input;
    ViewControl control{ViewControlSettings{.mouseSensitivity = 0.5f, .keyTurnSpeed = 90, .pitchLimit = 60}};
};

TEST_F(ViewControlTest, MotionTurnsTheCameraByItsKind) {
    struct Case {
        const char* name;
        Vector2 look;
        bool grab;
        float yaw, pitch;
    };
    const Case cases[] = {
        {"drag right grabs the picture: the view turns left", {20, 0}, true, -10, 0},
        {"drag up: the view looks down", {0, 20}, true, 0, 10},
        {"locked mouse right: the view turns right", {20, 0}, false, 10, 0},
        {"locked mouse up: the view looks up", {0, 20}, false, 0, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.transform.localRotation = Quaternion::Identity();
        EXPECT_TRUE(control.Apply(camera, c.look, c.grab, input, 0.016f));
        const Vector3 e = camera.transform.localEulerAngles();
        EXPECT_NEAR(Signed(e.y), c.yaw, 1e-3);
        EXPECT_NEAR(Signed(e.x), c.pitch, 1e-3);
    }
}

TEST_F(ViewControlTest, PositiveYawFacesRightAndPositivePitchFacesDown) {
    control.Apply(camera, {-180, 0}, true, input, 0);  // 90 degrees to the right
    Vector3 forward = camera.transform.Forward();
    EXPECT_NEAR(forward.x, 1, 1e-4);
    EXPECT_NEAR(forward.z, 0, 1e-4);
    // Apply turns from the camera's current rotation, so the 90 degree yaw has to be cleared
    // first.
    camera.transform.localRotation = Quaternion::Identity();
    control.Apply(camera, {0, 60}, true, input, 0);  // 30 degrees down
    forward = camera.transform.Forward();
    EXPECT_NEAR(forward.y, -0.5f, 1e-4);
}

TEST_F(ViewControlTest, ArrowKeysTurnAtTheirSpeedAndThePitchStopsAtTheLimit) {
    input.SetKey(Key::RightArrow, true);
    input.SetKey(Key::UpArrow, true);
    // Each step turns 22.5 degrees: yaw reaches 90 after four, while pitch would pass 60 on the
    // third and is held there.
    for (int i = 0; i < 4; ++i) control.Apply(camera, {}, true, input, 0.25f);
    Vector3 e = camera.transform.localEulerAngles();
    EXPECT_NEAR(Signed(e.y), 90, 1e-3) << "90 degrees per second for one second";
    EXPECT_NEAR(Signed(e.x), -60, 1e-3) << "looking up stops at the limit";
    input.SetKey(Key::RightArrow, false);
    input.SetKey(Key::UpArrow, false);
    input.SetKey(Key::DownArrow, true);
    // Going from -60 to 60 takes 120 degrees, reached on the sixth step; the rest push against the
    // limit.
    for (int i = 0; i < 10; ++i) control.Apply(camera, {}, true, input, 0.25f);
    e = camera.transform.localEulerAngles();
    EXPECT_NEAR(Signed(e.x), 60, 1e-3) << "and so does looking down";
    EXPECT_NEAR(Signed(e.y), 90, 1e-3);
}

TEST_F(ViewControlTest, WithoutInputTheCameraIsLeftAlone) {
    camera.transform.localRotation = Quaternion::Euler(0, 30, 15);
    const Quaternion before = camera.transform.localRotation;
    EXPECT_FALSE(control.Apply(camera, {}, true, input, 0.25f));
    EXPECT_EQ(camera.transform.localRotation, before) << "a roll set elsewhere survives idle frames";
    // One degree of yaw is enough to make Apply rewrite the rotation.
    control.Apply(camera, {-2, 0}, true, input, 0);
    EXPECT_NEAR(camera.transform.localEulerAngles().z, 15, 1e-3) << "turning keeps the roll";
}

}  // namespace
}  // namespace Lumo::SdlGl
