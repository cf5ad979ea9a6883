/*
 * Runs the main controller inside a built player scene on a virtual clock and checks what it does
 * with taps, keys, experience loads, camera turns and the VR switches. Settings and cached tours
 * go in before the scene is built, and listeners are added after that, since the controller exists
 * only then. Tests inject input or call the controller directly, step the engine, and read
 * counters, the log and the scene's objects. A tap is reported only after a wait of half a second,
 * so the engine must run past that before a counter means anything.
 */
#include <gtest/gtest.h>

#include "platform/input/Key.h"
#include "platform/io/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/VRLayer.h"
#include "player/AppsTransitionManager.h"
#include "player/StatusTextView.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::MainControllerState;

class MainControllerTest : public PlayerTest {
protected:
    // Builds the scene with a tour in the cache but does not itself start it; tests that need a
    // playing video use StartOn instead. The one frame puts the scene past its first update before
    // listeners are added or input is sent.
    void BuildWithTour() {
        CacheTour(MakeTour(3));
        Build();
        engine->Frame();
    }
    // Frame count and time of the first frame in which `fired` turns true.
    double RunUntilFired(const int& fired, int maxFrames = 200) {
        // `fired` refers to the counter that the test's listener increments, so the loop sees the
        // change as soon as a frame makes it. If nothing fires, the loop gives up after maxFrames
        // and still returns a time, so callers must check the counter as well.
        for (int i = 0; i < maxFrames && fired == 0; ++i) engine->Frame();
        return Time().realtimeSinceStartup;
    }
};

TEST_F(MainControllerTest, SingleTapActsInTheFirstFrameMoreThanHalfASecondAfterIt) {
    BuildWithTour();
    int singles = 0, doubles = 0;
    scene.main->onScreenSingleClick.Add([&] { ++singles; });
    scene.main->onScreenDoubleClick.Add([&] { ++doubles; });

    input->Click();
    engine->Frame();
    // Read after the frame that handles the click, so the wait is measured from the frame in which
    // the controller could first see the tap.
    const double tapTime = Time().realtimeSinceStartup;
    const double firedAt = RunUntilFired(singles);

    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 0);
    // The wait must be strictly longer than 0.5 s. With frames of 1/64 s, 32 frames make exactly
    // 0.5 s and are not enough; the 33rd, at 0.515625 s, is the one that fires, which is also the
    // upper bound.
    EXPECT_GT(firedAt - tapTime, 0.5);
    EXPECT_LE(firedAt - tapTime, 0.5 + kStep + 1e-9);
}

TEST_F(MainControllerTest, TwoTapsApartByLessThanTheIntervalAreOneDoubleTap) {
    BuildWithTour();
    int singles = 0, doubles = 0;
    scene.main->onScreenSingleClick.Add([&] { ++singles; });
    scene.main->onScreenDoubleClick.Add([&] { ++doubles; });
    const int recentersBefore = XR::VRLayer::Current().recenterCount();

    input->Click();
    engine->Frame();
    // One step is left out because the frame that handles the second click adds it back, which
    // puts the taps about 0.3 s apart.
    engine->RunFor(0.3 - kStep);
    input->Click();
    engine->Frame();
    const double secondTap = Time().realtimeSinceStartup;
    const double firedAt = RunUntilFired(doubles);
    // Runs well past the interval so that a late single tap or a repeated double tap would show up
    // in the counters.
    engine->RunFor(2);

    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(singles, 0);
    // The wait starts again at the second tap. Counted from the first one, the event would come
    // only about 0.2 s after the second and fail this check.
    EXPECT_GT(firedAt - secondTap, 0.5);
    EXPECT_LE(firedAt - secondTap, 0.5 + kStep + 1e-9);
    // A double tap also recentres the view, exactly once.
    EXPECT_EQ(XR::VRLayer::Current().recenterCount(), recentersBefore + 1);
}

