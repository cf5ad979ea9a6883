// The interests in the player scene on the virtual clock: a viewer likes the experience that
// plays, types an e-mail address on the VR keyboard (keys fired by gaze dwells and clicks, and
// desktop text) and sends it from the panel to the post recorder on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "accounts/UserInterest.h"
#include "accounts/interests/AWSHandler.h"
#include "accounts/interests/SingleUserInterestsController.h"
#include "accounts/interests/SingleUserInterestsDemoController.h"
#include "analytics/ExperiencesAnalyticsModule.h"
#include "analytics/SQLiteConnectionManager.h"
#include "app/PlayerEnvironment.h"
#include "app/PlayerScene.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "delivery/DeliveryServices.h"
#include "delivery/NetworkWatcher.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIPanel.h"
#include "gaze_ui/VRKeyboardController.h"
#include "menus/BottomCanvasController.h"
#include "menus/UIElementsController.h"
#include "platform/sql/Table.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/input/InputState.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/media/VideoPlayer.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/PostRecorder.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/MainController.h"

namespace Lumo::Testing {
namespace {

// The name stored inside the experience, as opposed to "Tour", which names its file. The interests
// list and the posted JSON carry this one.
constexpr const char* kTourName = "Harbour tour";

// Runs the whole player scene without a window. Settings are read while the environment and the
// scene are built, so a test changes them before it calls Start() or builds the parts itself.
// Input goes straight to the buttons or to InputState, and results are read back from the scene
// objects, the controllers and the requests that the recorder kept.
class PlayerInterestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Headless::HeadlessMedia::Reset();
        InputState::Current().Reset();
        settings.persistentDataPath = dir.Str() + "/cache";
        settings.configPath = dir.Str() + "/config";
        settings.experiencesOnlineFolder = "http://store.test/experiences/";
        settings.experiencePath = "Tour";
        settings.forceDownloadExperiences = false;
        settings.uiTurnOnDelayTime = 0;
        settings.interestsMode = "panel";
        settings.interestsUrl = peer.Url("/interests");
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        // The tour is saved under the cache path of its online address, which is the online folder
        // plus "Tour" plus ".lumo". Most tests here run no content store, so the scene has to find
        // the tour on disk.
        const std::string tourPath =
            Cache::CacheUtils::OnlineUrlToCachePath("http://store.test/experiences/Tour.lumo", false);
        // The folder has to exist before the tour file can be written into it.
        IO::Files::CreateDirectories(std::filesystem::path(tourPath).parent_path().string());
        Experience tour(kTourName);
        VideoSet set("Quay", "http://store.test/videos/quay.mp4");
        set.videoID = 1;
        tour.videoSets.push_back(set);
        tour.SaveExperience(tourPath);
    }
    void TearDown() override {
        // Taken down in the reverse order of Start(): the scene holds pointers to objects of the
        // engine, and the engine ran on top of the environment.
        scene = {};
        engine.reset();
        environment.reset();
        InputState::Current().Reset();
        IO::Application::Reset();
    }

