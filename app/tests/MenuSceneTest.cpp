// The menu scene on the virtual clock, driven as an operator drives it: the head gaze dwelling
// on a line's button, the software cursor clicking a toggle and the continue button, and the
// pick coming back when the scene is built again, as at the next start of the program.
#include <gtest/gtest.h>

#include <thread>

#include <chrono>

#include <cmath>

#include "app/MenuScene.h"
#include "content/Experience.h"
#include "content/Playlist.h"
#include "content/SettingsManager.h"
#include "delivery/DeliveryServices.h"
#include "gaze_ui/FalseCursorInputModule.h"
#include "gaze_ui/GazeUIButton.h"
#include "player/AppsTransitionManager.h"
#include "gaze_ui/GazeUISettings.h"
#include "menus/CachingEntreeUI.h"
#include "menus/CachingUI.h"
#include "menus/MenuStateManager.h"
#include "menus/PlaylistCachingEntreeUI.h"
#include "menus/PlaylistEntreeUI.h"
#include "menus/PlaylistSelectorUI.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/core/LogCapture.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/io/Json.h"
#include "platform/scene/Engine.h"
#include "accounts/UserManager.h"
#include "accounts/screens/LoginUI.h"
#include "accounts/screens/ProviderController.h"
#include "accounts/screens/ProviderUI.h"
#include "platform/testing/AccountServer.h"
#include "platform/testing/ContentStore.h"
#include "platform/ui/Toggle.h"
#include "delivery/DownloadLumoFilesAndVideosController.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Lumo::Testing {
namespace {

constexpr float kMotionPerPixel = 1.0f / (2.0f * Input::kMouseAxisSensitivity);

class MenuSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        UI::Screen::SetSize(1280, 720);
        InputState::Current().Reset();
        IO::Application::SetPersistentDataPath(cache.Str());
        store.Put("/probe.txt", "the content store answers");
        settings.experiencesOnlineFolder = store.Url("/experiences/");
        settings.networkWatcherFileUrl = store.Url("/probe.txt");
        // One probe answers for the whole test: the store never goes away here, and a second
        // probe on the fast virtual clock would only race the downloads under test.
        settings.availableWatchTime = 3600;
        Player::LumoPlayList playlist("Harbour");
        for (const std::string name : {"Quay", "Lighthouse"}) {
            Experience e(name);
            e.videoSets = {VideoSet("Set", store.Url("/content/" + name + "/video.mp4"))};
            store.Put("/content/" + name + "/video.mp4", std::string(3000, 'v'));
            store.Put("/experiences/" + name + ".lumo", IO::Json::Write(e, IO::JsonStyle::Pretty));
            playlist.experienceSets.emplace_back(name, "", "");
        }
        IO::Files::CreateDirectories(cache.Path() / "playlists");
        ASSERT_TRUE(playlist.SaveLumoPlayList((cache.Path() / "playlists" / "Harbour").string()));
    }
    void TearDown() override {
        input.reset();
        engine.reset();
        InputState::Current().Reset();
        Input::SetCursorLockState(CursorLockMode::None);
        Input::SetCursorVisible(true);
        UI::Screen::SetSize(1920, 1080);
        IO::Application::Reset();
    }

    void Build(bool softwareCursor, const std::string& playerScene = {}) {
        input.reset();
        engine.reset();
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
        input = std::make_unique<Headless::HeadlessInput>(*engine);
        menu = App::BuildMenuScene(*engine, settings, {.softwareCursor = softwareCursor}, playerScene);
        ASSERT_TRUE(RunUntil([] { return Cache::InternetWatcher::InternetAvailable(); }));
        engine->RunFor(1.1);  // the saved pick is restored a second after the selector starts
    }
    // Frames wait for the loopback transfers while they run, and each leaves the server and client
    // threads a millisecond besides, so that on a loaded machine the virtual clock cannot race
    // thousands of seconds past a transfer that is still starting.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        return engine->RunUntil(done, maxFrames, [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            IO::Http::WaitForActivity(0.02);
        });
    }

    Vector2 ScreenPoint(SceneObject& object) {
        const auto corners = UI::RectOf(&object)->GetWorldCorners();
        const Vector3 p = engine->Find("Main Camera")->GetComponent<UI::Camera>()->WorldToScreenPoint(
            (corners[0] + corners[2]) * 0.5f);
        return {p.x, p.y};
    }
    // Turns the viewer's head towards the middle of the object.
    void LookAt(SceneObject& object) {
        const auto corners = UI::RectOf(&object)->GetWorldCorners();
        const Vector3 d = (corners[0] + corners[2]) * 0.5f - menu.camera->transform.Position();
        const float yaw = std::atan2(d.x, d.z) * 57.29578f;
        const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
        menu.camera->transform.localRotation = Quaternion::Euler(pitch, yaw, 0);
    }
    // Moves the software cursor onto the object and clicks.
    void CursorClick(SceneObject& object) {
        auto* module = engine->Find("EventSystem")->GetComponent<FalseCursorInputModule>();
        ASSERT_TRUE(module);
        for (int step = 0; step < 20; ++step) {
            const Vector2 gap = ScreenPoint(object) - module->CursorPosition();
            if (std::abs(gap.x) < 1 && std::abs(gap.y) < 1) break;
            input->MoveMouse({gap.x * kMotionPerPixel, gap.y * kMotionPerPixel});
            engine->Frame();
        }
        input->Click();
        // The gaze button fires a click at the end of a frame, a couple of frames on.
        engine->RunFrames(5);
    }
    Menus::PlaylistEntreeUI& Entry() { return *menu.selector->ChildPlaylistEntrees().at(0).Get(); }

    Log::LogCapture log;
    // The log so far, for a failure's message: a wait that runs out shows what happened.
    std::string LogText() const {
        std::string text;
        for (const std::string& message : log.Messages()) text += message + "\n";
        return text;
    }
    TempDir cache, storeRoot;
    ContentStore store{storeRoot.Path()};
    App::PlayerSettings settings;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Headless::HeadlessInput> input;
    App::MenuScene menu;
};

