// The trailer introduction on the virtual clock with the headless video backend: the narration's
// delay across pauses, the video's time across a pause, the tap that finishes it, the release of
// its players and a replay after it, and the failures when there is no trailer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/FileUrl.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Material.h"
#include "player/MainController.h"
#include "player/intro/TrailerVideoIntroductionController.h"

namespace Lumo::Testing {
namespace {

using Headless::HeadlessMedia;
using Player::TrailerVideoIntroductionController;

constexpr double kStep = 1.0 / 64.0;
const std::string kEndpoint = "/videos/trailer.mp4";

class TrailerTest : public ::testing::Test {
protected:
    TrailerTest() {
        HeadlessMedia::Reset();
        IO::Application::SetPersistentDataPath(dir.Str());
        const std::string file = Cache::CacheUtils::CacheEndpointPath(kEndpoint);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << "a trailer file, longer than ten bytes";
        HeadlessMedia::SetVideo(IO::PathToFileUrl(file), {.prepareSeconds = 0, .length = 8});
    }
    ~TrailerTest() override {
        engine.reset();
        HeadlessMedia::Reset();
        IO::Application::Reset();
    }

    // The trailer's object filled in while inactive, as the scene does, then woken.
    TrailerVideoIntroductionController& Make(const std::function<void(TrailerVideoIntroductionController&)>& fill = {}) {
        SceneObject& object = engine->CreateObject("Trailer");
        object.SetActive(false);
        auto& trailer = object.AddComponent<TrailerVideoIntroductionController>();
        trailer._videoAssetEndpointPath = kEndpoint;
        auto narration = std::make_shared<Media::AudioClip>();
        narration->length = 4;
        trailer._introAudioClip = narration;
        if (fill)
            fill(trailer);
        object.SetActive(true);
        return trailer;
    }
    // Game seconds until the narration plays, frame by frame.
    double UntilNarration(TrailerVideoIntroductionController& trailer) {
        const double from = engine->time().time;
        engine->RunUntil([&] { return trailer.narrationPlayer()->isPlaying(); }, 64 * 20);
        return engine->time().time - from;
    }

    TempDir dir;
    Log::LogCapture log;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
};

TEST_F(TrailerTest, TheNarrationStartsItsDelayAfterTheVideo) {
    auto& trailer = Make();
    EXPECT_TRUE(trailer._introductionIsPlaying);
    engine->Frame();
    EXPECT_TRUE(trailer.videoPlayer()->isPlaying());
    EXPECT_EQ(trailer.videoPlayer()->url, IO::PathToFileUrl(Cache::CacheUtils::CacheEndpointPath(kEndpoint)));
    EXPECT_NEAR(UntilNarration(trailer), 2 - kStep, 1e-9);
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "TrailerVideoIntroductionController, failed to load cycled VideoClip from assets trying "
                             "to read directly using urlFormat"));
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Trailer video preparation complete"));
}

TEST_F(TrailerTest, APauseKeepsWhatIsLeftOfTheNarrationsDelay) {
    auto& trailer = Make();
    engine->RunFor(1.5);
    trailer.PauseIndroduction();
    EXPECT_TRUE(trailer._introductionIsPaused);
    EXPECT_TRUE(trailer._introductionIsPlaying);
    EXPECT_NEAR(trailer._introAudioDelayTimeLeft, 0.5, kStep);
    engine->RunFor(3);
    EXPECT_FALSE(trailer.narrationPlayer()->isPlaying());

    trailer.PlayIntroduction();
    engine->RunFor(0.25);
    // A second pause within what was left keeps what is still left.
    trailer.PauseIndroduction();
    EXPECT_NEAR(trailer._introAudioDelayTimeLeft, 0.25, kStep);
    engine->RunFor(1);
    trailer.PlayIntroduction();
    EXPECT_NEAR(UntilNarration(trailer), 0.25, kStep);
}

TEST_F(TrailerTest, PausingAtOneAndAHalfOfTwoSecondsPlaysTheNarrationHalfASecondAfterTheResume) {
    auto& trailer = Make();
    engine->RunFor(1.5);
    trailer.PauseIndroduction();
    engine->RunFor(2);
    trailer.PlayIntroduction();
    EXPECT_NEAR(UntilNarration(trailer), 0.5, kStep);
}

TEST_F(TrailerTest, AResumeContinuesTheVideoAndANarrationThatHadStartedAtOnce) {
    auto& trailer = Make();
    engine->RunFor(3);
    ASSERT_TRUE(trailer.narrationPlayer()->isPlaying());
    const double heard = trailer.narrationPlayer()->time();
    // Disabling the object pauses, enabling it resumes.
    trailer.gameObject().SetActive(false);
    const double videoTime = trailer._mediaPlaybackVideoTimeBeforePause;
    EXPECT_NEAR(videoTime, 3, 2 * kStep);
    engine->RunFor(2);
    trailer.gameObject().SetActive(true);
    engine->Frame();
    EXPECT_TRUE(trailer.narrationPlayer()->isPlaying());
    EXPECT_NEAR(trailer.narrationPlayer()->time(), heard, 2 * kStep);
    EXPECT_NEAR(trailer.videoPlayer()->time(), videoTime, 2 * kStep);
}