    // Builds the scene and runs it until the tour plays.
    void Start() {
        environment = std::make_unique<App::PlayerEnvironment>(settings);
        // One frame is 1/64 of a virtual second. The fraction is exact in binary, so 64 steps add
        // up to one second without rounding.
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
        scene = App::BuildPlayerScene(*engine, settings);
        ASSERT_TRUE(RunUntil([&] { return scene.video->isPlaying(); }));
        engine->RunFrames(2);
    }
    // Returns false when maxFrames pass first, so callers assert the result. The default of 2000
    // frames is 31.25 virtual seconds. The last argument waits for HTTP activity, because loopback
    // transfers need real time while the clock is virtual.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        return engine->RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.02); });
    }

    // at() throws for a name that the scene did not build, so tests for absent buttons ask
    // buttons.count() instead.
    GazeUIButton& Button(const std::string& name) { return *scene.interests.buttons.at(name); }
    // Keys are stored under a prefix: Key("m") looks up "Key m".
    GazeUIButton& Key(const std::string& name) { return *scene.interests.keyboard.buttons.at("Key " + name); }
    // A mouse click: the pointer comes onto the button, clicks and leaves.
    void Click(GazeUIButton& button) {
        button.OnGazeEnter();
        button.OnGazeTrigger();
        // Gives the button up to three frames to take the click. A button that does not fire is no
        // failure here, since some tests click buttons that are meant to do nothing.
        for (int frame = 0; frame < 3 && !button.DidTrigger(); ++frame) engine->Frame();
        button.OnGazeExit();
        engine->Frame();
    }
    // The gaze rests on a key until its dwell fires it (the dwell takes a second, 64 frames).
    void Dwell(GazeUIButton& key) {
        // No OnGazeTrigger() here, so only the time spent on the key can fire it. The limit of 80
        // frames is 1.25 seconds, 16 frames more than the dwell needs.
        key.OnGazeEnter();
        for (int frame = 0; frame < 80 && !key.DidTrigger(); ++frame) engine->Frame();
        ASSERT_TRUE(key.DidTrigger());
        key.OnGazeExit();
        engine->Frame();
    }
    // Text from the desktop keyboard in one frame.
    void TypeOnDesktop(const std::string& text) {
        InputState::Current().AddInputString(text);
        engine->Frame();
        // Ends the input frame, so that the second Frame() does not read the same text again and
        // type it twice.
        InputState::Current().BeginFrame();
        engine->Frame();
    }
    std::string Typed() const { return scene.interests.keyboard.controller->TargetText(); }
    // A null object counts as hidden. Only the active state is looked at: an object under a group
    // with alpha 0 still counts as shown, which is why the post-start group is checked by its
    // alpha.
    bool Shown(const SceneObject* object) const { return object && object->activeInHierarchy(); }
    bool Shown(const std::string& button) { return Shown(&Button(button).gameObject()); }
    // Whether the bar and the like buttons show: the post-start group is visible.
    float PostStartAlpha() const { return scene.controls.postStartUi->GetComponent<UI::CanvasGroup>()->alpha; }
    const std::string& PanelText(const char* name) const {
        // Looks through the direct children only and ignores whether they are active. A child
        // found by name must carry a Text.
        for (SceneObject* child : scene.interests.panel->children()) {
            if (child->name() == name)
                return child->GetComponent<UI::Text>()->text;
        }
        // Static because the function returns a reference. A missing label then fails the
        // comparison with a readable text.
        static const std::string none = "(no such label)";
        return none;
    }
    // For the panel mode only: in the demo and off modes the controller is null.
    Interests::SingleUserInterestsController& Interests() { return *scene.interests.controller; }

    // Members are destroyed from the last to the first, so the folder, the log capture and the
    // recorder outlive the environment, the engine and the scene.
    TempDir dir;
    Log::LogCapture log;
    PostRecorder peer;
    App::PlayerSettings settings;
    std::unique_ptr<App::PlayerEnvironment> environment;
    std::unique_ptr<Engine> engine;
    App::PlayerScene scene;
};