TEST_F(MainControllerTest, TapOnAButtonIsNotCountedButATapBesideItIs) {
    BuildWithTour();
    int singles = 0;
    scene.main->onScreenSingleClick.Add([&] { ++singles; });
    // A button in the middle of an overlay canvas: pressing it selects it in the same frame.
    SceneObject& canvasObject = engine->CreateObject("Menu");
    canvasObject.AddComponent<UI::Canvas>().renderMode = UI::RenderMode::ScreenSpaceOverlay;
    canvasObject.AddComponent<UI::GraphicRaycaster>();
    SceneObject& buttonObject = engine->CreateObject("Button", &canvasObject);
    auto& rect = buttonObject.AddComponent<UI::RectTransform>();
    rect.sizeDelta = {100, 100};
    buttonObject.AddComponent<UI::Image>();
    buttonObject.AddComponent<UI::Button>();
    const Vector2 centre{static_cast<float>(UI::Screen::width()) / 2, static_cast<float>(UI::Screen::height()) / 2};

    input->SetMousePosition(centre);
    input->Click();
    // One second is longer than the tap interval, so a tap that had been counted would have raised
    // its event by now.
    engine->RunFor(1);
    EXPECT_EQ(UI::EventSystem::current()->currentSelectedGameObject.Get(), &buttonObject);
    EXPECT_EQ(singles, 0);

    // The button is 100 wide around the centre and so ends 50 pixels from it; 200 pixels to the
    // side is clear of it.
    input->SetMousePosition({centre.x + 200, centre.y});
    input->Click();
    engine->RunFor(1);
    EXPECT_EQ(singles, 1);
}

TEST_F(MainControllerTest, SingleTapTogglesPlaybackThroughTheBottomBar) {
    StartOn(MakeTour(2));
    ASSERT_TRUE(scene.video->isPlaying());
    input->Click();
    engine->RunFor(0.6);
    EXPECT_FALSE(scene.video->isPlaying());

    // The video is already paused here. If the tap still toggled playback it would start again, so
    // staying paused shows that the switch took effect.
    scene.main->ShouldPauseVideoOnSingleClick(false);
    input->Click();
    engine->RunFor(0.6);
    EXPECT_FALSE(scene.video->isPlaying());
}

TEST_F(MainControllerTest, ThrowingTapListenerIsLoggedAndTheCounterResets) {
    BuildWithTour();
    int later = 0;
    // Added before the counting listener, so that `later` shows the remaining listeners still run
    // after one has thrown.
    scene.main->onScreenSingleClick.Add([] { throw std::runtime_error("boom"); });
    scene.main->onScreenSingleClick.Add([&] { ++later; });
    input->Click();
    engine->RunFor(0.6);
    // The exception's text follows the message with no separator, hence "MainControllerboom".
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Exception caught when invoking onScreenSingleClick in MainControllerboom"));
    EXPECT_EQ(later, 1);
    // A tap count left over from the failed event would turn this tap into the second of a pair,
    // and `later` would stay at 1.
    input->Click();
    engine->RunFor(0.6);
    EXPECT_EQ(later, 2);
}

TEST_F(MainControllerTest, BackKeyRaisesTheEventOfTheCurrentState) {
    BuildWithTour();
    int main = 0, alt = 0;
    scene.main->onEscPressed.Add([&] { ++main; });
    scene.main->onEscPressedAlt.Add([&] { ++alt; });
    scene.main->onEscPressed.Add([] { throw std::runtime_error("esc failed"); });

    input->TapKey(Key::Escape);
    engine->RunFrames(2);
    // Passing false moves the back key from onEscPressed to onEscPressedAlt. Each counter ending
    // at 1 shows that a press raises one of the two events and not both.
    scene.main->IsOnEscPressedMainStateAction(false);
    input->TapKey(Key::Escape);
    engine->RunFrames(2);

    EXPECT_EQ(main, 1);
    EXPECT_EQ(alt, 1);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Exception caught when invoking onEscPressed in MainController"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "esc failed"));
}

