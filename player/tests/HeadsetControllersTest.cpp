/*
 * Puts the Go and Rift headset controllers through mounts, unmounts and start presses on a
 * simulated headset, and checks the events they raise, the countdown they run and the scene builds
 * that follow. OpenWith builds the scene and points the fixture at its objects; a test then drives
 * the headset or the controller and lets virtual time pass frame by frame. The build function runs
 * again on a restart, so the fixture's pointers and the Raised counts then belong to the new
 * scene, while builds and restarts go on growing through the test.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Text.h"
#include "player/HeadsetControllers.h"
#include "player/SceneLoader.h"
#include "player/tests/HeadsetTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::HeadsetBehaviourController;
using Player::OculusGoCustomBehaviourController;
using Player::OculusRiftCustomBehaviourController;

// Counts of every event a controller raises.
struct Raised {
    int firstMounted = 0, firstUnmounted = 0, regularMounted = 0, regularUnmounted = 0, started = 0, zero = 0;
    // The listeners hold this, so a Raised object must outlive the controller it watches and must
    // stay where it is. Assigning a fresh value in place is fine: it zeroes the counts and leaves
    // the listeners pointing at the same fields.
    void Watch(HeadsetBehaviourController& c) {
        c.OnFirstTimeHMDMounted.Add([this] { ++firstMounted; });
        c.OnFirstTimeHMDUnmounted.Add([this] { ++firstUnmounted; });
        c.OnRegularOculusHMDMounted.Add([this] { ++regularMounted; });
        c.OnRegularOculusHMDUnmounted.Add([this] { ++regularUnmounted; });
        c.OnStartAppPressed.Add([this] { ++started; });
        c.OnCountdownZero.Add([this] { ++zero; });
    }
};

class HeadsetControllersTest : public HeadsetTest {
protected:
    // A headset scene with a countdown text (inactive), a camera and the controller `T`.
    template <class T>
    T& OpenWith(bool withSceneLoader = true) {
        // Runs at each load of the scene, so a restart repeats the whole set-up and repoints the
        // fixture at the new objects.
        Open([this, withSceneLoader](Engine& e) {
            if (withSceneLoader) {
                SceneObject& loaderObject = e.CreateObject("SceneLoader");
                loader = &loaderObject.AddComponent<Player::SceneLoader>();
                loader->OnSceneRestart.Add([this] { ++restarts; });
            }
            camera = &e.CreateObject("Main Camera");
            camera->AddComponent<UI::Camera>();
            SceneObject& textObject = e.CreateObject("Countdown");
            text = &textObject.AddComponent<UI::Text>();
            // Hidden at first, so that a shown text can only be the controller's doing.
            textObject.SetActive(false);
            SceneObject& object = e.CreateObject("Headset");
            // Kept inactive until the fields are set and the counters attached, so the controller
            // wakes with both in place.
            object.SetActive(false);
            auto& c = object.AddComponent<T>();
            c.CountdownTimerText = text;
            c.shouldAutoToggleCountdownTextActiveState = true;
            controller = &c;
            // Without this reset a rebuilt controller would add to the counts of the one before
            // it.
            raised = {};
            raised.Watch(c);
            object.SetActive(true);
        });
        engine->Frame();  // Start
        // The build function has stored a T in controller by now, which makes the cast valid. The
        // reference belongs to this build only; after a restart use the fixture's pointer.
        return static_cast<T&>(*controller);
    }

    bool TextShown() const { return text->gameObject().activeSelf(); }

    HeadsetBehaviourController* controller = nullptr;
    Player::SceneLoader* loader = nullptr;
    SceneObject* camera = nullptr;
    UI::Text* text = nullptr;
    Raised raised;
    // Never reset by the build function, so it counts over all builds of a test.
    int restarts = 0;
};

TEST_F(HeadsetControllersTest, TakenOffAfterTheStartTheCountdownRestartsTheSceneAfterFifteenSeconds) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    EXPECT_EQ(go.CountdownTime, 15);
    headset.Mount();
    go.onStartAppPressed();
    EXPECT_EQ(raised.started, 1);

    // Capturing starts after the mount and the press, which keeps their messages out of the exact
    // comparison below.
    Log::LogCapture log;
    headset.Unmount();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"OculusGo HMD Unmounted - detected",
                                                        "OculusGo HMD Unmounted - detected -END"}));
    EXPECT_EQ(raised.regularUnmounted, 1);
    EXPECT_TRUE(TextShown());
    const double offAt = engine->time().time;

    // The text shows the remaining whole seconds, from 15 down to 0.
    std::vector<std::string> shown{text->text};
    // The restart normally ends the loop; the 20 s limit ends it if none comes. The second check
    // of builds matters because a rebuild inside Frame repoints text at the new scene's text.
    while (builds == 1 && engine->time().time < offAt + 20) {
        engine->Frame();
        if (builds == 1 && shown.back() != text->text) shown.push_back(text->text);
    }
    std::vector<std::string> expected;
    for (int s = 15; s >= 0; --s) expected.push_back(std::to_string(s));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(restarts, 1);
    // An exact comparison works because the step is 1/64 s, a power of two: 15 * 64 = 960 steps
    // add up without rounding.
    EXPECT_DOUBLE_EQ(engine->time().time, offAt + 15);
}

TEST_F(HeadsetControllersTest, PuttingTheHeadsetBackOnAtTenSecondsCancelsTheRestart) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    headset.Mount();
    go.onStartAppPressed();
    headset.Unmount();
    // Ten seconds are 640 frames and leave 15 - 10 = 5 on the text.
    Advance(10);
    EXPECT_EQ(text->text, "5");

    Log::LogCapture log;
    headset.Mount();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"OculusGo HMD Mounted - detected",
                                                        "OculusGo HMD Mounted - detected - END"}));
    EXPECT_FALSE(TextShown());
    EXPECT_FALSE(go.countdownRunning());
    // Goes well past the 5 s that were left, so a countdown that was merely hidden would show
    // itself as a second build.
    Advance(20);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(raised.zero, 0);
    EXPECT_EQ(raised.regularMounted, 1);
}

// Calls the unmount handler twice with no mount between. A countdown kept from the first call
// would end 5 s into the second wait; one begun anew shows 15 - 14 = 1 after 14 s and restarts the
// scene one second later.
TEST_F(HeadsetControllersTest, TakingTheHeadsetOffAgainCountsFromTheFullTime) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    go.onStartAppPressed();
    go.onHMDUnmounted();
    Advance(10);
    go.onHMDUnmounted();
    Advance(14);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(text->text, "1");
    Advance(1);
    EXPECT_EQ(builds, 2);
}

// With the loader left out, restarts has nothing to feed it, so the build count is what shows the
// reload.
TEST_F(HeadsetControllersTest, WithoutASceneLoaderTheActiveSceneIsReloaded) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>(false);
    go.CountdownTime = 1;
    go.onStartAppPressed();
    headset.Unmount();  // not worn: nothing happens
    headset.Mount();
    headset.Unmount();
    Advance(1);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine->ActiveSceneName(), "Headset");
}

TEST_F(HeadsetControllersTest, NoRestartWhenNotAskedButTheZeroEventStillFires) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    go.CountdownTime = 2;
    go.shouldRestartOnCountdownZero = false;
    go.onStartAppPressed();
    headset.Mount();
    headset.Unmount();
    // One second longer than the countdown, so that a zero event raised repeatedly would be
    // counted more than once. No rebuild happens, hence raised still holds this controller's
    // counts.
    Advance(3);
    EXPECT_EQ(raised.zero, 1);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(TextShown());
    EXPECT_FALSE(go.countdownRunning());
}

TEST_F(HeadsetControllersTest, BeforeTheStartOnlyTheFirstTimeEventsFireAndTheirFlagRulesTheCountdown) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    headset.Mount();
    headset.Unmount();
    EXPECT_EQ(raised.firstMounted, 1);
    EXPECT_EQ(raised.firstUnmounted, 1);
    EXPECT_EQ(raised.regularUnmounted, 0);
    EXPECT_FALSE(go.countdownRunning());  // shouldCountdownPreStartApp is off

    // The flag is read when the headset comes off, so setting it after the start-up frame still
    // takes effect.
    go.shouldCountdownPreStartApp = true;
    headset.Mount();
    headset.Unmount();
    EXPECT_TRUE(go.countdownRunning());
    headset.Mount();
    EXPECT_FALSE(go.countdownRunning());

    // After the start the first-time events are silent, and a second press changes nothing.
    go.onStartAppPressed();
    go.onStartAppPressed();
    headset.Unmount();
    // Two unmounts came before the start and one after it: the first-time count stays at 2 and the
    // regular count goes to 1.
    EXPECT_EQ(raised.firstUnmounted, 2);
    EXPECT_EQ(raised.regularUnmounted, 1);
    EXPECT_EQ(raised.started, 1);
}

// The press happens inside the build function, before the controller's first frame. That frame
// must not then add the pre-start handlers, which the single listener at the end confirms.
TEST_F(HeadsetControllersTest, PressedBeforeItStartsOnlyThePostStartHandlersAnswer) {
    Open([this](Engine& e) {
        SceneObject& object = e.CreateObject("Headset");
        auto& c = object.AddComponent<OculusGoCustomBehaviourController>();
        raised = {};
        raised.Watch(c);
        c.onStartAppPressed();
    });
    engine->Frame();  // Start
    headset.Mount();
    EXPECT_EQ(raised.firstMounted, 0);
    EXPECT_EQ(raised.regularMounted, 1);
    EXPECT_EQ(headset.onMounted.ListenerCount(), 1u);
}

// The mount precedes the scene, so the count of 1 does not depend on a mount arriving while the
// controller listens.
TEST_F(HeadsetControllersTest, AHeadsetWornAtTheStartCountsAsMountedAtOnce) {
    headset.Mount();
    OpenWith<OculusGoCustomBehaviourController>();
    EXPECT_EQ(raised.firstMounted, 1);
}

// The exception must neither reach the caller of onStartAppPressed nor stop the change to the
// post-start handlers.
TEST_F(HeadsetControllersTest, AStartAppListenerThatThrowsIsLoggedAndThePostStartHandlersStillWork) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    go.OnStartAppPressed.Add([] { throw std::runtime_error("listener broke"); });
    Log::LogCapture log;
    go.onStartAppPressed();
    EXPECT_TRUE(log.Contains(Log::Level::Error, "listener broke"));
    headset.Mount();
    EXPECT_EQ(raised.regularMounted, 1);
}

TEST_F(HeadsetControllersTest, DestroyedControllersLeaveNoHandlersOnTheHeadset) {
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    EXPECT_EQ(headset.onMounted.ListenerCount(), 1u);
    go.onStartAppPressed();
    // The press replaces the pre-start handler instead of adding a second one, so the count stays
    // at 1.
    EXPECT_EQ(headset.onMounted.ListenerCount(), 1u);
    EXPECT_EQ(headset.onUnmounted.ListenerCount(), 1u);
    go.gameObject().Destroy();
    engine->Frame();
    EXPECT_EQ(headset.onMounted.ListenerCount(), 0u);
    EXPECT_EQ(headset.onUnmounted.ListenerCount(), 0u);
}

// The display's rates and the frame from which it takes a new one.
struct RateCase {
    float current;
    std::vector<float> available;
    float expected;
};

TEST_F(HeadsetControllersTest, TheGoDisplayRunsAtItsHighestRateOnceItTakesIt) {
    // In turn: the highest offered rate wins; a current rate above everything offered is kept; an
    // empty list keeps the current rate; a fractional rate that is already the highest stays.
    const RateCase cases[] = {
        {72, {60, 72, 90}, 90},
        {72, {60}, 72},
        {90, {}, 90},
        {59.94f, {50, 59.94f}, 59.94f},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.expected);
        headset.AttachDisplay(c.current, c.available, 4);
        Log::LogCapture log;
        // Each case gets a new engine, so frame counting begins again and OpenWith uses up frame
        // 1.
        auto& go = OpenWith<OculusGoCustomBehaviourController>();
        EXPECT_FALSE(go.ovrFrequencyIsSet);
        engine->RunFrames(3);  // frames 2..4: refused until frame 4 begins
        EXPECT_TRUE(go.ovrFrequencyIsSet);
        EXPECT_EQ(headset.displayFrequency(), c.expected);
        // Streaming a float drops needless digits, so the expected lines read 90hz or 59.94hz.
        std::ostringstream line;
        line << c.expected << "hz";
        EXPECT_EQ(log.Count(line.str()), 1u);
        const int requests = headset.frequencyRequests();
        engine->RunFrames(5);
        EXPECT_EQ(headset.frequencyRequests(), requests);  // asked no more once set
    }
}

TEST_F(HeadsetControllersTest, WithoutAHeadsetDisplayTheRateIsLeftAloneAndThatIsSaidOnce) {
    // Capturing begins before the scene opens because the message may come in the very first
    // frame. Ten more frames then show that it is not repeated.
    Log::LogCapture log;
    auto& go = OpenWith<OculusGoCustomBehaviourController>();
    engine->RunFrames(10);
    EXPECT_FALSE(go.ovrFrequencyIsSet);
    EXPECT_EQ(log.Count("No headset display: the refresh rate stays as it is"), 1u);
}

TEST_F(HeadsetControllersTest, TheRiftCameraRendersToBothEyesOnlyWhileTheHeadsetIsWorn) {
    // This setting is static and outlives the fixture. It is cleared here so that the true read
    // below comes from the controller, and again at the end so that later tests do not inherit it.
    IO::Screen::SetNeverSleep(false);
    auto& rift = OpenWith<OculusRiftCustomBehaviourController>();
    EXPECT_TRUE(headset.runInBackground());
    EXPECT_TRUE(IO::Screen::neverSleep());
    EXPECT_EQ(rift.CountdownTime, 0);

    headset.Mount();
    EXPECT_EQ(headset.cameraEyes(*camera), XR::StereoEyes::Both);
    headset.Unmount();
    EXPECT_EQ(headset.cameraEyes(*camera), XR::StereoEyes::None);

    // The same mount and unmount are repeated because other handlers answer after the start, and
    // they must switch the eyes too.
    rift.onStartAppPressed();
    Log::LogCapture log;
    headset.Mount();
    EXPECT_EQ(headset.cameraEyes(*camera), XR::StereoEyes::Both);
    headset.Unmount();
    EXPECT_EQ(headset.cameraEyes(*camera), XR::StereoEyes::None);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Oculus Rift HMD Mounted - detected", "Oculus Rift HMD Mounted - detected - END",
                                        "Oculus Rift HMD Unmounted - detected",
                                        "Oculus Rift HMD Unmounted - detected -END"}));
    IO::Screen::SetNeverSleep(false);
    headset.SetRunInBackground(false);
}

TEST_F(HeadsetControllersTest, PressingStartOnTheRiftStopsAPreStartCountdown) {
    auto& rift = OpenWith<OculusRiftCustomBehaviourController>();
    // The Rift's countdown time is 0 unless set, so a running countdown needs a value here.
    rift.CountdownTime = 5;
    rift.shouldCountdownPreStartApp = true;
    headset.Mount();
    headset.Unmount();
    EXPECT_TRUE(rift.countdownRunning());
    EXPECT_TRUE(TextShown());
    rift.onStartAppPressed();
    EXPECT_FALSE(rift.countdownRunning());
    EXPECT_FALSE(TextShown());
    // Passes the 5 s set above, so a surviving countdown would rebuild the scene.
    Advance(6);
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace Lumo::Testing