TEST_F(PlayerInterestsTest, ALikeAsksForTheAddressWhichTypedOnTheKeyboardIsSentOnceFromThePanel) {
    Start();
    ASSERT_NE(scene.interests.controller, nullptr);
    EXPECT_EQ(Interests().CurrentExperienceName(), kTourName);
    EXPECT_TRUE(Shown("LikeButton"));
    EXPECT_FALSE(Shown("DislikeButton"));
    EXPECT_FALSE(Shown(scene.interests.panel)) << "the panel goes when the content starts";
    EXPECT_FALSE(Shown(scene.interests.emailEntry));

    // Liking without an address: unlike shows in its place, and the window asks for an address
    // over everything but the keyboard.
    Click(Button("LikeButton"));
    EXPECT_FALSE(Shown("LikeButton"));
    EXPECT_TRUE(Shown("DislikeButton"));
    EXPECT_TRUE(Shown(scene.interests.noEmailWindow));
    // The like is recorded for the analytics too, against the set now playing.
    auto* database = CustomAnalytics::SQLiteConnectionManager::instance();
    // Asserted because the next line dereferences it to read the stored rows.
    ASSERT_NE(database, nullptr);
    const auto likes = Sql::Table<CustomAnalytics::LikedExperienceVideoSet>::All(*database->getConnection());
    ASSERT_EQ(likes.size(), 1u);
    ASSERT_TRUE(CustomAnalytics::ExperiencesAnalyticsModule::instance()->currentVideoSet);
    EXPECT_EQ(likes[0].videoSetId, CustomAnalytics::ExperiencesAnalyticsModule::instance()->currentVideoSet->id);
    // The window hides the bar and the like buttons through the alpha of their group, so
    // LikeButton and DislikeButton keep their own active states underneath.
    EXPECT_EQ(PostStartAlpha(), 0.0f);
    ASSERT_NE(Interests().UserInterests(), nullptr);
    EXPECT_EQ(Interests().UserInterests()->Interests, std::vector<std::string>{kTourName});

    Click(Button("NoEmailEnterEmailButton"));
    EXPECT_FALSE(Shown(scene.interests.noEmailWindow));
    ASSERT_TRUE(Shown(scene.interests.emailEntry));
    EXPECT_TRUE(scene.interests.keyboard.controller->IsShown());

    // Dwells, clicks and the desktop keyboard type into the same line.
    for (const char* key : {"m", "e"}) Dwell(Key(key));
    for (const char* key : {"@", "x"}) Click(Key(key));
    TypeOnDesktop("y");
    Click(Key(".com"));
    // The line grows from "me" by dwells to "me@x" by clicks, then "me@xy" from the desktop, and
    // the single ".com" key adds four characters at once.
    EXPECT_EQ(Typed(), "me@xy.com");
    // Enter confirms; its line break is not part of the address.
    Click(Key("Enter"));
    EXPECT_FALSE(Shown(scene.interests.emailEntry));
    EXPECT_EQ(PostStartAlpha(), 1.0f) << "the bar and the like buttons are back";
    EXPECT_EQ(Interests().UserInterests()->Email, "me@xy.com");

    Click(Button("InterestsPanelButton"));
    ASSERT_TRUE(Shown(scene.interests.panel));
    EXPECT_EQ(PanelText("EmailPreview"), "me@xy.com");
    EXPECT_EQ(PanelText("UnsentLikes"), "1");
    EXPECT_TRUE(Shown("SendButton"));
    EXPECT_FALSE(Shown("SendInactiveButton"));

    // Holds the answer back so that the sending state lasts long enough to be looked at. Without
    // it the post could be over before the checks run.
    peer.Hold();
    Click(Button("SendButton"));
    EXPECT_TRUE(Shown("SendingButton"));
    EXPECT_FALSE(Shown("SendButton"));
    ASSERT_TRUE(RunUntil([&] { return peer.HeldCount() == 1; }));
    // A second click while the post runs starts nothing.
    Click(Button("SendingButton"));
    // Calls the handler directly, past the buttons, so the controller itself has to refuse a
    // second post while one runs.
    Interests().OnClickSendInterests();
    peer.Release();
    ASSERT_TRUE(RunUntil([&] { return !Interests().PostRunning(); }));
    // A few more frames let the panel catch up, and would let a wrongly started second post reach
    // the recorder before the requests are counted.
    engine->RunFrames(5);

    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/interests");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    // The whole body is compared, so field order and spacing count, and a further field would fail
    // the test.
    EXPECT_EQ(requests[0].body, R"({"Email":"me@xy.com","Interests":["Harbour tour"]})");

    // What the server took leaves the panel, and with it the address of this session.
    EXPECT_EQ(PanelText("UnsentLikes"), "0");
    EXPECT_TRUE(Shown("SendInactiveButton"));
    EXPECT_FALSE(Shown("SendButton"));
    EXPECT_FALSE(Shown("SendingButton"));
    EXPECT_EQ(PanelText("EmailPlaceholder"), App::kNoEmailYetText);
    Click(Button("SendInactiveButton"));
    // Ten frames give a post time to start, so the unchanged count below means that the inactive
    // button sent nothing.
    engine->RunFrames(10);
    EXPECT_EQ(peer.RequestCount(), 1u);
    // The address is personal data and must not show up in any captured log message.
    for (const std::string& line : log.Messages()) EXPECT_EQ(line.find("me@xy.com"), std::string::npos) << line;
}