TEST_F(MainControllerTest, LeftAltAndReleasingQQuits) {
    BuildWithTour();
    input->TapKey(Key::Q);
    engine->RunFrames(3);
    EXPECT_FALSE(engine->QuitRequested());

    // PressKey leaves LeftAlt down, so it is still held when Q is released; the tap of Q alone
    // above must not quit.
    input->PressKey(Key::LeftAlt);
    input->TapKey(Key::Q);
    engine->RunFrames(3);
    EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(MainControllerTest, StartAppWithABlankNameLoadsTheDefaultExperience) {
    CacheTour(MakeTour(2, "Default tour"), "Default");
    Build();
    engine->Frame();
    scene.main->StartApp("  ");
    EXPECT_EQ(scene.main->experiencePath, "Default");
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
    EXPECT_EQ(scene.media->currentExperience->name, "Default tour");
    EXPECT_TRUE(scene.main->appStartedState);

    // Blanks and tabs are trimmed from both ends of the name, so "  Tour \t" becomes "Tour". Only
    // the path is checked here, not the load.
    scene.main->StartApp("  Tour \t");
    EXPECT_EQ(scene.main->experiencePath, "Tour");
}

TEST_F(MainControllerTest, StartModes) {
    struct Case {
        MainControllerState state;
        bool loads;
    };
    for (const Case& c : {Case{MainControllerState::startVRStraight, true}, Case{MainControllerState::manual, false},
                          Case{MainControllerState::startFromDemoVideo, false},
                          Case{MainControllerState::onlyTurnOnVR, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The state is read from the settings when the scene is built, so it must be set before
        // Build.
        settings.mainControllerState = static_cast<int>(c.state);
        CacheTour(MakeTour(2));
        Build();
        engine->RunFrames(3);
        EXPECT_EQ(scene.media->currentExperience != nullptr, c.loads);
        EXPECT_EQ(scene.main->appStartedState, c.loads);
        // Tears down the input and then the engine, so that the next case builds a fresh scene
        // with its own start mode.
        input.reset();
        engine.reset();
    }
}

TEST_F(MainControllerTest, LoadSavedExperienceConsumesTheTransitionName) {
    settings.mainControllerState = static_cast<int>(MainControllerState::loadSavedExperience);
    CacheTour(MakeTour(2, "Saved"), "Saved");
    // The engine is made by hand instead of through Build because the transition manager has to
    // exist before the scene does. That way it is the instance the controller finds, already
    // carrying the saved name.
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
    SceneObject& holder = engine->CreateObject("Holder");
    auto& transition = holder.AddComponent<Player::AppsTransitionManager>();
    transition.experienceName = "Saved";
    scene = App::BuildPlayerScene(*engine, settings);
    engine->RunFrames(2);

    ASSERT_TRUE(scene.media->currentExperience);
    EXPECT_EQ(scene.media->currentExperience->name, "Saved");
    // The name is cleared once used, so it cannot choose the experience a second time.
    EXPECT_EQ(transition.experienceName, "");
    // The scene's own transition manager came second and removed itself.
    EXPECT_EQ(Player::AppsTransitionManager::instance(), &transition);
}

TEST_F(MainControllerTest, FailedLoadShowsTheErrorAndKeepsTheCurrentExperience) {
    StartOn(MakeTour(2));
    auto before = scene.media->currentExperience;
    scene.main->LoadExperience("Missing");
    // Compares the pointers, so even reloading an equal tour would fail; the failed load must
    // leave the very same object in place.
    EXPECT_EQ(scene.media->currentExperience, before);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "failed to read experience"));
    EXPECT_EQ(scene.status->CurrentText(), "failed to read experience");
}

TEST_F(MainControllerTest, ThrowingExperienceLoadedListenerDoesNotStopTheLoad) {
    CacheTour(MakeTour(2));
    Build();
    engine->Frame();
    // Throws an exception nested in another. The log is expected to carry the outer text first and
    // the inner one on a line of its own, and the load must still complete.
    scene.main->onExperienceLoaded.Add([](const std::string&) {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    });
    scene.main->StartApp("Tour");
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
    EXPECT_TRUE(log.Contains(Log::Level::Error,
                             "Exception caught when invoking onExperienceLoaded in MainControllerouter\ninner"));
}

TEST_F(MainControllerTest, LanguageSwitchKeysPickTheStartingSetOnlyForTheirExperience) {
    prefs.SetString("LangSwitchExperienceName", "Elsewhere");
    prefs.SetInt("LangSwitchInitVideoSetID", 2);
    StartOn(MakeTour(3));
    EXPECT_EQ(Current().videoID, 1);
    EXPECT_TRUE(prefs.HasKey("LangSwitchExperienceName"));

    // Only the name changes; the set ID 2 noted above is still stored. The earlier load ignored it
    // because the names differed, and this one starts at set 2 and then removes both keys.
    prefs.SetString("LangSwitchExperienceName", "Tour");
    scene.main->LoadExperience("Tour");
    WaitForUi();
    EXPECT_EQ(Current().videoID, 2);
    EXPECT_FALSE(prefs.HasKey("LangSwitchExperienceName"));
    EXPECT_FALSE(prefs.HasKey("LangSwitchInitVideoSetID"));
}

TEST_F(MainControllerTest, CameraRigTakesTheYawOfEachSetFromVersionFourOn) {
    Experience tour = MakeTour(2);
    // Pitch and roll are given as well to show that the rig takes only the yaw: of (20, 90, 10)
    // just the 90 arrives.
    tour.videoSets[0].cameraRotation = Quaternion::Euler(20, 90, 10);
    tour.videoSets[1].cameraRotation = Quaternion::Euler(0, 180, 0);
    StartOn(tour);
    EXPECT_NEAR(scene.cameraRig->transform.localEulerAngles().y, 90, 0.01);
    EXPECT_NEAR(scene.cameraRig->transform.localEulerAngles().x, 0, 0.01);
    EXPECT_NEAR(scene.cameraRig->transform.localEulerAngles().z, 0, 0.01);
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_NEAR(scene.cameraRig->transform.localEulerAngles().y, 180, 0.01);
}

TEST_F(MainControllerTest, CameraRigKeepsItsYawForOlderExperiences) {
    Experience tour = MakeTour(2);
    tour.toolVersion = 3.5f;
    tour.videoSets[0].cameraRotation = Quaternion::Euler(0, 90, 0);
    tour.videoSets[1].cameraRotation = Quaternion::Euler(0, 45, 0);
    CacheTour(tour);
    Build();
    // A yaw that neither set uses, applied before anything loads. Finding 30 after both sets,
    // rather than 90 or 45, shows that the rig was left alone.
    scene.cameraRig->transform.localRotation = Quaternion::Euler(0, 30, 0);
    engine->Frame();
    scene.main->StartApp("Tour");
    WaitForUi();
    EXPECT_NEAR(scene.cameraRig->transform.localEulerAngles().y, 30, 0.01);
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_NEAR(scene.cameraRig->transform.localEulerAngles().y, 30, 0.01);
}

TEST_F(MainControllerTest, VrSwitchingEnablesTheViewerKitAndLoadsTheDevice) {
    BuildWithTour();
    SceneObject* reticle = engine->Find("ViewerReticle");
    ASSERT_NE(reticle, nullptr);
    scene.main->SetVREnabled(true);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "VRSettings enabling: cardboard"));
    // The request is logged at once, but the device name and the enabled state are checked only
    // after frames have run.
    engine->RunFrames(2);
    EXPECT_EQ(XR::VRLayer::Current().loadedDeviceName(), "cardboard");
    EXPECT_TRUE(XR::VRLayer::Current().enabled());
    EXPECT_TRUE(reticle->activeSelf());

    scene.main->SetVREnabled(false);
    EXPECT_FALSE(reticle->activeSelf());
}