TEST_F(MenuSceneTest, TheSoftwareCursorPicksAnExperienceAndThePickSurvivesARestart) {
    Build(true);
    EXPECT_EQ(menu.main->State(), App::kPlaylistsState);
    Entry().OnDropdownActivated();
    engine->Frame();
    engine->Frame();
    Menus::PlaylistCachingEntreeUI& lighthouse = *Entry().childExperiences.at(1).Get();
    CursorClick(*lighthouse.toggle->gameObject().parent());
    EXPECT_TRUE(lighthouse.toggle->isOn());
    EXPECT_EQ(Entry().selectedExperienceNames, (std::vector<std::string>{"Lighthouse"}));

    CursorClick(*engine->Find("Continue"));
    EXPECT_EQ(menu.main->State(), App::kCachingState);
    ASSERT_EQ(menu.caching->Entrees().size(), 1u);
    EXPECT_EQ(menu.caching->Entrees()[0]->experienceURL, store.Url("/experiences/Lighthouse"));

    Build(true);
    EXPECT_EQ(Entry().selectedExperienceNames, (std::vector<std::string>{"Lighthouse"}));
    EXPECT_TRUE(Entry().childExperiences.at(1)->toggle->isOn());
    EXPECT_FALSE(Entry().childExperiences.at(0)->toggle->isOn());
}

TEST_F(MenuSceneTest, AGazeDwellOnALinesButtonStartsItsDownloadAfterTheDwellTime) {
    DictionaryStringExperienceSet pick;
    pick.Add("Harbour", ExperienceSet("Quay", "", ""));
    IO::Files::CreateDirectories(cache.Path() / "settings");
    IO::Files::WriteAllText(cache.Str() + SettingsManager::kDefaultConfigFile, IO::Json::Write(pick, IO::JsonStyle::Compact));
    Build(false);
    menu.main->GoToNextState();
    ASSERT_EQ(menu.caching->Entrees().size(), 1u);
    Menus::CachingEntreeUI& line = *menu.caching->Entrees()[0].Get();
    ASSERT_TRUE(RunUntil([&] { return line.experience && !line.IsDownloading(); })) << LogText();
    engine->RunFor(1);

    LookAt(*line.downloadOrStopImage->gameObject().parent());
    engine->RunFor(GazeUISettings{}.gazeProgressTime * 0.8);
    EXPECT_FALSE(line.IsDownloading()) << "not before the dwell is full";
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Did download all videos for Quay"); })) << LogText();
    EXPECT_EQ(line.cachedVideosText->text, "1 Cached");
}