TEST_F(PlayerInterestsTest, ABadlyFormattedAddressIsTypedAgainOrKeptOnRequest) {
    Start();
    Click(Button("LikeButton"));
    Click(Button("NoEmailEnterEmailButton"));
    for (const char* key : {"m", "e"}) Click(Key(key));

    // The line holds "me", with neither an "@" nor a domain, which is enough to bring up the
    // warning.
    Click(Button("ValidateEmailButton"));
    ASSERT_TRUE(Shown(scene.interests.badEmailWarning));
    EXPECT_TRUE(Shown(scene.interests.emailEntry));
    EXPECT_FALSE(scene.interests.keyboard.root->GetComponent<UI::CanvasGroup>()->blocksRaycasts)
        << "the keys take no input while the warning shows";
    // A rejected address is not stored. It reaches the record only once it passes the check or the
    // viewer keeps it.
    EXPECT_TRUE(Interests().UserInterests()->Email.empty());

    // Try again: the keys work again and the address is finished.
    Click(Button("TryAgainButton"));
    EXPECT_FALSE(Shown(scene.interests.badEmailWarning));
    EXPECT_TRUE(scene.interests.keyboard.root->GetComponent<UI::CanvasGroup>()->blocksRaycasts);
    Click(Key("Back"));
    Click(Key("Back"));
    // The two Backs have already taken "me" down to an empty line, so Clear also runs on empty
    // text and must leave it empty.
    Click(Key("Clear"));
    EXPECT_EQ(Typed(), "");
    // The last letter is two bytes in UTF-8, C3 A9. Removing a single byte would leave "caf"
    // followed by a stray C3.
    TypeOnDesktop("caf\xC3\xA9");
    Click(Key("Back"));
    EXPECT_EQ(Typed(), "caf") << "Back takes the whole last character";
    Click(Button("ValidateEmailButton"));
    ASSERT_TRUE(Shown(scene.interests.badEmailWarning));

    // Keep it: the address is taken as typed, and the entry closes.
    Click(Button("KeepAnywayButton"));
    EXPECT_FALSE(Shown(scene.interests.badEmailWarning));
    EXPECT_FALSE(Shown(scene.interests.emailEntry));
    EXPECT_EQ(Interests().UserInterests()->Email, "caf");
}

TEST_F(PlayerInterestsTest, LettersTypedOnTheDesktopGoIntoTheAddressNotToTheTourKeys) {
    Start();
    Click(Button("LikeButton"));
    Click(Button("NoEmailEnterEmailButton"));
    ASSERT_TRUE(Shown(scene.interests.emailEntry));
    // "m" is also the desktop key that mutes the player.
    auto pressM = [&] {
        // A real key press arrives both as a key state and as text, so both are set in the same
        // frame. The field takes the text, while the mute shortcut watches the key.
        InputState::Current().SetKey(Lumo::Key::M, true);
        InputState::Current().AddInputString("m");
        engine->Frame();
        InputState::Current().BeginFrame();
        InputState::Current().SetKey(Lumo::Key::M, false);
        engine->Frame();
        InputState::Current().BeginFrame();
    };
    // Ctrl+M, the map's shortcut, is a key of the field's too.
    auto pressControlM = [&] {
        // Control goes down one frame before M, as on a real keyboard. No input string is added,
        // because the chord types no letter.
        InputState::Current().SetKey(Lumo::Key::LeftControl, true);
        engine->Frame();
        InputState::Current().BeginFrame();
        InputState::Current().SetKey(Lumo::Key::M, true);
        engine->Frame();
        InputState::Current().BeginFrame();
        InputState::Current().SetKey(Lumo::Key::M, false);
        InputState::Current().SetKey(Lumo::Key::LeftControl, false);
        engine->Frame();
        InputState::Current().BeginFrame();
    };
    pressM();
    EXPECT_EQ(Typed(), "m");
    EXPECT_FALSE(scene.controls.bar->MediaMuted());
    pressControlM();
    EXPECT_FALSE(scene.map.panel->isPanelActive) << "the map stays shut while the field has the keyboard";

    Click(Button("BackToHomeButton"));
    ASSERT_FALSE(Shown(scene.interests.emailEntry));
    pressM();
    EXPECT_TRUE(scene.controls.bar->MediaMuted()) << "with the entry closed the key mutes again";
    // Still one "m": closing the entry kept the text, and the letter of the second press did not
    // reach the closed field.
    EXPECT_EQ(Typed(), "m");
    pressControlM();
    EXPECT_TRUE(scene.map.panel->isPanelActive) << "with the entry closed Ctrl+M opens the map";
}