TEST_F(MainControllerTest, OculusSwitchShowsTheReticleAndTakesTheStandardModuleOff) {
    BuildWithTour();
    SceneObject* reticle = engine->Find("ViewerReticle");
    ASSERT_NE(reticle, nullptr);
    auto* standard = UI::EventSystem::current()->GetComponent<UI::StandaloneInputModule>();
    // Switching off first gives a known starting point, so the checks after switching on see a
    // real change. No frame runs in between: both effects happen within the call.
    scene.main->SetOculusVREnabled(false);
    EXPECT_FALSE(reticle->activeSelf());
    EXPECT_TRUE(standard->enabled());
    scene.main->SetOculusVREnabled(true);
    EXPECT_TRUE(reticle->activeSelf());
    EXPECT_FALSE(standard->enabled());
}

TEST_F(MainControllerTest, AppStartKeepsThePhoneAwakeAndFinishesWithTheOculusStep) {
    BuildWithTour();
    // Cleared first so that the true below can only come from StartAppNonVR.
    IO::Screen::SetNeverSleep(false);
    scene.main->StartAppNonVR();
    EXPECT_TRUE(IO::Screen::neverSleep());
    EXPECT_FALSE(XR::VRLayer::Current().enabled());
    auto* standard = UI::EventSystem::current()->GetComponent<UI::StandaloneInputModule>();
    EXPECT_TRUE(standard->enabled());
    // The standard input module is still on right after the call and goes off in the next frame,
    // so the Oculus step is deferred. It leaves the VR layer disabled.
    engine->Frame();
    EXPECT_FALSE(standard->enabled());
    EXPECT_FALSE(XR::VRLayer::Current().enabled());
}