TEST_F(MenuSceneTest, StartPlayerHandsTheFirstPickToThePlayerScene) {
    std::string handedOver;
    Build(false, "PlayerStandIn");
    engine->RegisterScene("PlayerStandIn", [&handedOver](Engine&) {
        if (auto* transition = Player::AppsTransitionManager::instance()) handedOver = transition->ExperienceName();
    });
    menu.main->GoToNextState();
    auto* start = engine->Find("StartPlayer")->GetComponent<GazeUIButton>();
    start->TriggerGaze();
    engine->Frame();
    EXPECT_EQ(engine->ActiveSceneName(), "");
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "No experience is picked"));

    menu.main->GoToFirstState();
    Entry().childExperiences.at(1)->toggle->SetIsOn(true);
    menu.main->GoToNextState();
    start = engine->Find("StartPlayer")->GetComponent<GazeUIButton>();
    start->TriggerGaze();
    engine->Frame();
    EXPECT_EQ(engine->ActiveSceneName(), "PlayerStandIn");
    EXPECT_EQ(handedOver, "Lighthouse");
}

TEST_F(MenuSceneTest, TheBulkScreenListsThePickAsItIsWhenItOpensAndFillsTheCache) {
    DictionaryStringExperienceSet pick;
    pick.Add("Harbour", ExperienceSet("Quay", "", ""));
    IO::Files::CreateDirectories(cache.Path() / "settings");
    IO::Files::WriteAllText(cache.Str() + SettingsManager::kDefaultConfigFile, IO::Json::Write(pick, IO::JsonStyle::Compact));
    Build(false);
    // The operator adds a second experience to the pick before opening the screen.
    Entry().childExperiences.at(1)->toggle->SetIsOn(true);
    menu.selector->SaveSelectedExperiencesSettings();
    menu.main->GoToNextState();
    engine->Find("BulkDownloads")->GetComponent<GazeUIButton>()->TriggerGaze();
    engine->Frame();
    ASSERT_EQ(menu.main->State(), App::kBulkState);

    auto* controller = engine->Find("BulkScreen")->GetComponentInChildren<DownloadLumoFilesAndVideosController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->lumoFileURLs,
              (std::vector<std::string>{store.Url("/experiences/Quay.lumo"), store.Url("/experiences/Lighthouse.lumo")}));
    SceneObject* lines = controller->entreesParent.Get();
    ASSERT_NE(lines, nullptr);
    for (SceneObject* line : lines->children()) line->GetComponentInChildren<UI::Toggle>()->SetIsOn(true);
    controller->OnClickDownloadSelected();
    ASSERT_TRUE(RunUntil([&] { return !controller->IsDownloading(); }));
    for (const std::string name : {"Quay", "Lighthouse"}) {
        EXPECT_EQ(IO::Files::FileLength(cache.Str() + "/content/" + name + "/video.mp4"), 3000) << name;
    }

    // Back on the caching screen and in again: one screen, built afresh.
    menu.main->GoToState(App::kCachingState);
    menu.main->GoToState(App::kBulkState);
    engine->Frame();
    int screens = 0;
    for (SceneObject* child : engine->Find("BulkScreen")->children()) {
        if (child->GetComponent<DownloadLumoFilesAndVideosController>() && !child->IsMarkedForDestruction()) ++screens;
    }
    EXPECT_EQ(screens, 1);
}

TEST_F(MenuSceneTest, WithAnAccountServerTheMenusOpenOnSignInAndAGuestGoesOnToTheSelector) {
    AccountServer accounts;
    settings.accountServerUrl = accounts.BaseUrl();
    Build(false);
    EXPECT_EQ(menu.main->State(), App::kSignInState);
    auto* login = engine->Find("MenuCanvas")->GetComponentInChildren<Menus::LoginUI>();
    ASSERT_NE(login, nullptr);
    login->OnClickContinueAsGuest();
    ASSERT_TRUE(RunUntil([&] { return menu.main->State() == App::kPlaylistsState; }));
    EXPECT_TRUE(engine->Find("PlaylistsScreen")->activeSelf());
}