TEST_F(PlayerInterestsTest, ARefusedPostKeepsTheLikesForTheNextSend) {
    Start();
    Click(Button("LikeButton"));
    Click(Button("NoEmailEnterEmailButton"));
    TypeOnDesktop("ann@lumo.org");
    EXPECT_EQ(Typed(), "ann@lumo.org");
    Click(Button("ValidateEmailButton"));
    EXPECT_FALSE(Shown(scene.interests.badEmailWarning));
    Click(Button("InterestsPanelButton"));

    // The server answers, but with an error. The request is counted, yet its likes must stay
    // unsent.
    peer.SetStatus(500);
    Click(Button("SendButton"));
    ASSERT_TRUE(RunUntil([&] { return !Interests().PostRunning(); }));
    engine->Frame();
    EXPECT_EQ(peer.RequestCount(), 1u);
    EXPECT_TRUE(Shown("SendButton")) << "ready to try again";
    EXPECT_EQ(PanelText("UnsentLikes"), "1");
    // A failed post keeps the address as well, unlike a successful one, after which the panel
    // shows its placeholder again.
    EXPECT_EQ(Interests().UserInterests()->Email, "ann@lumo.org");

    peer.SetStatus(200);
    Click(Button("SendButton"));
    ASSERT_TRUE(RunUntil([&] { return !Interests().PostRunning(); }));
    engine->Frame();
    const auto requests = peer.Requests();
    // The recorder counts from the start of the test: one refused request and one accepted.
    ASSERT_EQ(requests.size(), 2u);
    // The same body again shows that the failure neither dropped the like nor added it twice.
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(PanelText("UnsentLikes"), "0");
}

TEST_F(PlayerInterestsTest, UnlikingTakesTheExperienceOutAndNotNowLeavesTheAddressUnasked) {
    Start();
    Click(Button("LikeButton"));
    ASSERT_TRUE(Shown(scene.interests.noEmailWindow));
    Click(Button("NoEmailDontAskButton"));
    EXPECT_FALSE(Shown(scene.interests.noEmailWindow));
    EXPECT_EQ(PostStartAlpha(), 1.0f);
    Click(Button("DislikeButton"));
    EXPECT_TRUE(Shown("LikeButton"));
    EXPECT_TRUE(Interests().UserInterests()->Interests.empty());
    // Asked not to ask again: a new like leaves the window closed.
    Click(Button("LikeButton"));
    // There is still no address at this point, so only the earlier choice keeps the window shut.
    EXPECT_FALSE(Shown(scene.interests.noEmailWindow));
    EXPECT_EQ(Interests().UserInterests()->Interests, std::vector<std::string>{kTourName});
}

TEST_F(PlayerInterestsTest, TheDemoModeLikesWithoutAPanelOrKeyboard) {
    // Set before Start(), because the mode decides which controllers and buttons the scene gets.
    settings.interestsMode = "demo";
    settings.interestsDemoEmail = "kiosk@lumo.test";
    settings.interestsDemoDeviceId = 7;
    Start();
    ASSERT_NE(scene.interests.demo, nullptr);
    EXPECT_EQ(scene.interests.controller, nullptr);
    EXPECT_EQ(scene.interests.panel, nullptr);
    EXPECT_EQ(scene.interests.emailEntry, nullptr);
    // The panel button is not merely hidden, it is missing from the map.
    EXPECT_EQ(scene.interests.buttons.count("InterestsPanelButton"), 0u);
    Click(Button("LikeButton"));
    ASSERT_NE(scene.interests.demo->Record(), nullptr);
    EXPECT_EQ(scene.interests.demo->Record()->Interests, std::vector<std::string>{kTourName});
    EXPECT_TRUE(Shown("DislikeButton"));
    Click(Button("DislikeButton"));
    EXPECT_TRUE(scene.interests.demo->Record()->Interests.empty());
    EXPECT_TRUE(Shown("LikeButton"));
}