TEST_F(TrailerTest, ATapFinishesTheIntroductionAndShowsTheHiddenObjectsAsTheyWere) {
    auto& main = engine->CreateObject("MainController").AddComponent<Player::MainController>();
    main.mainControllerState = Player::MainControllerState::manual;
    SceneObject& sphere = engine->CreateObject("VideoSphere");
    SceneObject& menu = engine->CreateObject("Menu");
    menu.SetActive(false);
    int finished = 0, hidden = 0, shown = 0;
    auto& trailer = Make([&](TrailerVideoIntroductionController& t) {
        t._skipTrailerOnClick = true;
        t._shouldHideObjectsWhenPlaying = true;
        t._objectsToHide = {&sphere, &menu};
        t._OnIntroductionFinished.Add([&] { ++finished; });
        t._OnIntroductionFinished.Add([] { throw std::runtime_error("a broken listener"); });
        t._OnObjectsHide.Add([&] { ++hidden; });
        t._OnObjectsShow.Add([&] { ++shown; });
    });
    EXPECT_FALSE(sphere.activeSelf());
    EXPECT_EQ(hidden, 1);
    engine->RunFor(1);
    main.onScreenSingleClick.Raise();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "a broken listener"));
    EXPECT_TRUE(sphere.activeSelf());
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(trailer._introductionIsPlaying);
    EXPECT_EQ(trailer.videoPlayer(), nullptr);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "VideoPlayer Released videoPlayer is null:true"));
    EXPECT_EQ(main.onScreenSingleClick.ListenerCount(), 0u);
    engine->RunFor(3);
    EXPECT_FALSE(trailer.narrationPlayer()->isPlaying());
}

TEST_F(TrailerTest, TheVideosSoundGoesThroughTrackObjectsThatTheReleaseRemoves) {
    auto& trailer = Make([](TrailerVideoIntroductionController& t) {
        t._videoAudioVolume = 0.5f;
        t._audioTrackCount = 2;
    });
    ASSERT_EQ(trailer.audioTrackObjects().size(), 2u);
    EXPECT_EQ(trailer.audioTrackObjects()[1]->name(), "audioSource 1");
    EXPECT_FLOAT_EQ(trailer.videoPlayer()->EffectiveAudioTrackVolume(1), 0.5f);
    const Ref<SceneObject> track0 = trailer.audioTrackObjects()[0];
    trailer.Release();
    engine->Frame();
    EXPECT_FALSE(track0);
    EXPECT_TRUE(trailer.audioTrackObjects().empty());
    EXPECT_TRUE(trailer.gameObject().children().empty());
}

TEST_F(TrailerTest, WithoutVideoVolumeTheVideoIsSilentAndHasNoTrackObjects) {
    auto& trailer = Make();
    EXPECT_TRUE(trailer.audioTrackObjects().empty());
    EXPECT_EQ(trailer.videoPlayer()->audioOutputMode, Media::VideoAudioOutputMode::None);
    EXPECT_FLOAT_EQ(trailer.videoPlayer()->EffectiveAudioTrackVolume(0), 0.0f);
}

TEST_F(TrailerTest, TheVideosEndFinishesItAndAReplaySetsThePlayersUpAgain) {
    HeadlessMedia::SetVideo(IO::PathToFileUrl(Cache::CacheUtils::CacheEndpointPath(kEndpoint)),
                            {.prepareSeconds = 0, .length = 1});
    int finished = 0;
    auto& trailer = Make([&](TrailerVideoIntroductionController& t) {
        t._videoAudioVolume = 1;
        t._OnIntroductionFinished.Add([&] { ++finished; });
    });
    engine->RunFor(1.5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(trailer._introductionIsPlaying);
    EXPECT_EQ(trailer.videoPlayer(), nullptr);

    trailer.PlayIntroduction();
    ASSERT_NE(trailer.videoPlayer(), nullptr);
    EXPECT_EQ(trailer.audioTrackObjects().size(), 1u);
    engine->Frame();
    EXPECT_TRUE(trailer.videoPlayer()->isPlaying());
    engine->RunFor(1.5);
    EXPECT_EQ(finished, 2);
}

TEST_F(TrailerTest, WithoutATrailerAnywhereOnlyTheNarrationPlays) {
    auto& trailer = Make([](TrailerVideoIntroductionController& t) { t._videoAssetEndpointPath = "/videos/none.mp4"; });
    EXPECT_FALSE(trailer.videoClipLoadSucceeded);
    const std::string path = Cache::CacheUtils::CacheEndpointPath("/videos/none.mp4");
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Can not SetupUrlPlayback for TrailerVideoIntroduction, local file on path " +
                                                      path + " doesnt exist or can't be loaded."));
    EXPECT_NEAR(UntilNarration(trailer), 2, kStep);
    EXPECT_FALSE(trailer.videoPlayer()->isPlaying());

    auto& unnamed = Make([](TrailerVideoIntroductionController& t) { t._videoAssetEndpointPath.clear(); });
    EXPECT_FALSE(unnamed.videoClipLoadSucceeded);
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "Can not SetupUrlPlayback for TrailerVideoIntroduction, _videoAsset endpoint path is null or empty"));
}

TEST_F(TrailerTest, HidingWithoutObjectsWarns) {
    Make([](TrailerVideoIntroductionController& t) { t._shouldHideObjectsWhenPlaying = true; });
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "TrailerVideoIntroductionController->toggleObjectsToHide(True) failed, _objectsToHide is null or empty"));
}

}  // namespace
}  // namespace Lumo::Testing