// After signing in (here as a guest) the viewer picks the tour provider, by gaze dwell or by
// the software cursor; the pick becomes the user holder's provider index and its logo follows
// onto the operator's screens. Back and cancel on the provider screen return to the sign-in.
TEST_F(MenuSceneTest, WithProvidersTheSignInLeadsToTheProviderChoiceWorkedByGazeAndCursor) {
    AccountServer accounts;
    settings.accountServerUrl = accounts.BaseUrl();
    const std::string pictures = std::string(LUMO_SAMPLE_STORE) + "/videos/Sample Tour/";
    settings.accountProviders = {{"Harbour Tours", pictures + "harbour.png"},
                                 {"Lighthouse Walks", pictures + "lighthouse.png"}};
    struct Case {
        const char* way;
        bool softwareCursor;
    };
    for (const Case& c : {Case{"gaze", false}, Case{"software cursor", true}}) {
        SCOPED_TRACE(c.way);
        Build(c.softwareCursor);
        // Works a control's face the chosen way: a click of the software cursor, or the head
        // turned onto it for the dwell time.
        auto work = [&](SceneObject& face) {
            if (c.softwareCursor) {
                CursorClick(face);
            } else {
                LookAt(face);
                engine->RunFor(GazeUISettings{}.gazeProgressTime + 0.3);
                menu.camera->transform.localRotation = Quaternion::Identity();
                engine->RunFrames(2);
            }
        };
        ASSERT_EQ(menu.main->State(), App::kSignInState);
        auto* login = engine->Find("MenuCanvas")->GetComponentInChildren<Menus::LoginUI>();
        ASSERT_NE(login, nullptr);
        work(*login->buttonsToDisableWhileLogin.at(1)->gameObject().parent());
        ASSERT_TRUE(RunUntil([&] { return menu.main->State() == App::kProviderState; }));

        auto* provider = engine->Find("MenuCanvas")->GetComponentInChildren<Menus::ProviderUI>();
        ASSERT_NE(provider, nullptr);
        ASSERT_EQ(provider->providerEntrees.size(), 2u);
        UI::Button& next = *provider->nextButton.Get();
        EXPECT_FALSE(next.gameObject().activeSelf()) << "nothing is picked yet";
        UserManager::instance()->providerIndex = 0;
        work(*provider->providerEntrees[1]->gameObject().parent());
        EXPECT_TRUE(provider->providerEntrees[1]->isOn());
        EXPECT_EQ(UserManager::instance()->providerIndex, 1);
        ASSERT_TRUE(next.gameObject().activeSelf());

        work(*next.gameObject().parent());
        EXPECT_EQ(menu.main->State(), App::kPlaylistsState);
        SceneObject* badge = engine->Find("ProviderBadge");
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->activeSelf());
        auto* logo = badge->GetComponent<ProviderController>()->providerConfrimationImage.Get();
        ASSERT_TRUE(logo && logo->sprite);
        EXPECT_EQ(logo->sprite->name, "Lighthouse Walks");
        EXPECT_TRUE(logo->sprite->texture);

        // Back on the provider screen nothing is picked; its back button returns to the sign-in.
        menu.main->GoToPrevState();
        engine->RunFrames(2);
        EXPECT_FALSE(provider->providerEntrees[1]->isOn());
        EXPECT_FALSE(badge->activeSelf());
        for (const char* button : {"Back", "Cancel"}) {
            SCOPED_TRACE(button);
            ASSERT_EQ(menu.main->State(), App::kProviderState);
            SceneObject* face = nullptr;
            for (SceneObject* child : provider->gameObject().children())
                if (child->name() == button) face = child;
            ASSERT_NE(face, nullptr);
            work(*face);
            EXPECT_EQ(menu.main->State(), App::kSignInState);
            menu.main->GoToNextState();
            engine->RunFrames(2);
        }
    }
}

}  // namespace
}  // namespace Lumo::Testing
