// The headset objects of the player scene: switching VR on at the start shows the device's
// objects, and on the Go an unworn headset restarts the scene after the countdown.
#include <gtest/gtest.h>

#include "app/PlayerScene.h"
#include "platform/ui/Text.h"
#include "platform/xr/SimulatedVRLayer.h"
#include "player/HeadsetControllers.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

class PlayerHeadsetTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        XR::VRLayer::SetCurrent(&headset);
    }
    void TearDown() override {
        PlayerTest::TearDown();
        XR::VRLayer::SetCurrent(nullptr);
    }

    // The player scene registered under its name, so that a restart can load it again.
    void StartRegistered() {
        CacheTour(MakeTour(2));
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
        input = std::make_unique<Headless::HeadlessInput>(*engine);
        engine->RegisterScene(App::kPlayerSceneName, [this](Engine& e) {
            ++builds;
            scene = App::BuildPlayerScene(e, settings);
        });
        engine->LoadSceneImmediately(App::kPlayerSceneName);
        engine->Frame();
        scene.main->StartApp("Tour");
        ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
    }

    XR::SimulatedVRLayer headset;
    int builds = 0;
};

TEST_F(PlayerHeadsetTest, OnThePhoneViewerTheDefaultObjectsComeOn) {
    settings.useAltDevice = false;
    StartRegistered();
    EXPECT_TRUE(scene.headset.defaultDependencies->activeSelf());
    EXPECT_FALSE(scene.headset.oculusGoDependencies->activeSelf());
    EXPECT_EQ(headset.loadedDeviceName(), "cardboard");
}

TEST_F(PlayerHeadsetTest, OnTheGoTakingTheHeadsetOffRestartsThePlayerAfterTheCountdown) {
    settings.useAltDevice = true;
    headset.Mount();
    StartRegistered();
    EXPECT_TRUE(scene.headset.oculusGoDependencies->activeSelf());
    EXPECT_FALSE(scene.headset.defaultDependencies->activeSelf());
    engine->Frame();  // the Go controller starts after the app did: post-start from here
    ASSERT_TRUE(scene.headset.oculusGo->startAppPressed());

    headset.Unmount();
    EXPECT_TRUE(scene.headset.countdownText->gameObject().activeSelf());
    engine->RunFor(10);
    headset.Mount();
    EXPECT_FALSE(scene.headset.countdownText->gameObject().activeSelf());
    engine->RunFor(10);
    EXPECT_EQ(builds, 1);

    headset.Unmount();
    engine->RunFor(15 + kStep);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine->ActiveSceneName(), App::kPlayerSceneName);
}

}  // namespace
}  // namespace Lumo::Testing
