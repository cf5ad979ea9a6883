// The player scene with its introductions switched on: the trailer plays first with the tour's
// sphere hidden and the tour starts when it ends; the tutorial starts at the first set and its
// skipping leaves the pins teleporting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/PlayerEnvironment.h"
#include "app/PlayerIntro.h"
#include "app/PlayerScene.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "gaze_ui/GazeUIButton.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/FileUrl.h"
#include "platform/io/Files.h"
#include "platform/media/VideoPlayer.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Text.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/intro/TutorialV2.h"

namespace Lumo::Testing {
namespace {

// Fixture for a run with a two-set tour already in the cache. A test changes settings between
// SetUp and Start, because Start hands them to the environment and to the scene builder.
class PlayerIntroTest : public ::testing::Test {
protected:
    void SetUp() override {
        Headless::HeadlessMedia::Reset();
        settings.persistentDataPath = dir.Str() + "/cache";
        settings.configPath = dir.Str() + "/config";
        settings.experiencesOnlineFolder = "http://store.test/experiences/";
        settings.experiencePath = "Tour";
        settings.forceDownloadExperiences = false;
        settings.uiTurnOnDelayTime = 0;
        // Comes before OnlineUrlToCachePath, which is given the URL and no folder of its own to
        // work from.
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        const std::string tourPath =
            Cache::CacheUtils::OnlineUrlToCachePath("http://store.test/experiences/Tour.lumo", false);
        IO::Files::CreateDirectories(std::filesystem::path(tourPath).parent_path().string());
        Experience tour("Tour");
        for (int i = 1; i <= 2; ++i) {
            VideoSet set("S" + std::to_string(i), "http://store.test/videos/s" + std::to_string(i) + ".mp4");
            set.videoID = i;
            GazableModel pin;
            pin.gazableType = 0;
            pin.SetId(10 + i);
            // The pins lead to each other's set: with i = 1 the pin has id 11 and target 2, with i
            // = 2 id 12 and target 1.
            pin.SetTargetId(3 - i);
            set.gazableModels.push_back(pin);
            tour.videoSets.push_back(set);
        }
        tour.SaveExperience(tourPath);
    }
    void TearDown() override {
        // Taken down in the reverse order of Start: the scene's references go before the engine
        // that owns its objects, and the environment goes last. The two resets then clear
        // process-wide state, so the next test starts without this one's paths and videos.
        scene = {};
        engine.reset();
        environment.reset();
        IO::Application::Reset();
        Headless::HeadlessMedia::Reset();
    }
    void Start() {
        environment = std::make_unique<App::PlayerEnvironment>(settings);
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
        scene = App::BuildPlayerScene(*engine, settings);
    }
    // 64 * 30 frames of 1/64 s allow 30 s of game time before the wait counts as failed.
    bool RunUntil(const std::function<bool()>& done) { return engine->RunUntil(done, 64 * 30); }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    std::unique_ptr<App::PlayerEnvironment> environment;
    std::unique_ptr<Engine> engine;
    App::PlayerScene scene;
};

TEST_F(PlayerIntroTest, TheTrailerPlaysBeforeTheTourWhichStartsWhenItEnds) {
    settings.introTrailer = "/videos/trailer.mp4";
    // The setting names the trailer below the persistent folder: "/videos/trailer.mp4" is looked
    // for at cache/videos/trailer.mp4.
    const std::string file = dir.Str() + "/cache/videos/trailer.mp4";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // Start looks for it.
    std::ofstream(file) << "a trailer file, longer than ten bytes";
    // With no time to prepare and a length of 2 s, the trailer is still running at the 1 s check
    // below and cannot let the tour begin before 2 s.
    Headless::HeadlessMedia::SetVideo(IO::PathToFileUrl(file), {.prepareSeconds = 0, .length = 2});
    Start();
    SceneObject* trailer = engine->Find("TrailerSphere");
    ASSERT_NE(trailer, nullptr);
    engine->RunFor(1);
    EXPECT_FALSE(scene.video->gameObject().activeSelf());
    EXPECT_FALSE(scene.main->appStartedState);
    // Besides being hidden, the tour's player has not been given a video yet, so nothing of the
    // tour loads behind the trailer.
    EXPECT_FALSE(scene.video->hasSource());
    ASSERT_TRUE(RunUntil([&] { return scene.video->isPlaying(); }));
    EXPECT_TRUE(scene.video->gameObject().activeSelf());
    EXPECT_GE(engine->time().time, 2.0);
    EXPECT_EQ(scene.video->url, "http://store.test/videos/s1.mp4");
}

TEST_F(PlayerIntroTest, TheTutorialStartsAtTheFirstSetAndATapSkipsItLeavingThePinsTeleporting) {
    settings.introTutorial = true;
    Start();
    SceneObject* object = engine->Find("Tutorial");
    ASSERT_NE(object, nullptr);
    auto* tutorial = object->GetComponent<Player::Tutorial::V2::TutorialV2>();
    ASSERT_TRUE(RunUntil([&] { return tutorial->tutorialPlaing; }));
    SceneObject* label = engine->Find("TutorialText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<UI::Text>()->text, App::kTutorialWelcomeText);
    engine->RunFor(3.5);
    ASSERT_FALSE(scene.pinsParent->children().empty());
    auto* button = scene.pinsParent->children().front()->GetComponentInChildren<GazeUIButton>();
    ASSERT_NE(button, nullptr);
    // While the tutorial runs, the pin's button carries a listener more than usual. The skip has
    // to take that one away and leave the other, which does the teleporting.
    EXPECT_EQ(button->OnTriggerGaze.ListenerCount(), 2u);

    // No frame runs between this tap and the next three checks, so the skip has to take full
    // effect inside Raise.
    scene.main->onScreenSingleClick.Raise();
    EXPECT_FALSE(tutorial->tutorialPlaing);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(button->OnTriggerGaze.ListenerCount(), 1u);
    engine->RunFor(1);
    // The pins may have been laid out afresh meanwhile: look the button up again.
    ASSERT_FALSE(scene.pinsParent->children().empty());
    button = scene.pinsParent->children().front()->GetComponentInChildren<GazeUIButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->OnTriggerGaze.ListenerCount(), 1u);
    button->OnTriggerGaze.Raise();
    // The tour opens at set 1, whose pin targets set 2, so a working teleport ends at s2.mp4.
    ASSERT_TRUE(RunUntil([&] { return scene.video->url == "http://store.test/videos/s2.mp4"; }));
}

}  // namespace
}  // namespace Lumo::Testing
