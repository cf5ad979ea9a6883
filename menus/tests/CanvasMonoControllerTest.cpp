// The kiosk start screen in the player scene: the demo video, the way to the content with and
// without an e-mail, the error for a text that is no e-mail, and the session it starts.
#include <gtest/gtest.h>

#include "accounts/UserManager.h"
#include "menus/CanvasMonoController.h"
#include "platform/io/FileUrl.h"
#include "platform/ui/InputField.h"
#include "player/SessionTimerController.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

class CanvasMonoControllerTest : public PlayerTest {
protected:
    void BuildKiosk(bool askForEmail) {
        // The settings and the cached files come before Build, so the scene finds them when it
        // starts.
        settings.mainControllerState = 2;  // the demo video first
        settings.kioskDemoVideo = "videos/demo.mp4";
        settings.kioskAskForEmail = askForEmail;
        settings.kioskErrorDisplayTime = 1;
        settings.sessionTimer = true;
        settings.sessionLength = 300;
        CacheTour(MakeTour(2), "Default");
        // The headless decoder plays any file that is there.
        dir.Write("cache/videos/demo.mp4", "a demo video");
        Build();
        SceneObject& users = engine->CreateObject("UserManager");
        userManager = &users.AddComponent<UserManager>();
        // Added before the first frame, because outside the kiosk mode the session starts within
        // that frame and a later listener would miss it.
        Screen().onSessionStarted.Add([this](const std::string& who) { sessions.push_back(who); });
        engine->Frame();
    }
    Player::CanvasMonoController& Screen() { return *scene.controls.startScreen; }
    // Asks for activity in the whole hierarchy, so a view under a hidden parent counts as hidden;
    // a null reference does too.
    bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

    UserManager* userManager = nullptr;
    // Every start in order, so comparing the whole list also proves that there was no second one.
    std::vector<std::string> sessions;
};

TEST_F(CanvasMonoControllerTest, OutsideTheKioskModeTheSessionStartsAtOnce) {
    settings.sessionTimer = true;
    Build();
    std::vector<std::string> heard;
    Screen().onSessionStarted.Add([&](const std::string& who) { heard.push_back(who); });
    engine->Frame();
    EXPECT_EQ(heard, std::vector<std::string>{"anonym"});
    EXPECT_FALSE(Shown(Screen().noVrMenu));
    ASSERT_NE(scene.controls.sessionTimer, nullptr);
    EXPECT_TRUE(scene.controls.sessionTimer->IsCounting()) << "the session's timer started with it";
}

TEST_F(CanvasMonoControllerTest, TheKioskPlaysItsDemoAndStartsAnonymouslyWithoutEmail) {
    BuildKiosk(false);
    EXPECT_TRUE(Shown(Screen().state1));
    EXPECT_FALSE(Shown(Screen().state2));
    EXPECT_TRUE(sessions.empty());
    // The timer is switched on in the settings but waits for a session; the demo does not use up
    // its time.
    EXPECT_FALSE(scene.controls.sessionTimer->IsCounting());
    ASSERT_TRUE(engine->RunUntil([&] { return Screen().planeVideoPlayer->isPlaying(); }, 64));
    // The setting is relative, "videos/demo.mp4"; the player gets it resolved below the cache
    // folder as a file URL.
    EXPECT_EQ(Screen().planeVideoPlayer->url, IO::PathToFileUrl(dir.Str() + "/cache/videos/demo.mp4"));

    Screen().OnClickStart();
    // Read without a frame in between: the click starts the session at once, while the content
    // below needs further frames to load.
    EXPECT_EQ(sessions, std::vector<std::string>{"anonym"});
    EXPECT_EQ(userManager->guestEmail, "anonym");
    EXPECT_FALSE(Shown(Screen().noVrMenu));
    EXPECT_FALSE(Screen().planeVideoPlayer->isPlaying()) << "the demo goes with its screen";
    EXPECT_TRUE(scene.controls.sessionTimer->IsCounting());
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 20));
    EXPECT_EQ(scene.media->currentExperience->name, "Tour") << "the default experience";
}

TEST_F(CanvasMonoControllerTest, ATextWithoutDomainShowsTheErrorInsteadOfStarting) {
    BuildKiosk(true);
    // Because an e-mail is asked for, the same click that starts a session in the other kiosk test
    // only switches from the welcome view to the input view.
    Screen().OnClickStart();
    EXPECT_FALSE(Shown(Screen().state1));
    EXPECT_TRUE(Shown(Screen().state2));
    EXPECT_FALSE(Screen().planeVideoPlayer->gameObject().activeSelf()) << "the video plane goes";
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "The on-screen keyboard is not available on this system"));
    EXPECT_TRUE(sessions.empty());

    // An at sign alone is not enough; the text needs a domain after it.
    Screen().emailInput->SetText("visitor@");
    Screen().OnClickConfirm();
    EXPECT_TRUE(Shown(Screen().errorMessageText));
    EXPECT_FALSE(Shown(Screen().state2));
    // The error time is set to 1 second. After 63 frames it is still running, and two frames later
    // it is over, so the input view returns by itself.
    engine->RunFrames(63);
    EXPECT_TRUE(Shown(Screen().errorMessageText));
    engine->RunFrames(2);
    EXPECT_FALSE(Shown(Screen().errorMessageText));
    EXPECT_TRUE(Shown(Screen().state2));

    // A click ends the error early.
    Screen().OnClickConfirm();
    engine->Frame();
    // The input still holds "visitor@", so the error is up again. Only a few frames have passed,
    // so it is the click that ends it and not the time.
    input->Click();
    engine->Frame();
    EXPECT_FALSE(Shown(Screen().errorMessageText));
    EXPECT_TRUE(sessions.empty());
    // Content is loaded only by a session, so the rejected confirmations must have left it
    // untouched.
    EXPECT_EQ(scene.media->currentExperience, nullptr);

    // Back to the welcome view and forward again; the keyboard was told once that it is missing.
    Screen().OnClickCross();
    EXPECT_TRUE(Shown(Screen().state1));
    EXPECT_TRUE(Screen().planeVideoPlayer->gameObject().activeSelf());
    Screen().OnClickStart();
    int told = 0;
    // Adds 1 for each matching warning over the whole test. The input view was opened twice, so a
    // warning per visit would give 2.
    for (const std::string& w : log.Messages(Log::Level::Warning))
        told += w == "The on-screen keyboard is not available on this system";
    EXPECT_EQ(told, 1);

    Screen().emailInput->SetText("visitor@example.org");
    Screen().OnClickConfirm();
    EXPECT_EQ(sessions, std::vector<std::string>{"visitor@example.org"});
    EXPECT_EQ(userManager->guestEmail, "visitor@example.org");
    EXPECT_FALSE(Shown(Screen().noVrMenu));
    ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 20));
    // Goes through messages of all levels. The full address belongs in the session event and the
    // user manager, and nowhere in the log.
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find("visitor@example.org"), std::string::npos) << "no e-mail in the log: " << line;
}

}  // namespace
}  // namespace Lumo::Testing