TEST_F(PlayerInterestsTest, TheLegacyUploaderSendsThePendingInterestsOnceWhenTheWatcherFindsTheInternet) {
    settings.interestsMode = "off";
    // This address alone brings the uploader and its InterestedButton into the scene although the
    // mode is "off". The next test leaves it unset and gets no buttons.
    settings.interestsLegacyServerUrl = peer.Url("/legacy");
    // The watcher's probe file is in the store: its first answer finds the internet.
    ContentStore store(dir.Path() / "store");
    store.Put("probe.txt", "ok");
    settings.networkWatcherFileUrl = store.Url("/probe.txt");
    // Built by hand instead of through Start(), which runs frames until the tour plays. The checks
    // below need the scene before its first frame.
    environment = std::make_unique<App::PlayerEnvironment>(settings);
    // Queued before the scene exists, so one interest is already waiting when the uploader starts.
    AWSUserInterestsPostData::AddToCachedInterests(Player::Obsole::UserInterest(kTourName, "Quay"));
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
    scene = App::BuildPlayerScene(*engine, settings);
    ASSERT_NE(scene.interests.uploader, nullptr);
    EXPECT_EQ(scene.interests.uploader, AWSHandler::instance());
    EXPECT_EQ(scene.interests.uploader->serverUrl, peer.Url("/legacy"));
    ASSERT_EQ(scene.interests.buttons.count("InterestedButton"), 1u);
    EXPECT_NE(scene.controls.bar->bookingConfirmationObject.Get(), nullptr);
    ASSERT_NE(scene.networkWatcher, nullptr);
    EXPECT_EQ(Cache::InternetWatcher::instance(), nullptr) << "the watcher registers when it starts";

    // Waits for both conditions: the recorder counts the request on arrival, but the uploader is
    // Ready again only after it has dealt with the answer. With the count alone, the cached
    // interests could be read too early.
    ASSERT_TRUE(RunUntil([&] {
        return peer.RequestCount() == 1 && scene.interests.uploader->State() == Player::Obsole::AWSHandlerState::Ready;
    }));
    // Sent on the watcher's news, before the uploader's own first look a second after its start.
    EXPECT_LT(engine->time().realtimeSinceStartup, 1.0);
    EXPECT_TRUE(AWSUserInterestsPostData::GetCachedInterests().interests.empty()) << "taken by the server";
    // Later connections and the uploader's own watch find nothing left to send.
    Cache::InternetWatcher::instance()->didConnectToInternet.Raise();
    // The condition is never true, so this runs exactly 192 frames, three virtual seconds, well
    // past the uploader's own look after one second.
    engine->RunUntil([] { return false; }, 64 * 3, [] { IO::Http::WaitForActivity(0.001); });
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/legacy");
    EXPECT_NE(requests[0].body.find(kTourName), std::string::npos) << requests[0].body;
}

TEST_F(PlayerInterestsTest, OffBuildsNothingAndTheStartScreenOpensTheOneAnalyticsSession) {
    settings.interestsMode = "off";
    settings.analyticsDefaultUserEmail = "front-desk@lumo.test";
    // Built by hand so that the recorder can be looked at before the first frame, while no session
    // exists yet.
    environment = std::make_unique<App::PlayerEnvironment>(settings);
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
    scene = App::BuildPlayerScene(*engine, settings);
    EXPECT_TRUE(scene.interests.buttons.empty());
    EXPECT_EQ(scene.interests.controller, nullptr);
    EXPECT_EQ(scene.interests.demo, nullptr);
    EXPECT_EQ(Interests::SingleUserInterestsController::instance(), nullptr);

    auto* recorder = CustomAnalytics::ExperiencesAnalyticsModule::instance();
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(recorder->currentSession) << "no session of its own at launch";
    engine->Frame();
    ASSERT_TRUE(recorder->currentSession) << "the start screen began it";
    // Kept to compare after ten more frames: a second session would show as a different id.
    const std::int32_t id = recorder->currentSession->id;
    // The screen's "anonym" is no address: the recorder's default stands in.
    EXPECT_EQ(recorder->currentSession->email, "front-desk@lumo.test");
    engine->RunFrames(10);
    EXPECT_EQ(recorder->currentSession->id, id);
}

}  // namespace
}  // namespace Lumo::Testing