TEST_F(MainControllerTest, HeadsetBuildLoadsTheOculusDeviceAndLetsTheScreenSleep) {
    settings.useAltDevice = true;
    BuildWithTour();
    IO::Screen::SetNeverSleep(false);
    scene.main->StartApp("Tour");
    EXPECT_FALSE(IO::Screen::neverSleep());
    EXPECT_TRUE(log.Contains(Log::Level::Info, "VRSettings enabling: Oculus"));
    engine->RunFrames(2);
    EXPECT_EQ(XR::VRLayer::Current().loadedDeviceName(), "Oculus");
}

TEST_F(MainControllerTest, TransitionFlagMakesTheControllerStartStraightIntoVr) {
    BuildWithTour();
    auto* transition = Player::AppsTransitionManager::instance();
    ASSERT_NE(transition, nullptr);
    transition->SetHasTransitioned(false);
    EXPECT_EQ(scene.main->mainControllerState, MainControllerState::manual);
    transition->SetHasTransitioned(true);
    EXPECT_TRUE(transition->HasTransitioned());
    EXPECT_EQ(scene.main->mainControllerState, MainControllerState::startVRStraight);
}

TEST_F(MainControllerTest, TouchRotationTurnsTheCameraWhileThePointerIsHeld) {
    BuildWithTour();
    // Calls RotateByTouch from a component's Update, so that it runs once per frame with that
    // frame's input and step time.
    class Rotator : public Component {
    public:
        Player::MainController* main = nullptr;
        void Update() override { main->RotateByTouch(); }
    };
    engine->CreateObject("Rotator").AddComponent<Rotator>().main = scene.main;
    input->SetMousePosition({100, 100});
    input->PressMouse();
    // The first frame with the pointer down only gives the movement a starting point; the turn
    // expected below comes from the 10 and 5 pixels moved after it.
    engine->Frame();
    input->SetMousePosition({110, 95});
    engine->Frame();
    // 2 degrees per pixel per second over one 1/64 s frame: yaw -10 px, pitch -5 px.
    const Vector3 euler = scene.camera->transform.localEulerAngles();
    // Angles are read back in the range 0 to 360, so a turn of -0.3125 degrees (10 * 2 / 64)
    // appears as 359.6875, and the pitch of -0.15625 as 359.84375.
    EXPECT_NEAR(euler.y, 360 - 10 * 2 * kStep, 1e-3);
    EXPECT_NEAR(euler.x, 360 - 5 * 2 * kStep, 1e-3);
    input->ReleaseMouse();
    // A large move with the pointer up: the yaw must stay where the drag left it.
    input->SetMousePosition({200, 200});
    engine->RunFrames(2);
    EXPECT_NEAR(scene.camera->transform.localEulerAngles().y, 360 - 10 * 2 * kStep, 1e-3);
}

}  // namespace
}  // namespace Lumo::Testing
