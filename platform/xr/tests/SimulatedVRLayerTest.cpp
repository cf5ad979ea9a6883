/*
 * Checks the simulated headset's mount events, the conditions under which its display takes a new
 * rate, and the eyes kept for each camera. The display and camera tests create an engine because
 * readiness is measured in its frames and cameras are its objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Engine.h"
#include "platform/xr/SimulatedVRLayer.h"

namespace Lumo::XR {
namespace {

TEST(SimulatedVRLayerTest, MountAndUnmountRaiseOncePerChange) {
    SimulatedVRLayer headset;
    std::vector<char> seen;
    headset.onMounted.Add([&] { seen.push_back('M'); });
    headset.onUnmounted.Add([&] { seen.push_back('U'); });
    EXPECT_FALSE(headset.userPresent());

    headset.Unmount();  // not worn yet: nothing to tell
    headset.Mount();
    headset.Mount();
    EXPECT_TRUE(headset.userPresent());
    headset.Unmount();
    headset.Unmount();
    EXPECT_FALSE(headset.userPresent());
    EXPECT_EQ(seen, (std::vector<char>{'M', 'U'}));
}

TEST(SimulatedVRLayerTest, TheDisplayTakesOfferedRatesOnlyOnceItIsReady) {
    Engine engine;
    SimulatedVRLayer headset;
    EXPECT_FALSE(headset.hasDisplay());
    EXPECT_FALSE(headset.SetDisplayFrequency(90));

    headset.AttachDisplay(72, {60, 72, 90}, 3);
    EXPECT_TRUE(headset.hasDisplay());
    // After two frames the count is 2, still below 3, so even an offered rate is refused; the next
    // frame makes it ready.
    engine.RunFrames(2);
    EXPECT_FALSE(headset.SetDisplayFrequency(90));
    EXPECT_EQ(headset.displayFrequency(), 72);
    engine.Frame();
    EXPECT_FALSE(headset.SetDisplayFrequency(120));  // not offered
    EXPECT_TRUE(headset.SetDisplayFrequency(90));
    EXPECT_EQ(headset.displayFrequency(), 90);
    // Counts the early 90, the 120 and the 90 that was taken. The request made before
    // AttachDisplay had no display and is not counted.
    EXPECT_EQ(headset.frequencyRequests(), 3);
}

TEST(VRLayerEyesTest, CamerasRenderToBothEyesUntilToldOtherwise) {
    Engine engine;
    SimulatedVRLayer headset;
    SceneObject& left = engine.CreateObject("Left");
    SceneObject& main = engine.CreateObject("Main");
    EXPECT_EQ(headset.cameraEyes(main), StereoEyes::Both);

    headset.SetCameraEyes(main, StereoEyes::None);
    headset.SetCameraEyes(left, StereoEyes::Left);
    EXPECT_EQ(headset.cameraEyes(main), StereoEyes::None);
    EXPECT_EQ(headset.cameraEyes(left), StereoEyes::Left);
    headset.SetCameraEyes(main, StereoEyes::Both);
    EXPECT_EQ(headset.cameraEyes(main), StereoEyes::Both);

    // A camera made later at a freed camera's place starts afresh.
    left.Destroy();
    // Lets the destruction be carried out before the next object is created.
    engine.Frame();
    SceneObject& again = engine.CreateObject("Again");
    // This write also drops the entry of the destroyed camera, so the lookup below finds none and
    // falls back to both eyes.
    headset.SetCameraEyes(main, StereoEyes::Right);
    EXPECT_EQ(headset.cameraEyes(again), StereoEyes::Both);
}

}  // namespace
}  // namespace Lumo::XR
