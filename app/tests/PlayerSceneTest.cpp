/*
 * Runs the whole player scene on a virtual clock of 1/64 s frames with headless media, and checks
 * what a user would hear and see. PlayerSceneMusic loads no tour and follows the music clips from
 * the settings through background decoding into playback. PlayerSceneRun puts a tour file in the
 * cache first and then follows the status line, the loading indicator and the session timer. In
 * both, the settings and files have to be in place before the scene is built. Game time moves by
 * frames alone, so durations can be checked to within a frame or two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "app/PlayerEnvironment.h"
#include "app/PlayerScene.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/MusicPlayer.h"
#include "player/SessionTimerViewV2.h"
#include "player/StatusTextView.h"

namespace Lumo::Testing {
namespace {

// A mono 16-bit PCM WAV file of `seconds` of silence.
std::string SilentWav(double seconds, int rate = 8000) {
    // A fraction of a sample is cut off. Five seconds at 8000 Hz give 40000 samples, or 80000
    // bytes at two bytes a sample.
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the byte order of
    // the host.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data chunk's header make 36, plus the samples. For 5 s that is 80036 in a file of
    // 80044 bytes.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    // Length of the fmt fields that follow, up to the bits per sample.
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(rate));
    // Bytes per second: one channel of two bytes a sample, so 16000 at 8000 Hz. The next two
    // fields are the bytes per sample frame and the bits per sample, and all three have to agree
    // with the rate and the mono format.
    put32(static_cast<std::uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    out.append(dataBytes, '\0');
    return out;
}

// The player scene with music from the settings, on the virtual clock. The music is decoded
// off the frame loop, so the frames let the decoder work between them.
class PlayerSceneMusic : public ::testing::Test {
protected:
    // Tests fill in the music settings before this call. No frame has run when it returns, so the
    // clips it asked for are still on their way.
    void Build() {
        settings.mainControllerState = 3;  // manual: no tour is loaded
        // The scene records analytics under the persistent folder: never the user's own.
        settings.persistentDataPath = dir.Str() + "/cache";
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        App::BuildPlayerScene(engine, settings);
        music = Player::MusicPlayer::instance();
        ASSERT_NE(music, nullptr);
        source = music->GetComponent<Media::AudioSource>();
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        // Virtual frames take almost no real time, so without the short wait the frames could run
        // out before the decoder is done. The default of 4000 frames is 62.5 s of game time.
        return engine.RunUntil(done, maxFrames, [] { Media::AudioClipRequest::WaitForDecoder(0.01); });
    }
    void TearDown() override { IO::Application::Reset(); }
    // True once no file is pending. A file that could not be read counts as finished too, so this
    // says nothing about how many clips arrived.
    bool Loaded() const { return !music->ClipFilesAreLoading(); }
    double Now() { return engine.time().time; }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
    Player::MusicPlayer* music = nullptr;
    Media::AudioSource* source = nullptr;
};

TEST_F(PlayerSceneMusic, MusicClipsOfTheSettingsPlayInOrderAndAnUnreadableOneIsLeftOut) {
    // The path in the middle is never written, so reading it has to fail while the clips on either
    // side still load.
    settings.musicClips = {dir.Write("music/first.wav", SilentWav(5)), dir.Str() + "/music/missing.ogg",
                           dir.Write("music/second.wav", SilentWav(1))};
    Build();
    ASSERT_TRUE(RunUntil([&] { return source->isPlaying(); }));
    // Taken as soon as the first clip is heard and not after the loading, since the wait for the
    // other clips below already uses up playing time.
    const double startedAt = Now();
    ASSERT_TRUE(RunUntil([&] { return Loaded(); }));
    ASSERT_EQ(music->loopedClips.size(), 2u);
    EXPECT_NEAR(music->loopedClips[0]->length, 5.0, 1e-6);
    EXPECT_NEAR(music->loopedClips[1]->length, 1.0, 1e-6);
    const std::string prefix = "Audio clip " + dir.Str() + "/music/missing.ogg could not be read: ";
    // A warning: the tour plays on without that piece of music.
    EXPECT_TRUE(log.Messages(Log::Level::Error).empty());
    int clipWarnings = 0;
    for (const std::string& warning : log.Messages(Log::Level::Warning)) {
        // Matches warnings that begin with the prefix; the reason after it is left open. Warnings
        // about other things are not counted, so they cannot upset the test.
        if (warning.rfind(prefix, 0) == 0) ++clipWarnings;
    }
    EXPECT_EQ(clipWarnings, 1);
    // The first clip plays to its end, then the second follows.
    EXPECT_EQ(source->clip, music->loopedClips[0]);
    ASSERT_TRUE(RunUntil([&] { return source->clip != music->loopedClips[0]; }));
    EXPECT_EQ(source->clip, music->loopedClips[1]);
    EXPECT_TRUE(source->isPlaying());
    // The change of clip is seen at a frame boundary, so two frames (about 0.03 s) of difference
    // from the 5 s length are allowed.
    EXPECT_NEAR(Now() - startedAt, 5.0, 2.0 / 64.0);
}

TEST_F(PlayerSceneMusic, ALongMusicClipIsNotDecodedWhileTheSceneIsBuilt) {
    // A minute of sound is 480000 samples, enough that decoding it during the build would hold up
    // the first frame.
    settings.musicClips = {dir.Write("music/long.wav", SilentWav(60))};
    Build();
    // Building the scene asked for the clip; it arrives in a frame of its own.
    EXPECT_TRUE(music->loopedClips.empty());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(music->ClipFilesAreLoading());
    ASSERT_TRUE(RunUntil([&] { return source->isPlaying(); }));
    // The clip starts within a frame, so at least one has to have run since the build.
    EXPECT_GE(engine.time().frameCount, 1);
    ASSERT_EQ(music->loopedClips.size(), 1u);
    EXPECT_EQ(source->clip, music->loopedClips[0]);
    EXPECT_NEAR(source->clip->length, 60.0, 1e-6);
    EXPECT_TRUE(log.Messages(Log::Level::Error).empty());
}

TEST_F(PlayerSceneMusic, MusicMutedBeforeItsClipArrivesStartsAtTheUnmute) {
    settings.musicClips = {dir.Write("music/first.wav", SilentWav(2))};
    Build();
    // Muted before the first frame, and so before the clip can have been handed over.
    music->Mute(true);
    ASSERT_TRUE(RunUntil([&] { return Loaded(); }));
    ASSERT_EQ(music->loopedClips.size(), 1u);
    // Two more frames give the music the chance to start wrongly after its arrival.
    engine.RunFrames(2);
    EXPECT_FALSE(source->isPlaying());
    music->Mute(false);
    // Checked without a frame in between: the unmute itself starts the clip that arrived in
    // silence.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, music->loopedClips[0]);
}

TEST_F(PlayerSceneMusic, WithoutAutoPlayArrivingClipsWaitToBeStarted) {
    settings.musicAutoPlay = false;
    settings.musicClips = {dir.Write("music/first.wav", SilentWav(2))};
    Build();
    ASSERT_TRUE(RunUntil([&] { return Loaded(); }));
    ASSERT_EQ(music->loopedClips.size(), 1u);
    // The clip is there by now; these frames show that its arrival alone does not set it off.
    engine.RunFrames(2);
    EXPECT_FALSE(source->isPlaying());
    // Starts the clip at index 0 at once, with no frame needed before the source reports that it
    // plays.
    music->StartPlaying(0);
    EXPECT_TRUE(source->isPlaying());
}

// The player scene on the virtual clock with its tour in the cache, as a run starts it.
class PlayerSceneRun : public ::testing::Test {
protected:
    // Prepares the folders and works out tourPath but writes no tour. A test puts its own file
    // there before Start, either a broken one or the one from CacheOneSetTour.
    void SetUp() override {
        Headless::HeadlessMedia::Reset();
        settings.persistentDataPath = dir.Str() + "/cache";
        settings.configPath = dir.Str() + "/config";
        settings.experiencesOnlineFolder = "http://store.test/experiences/";
        settings.experiencePath = "Tour";
        settings.forceDownloadExperiences = false;
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        tourPath = Cache::CacheUtils::OnlineUrlToCachePath("http://store.test/experiences/Tour.lumo", false);
        IO::Files::CreateDirectories(std::filesystem::path(tourPath).parent_path().string());
    }
    void TearDown() override {
        // The scene's references are dropped before the engine they point into, and the
        // environment outlives both, as it was made first.
        scene = {};
        engine.reset();
        environment.reset();
        IO::Application::Reset();
    }

    void Start() {
        environment = std::make_unique<App::PlayerEnvironment>(settings);
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
        scene = App::BuildPlayerScene(*engine, settings);
    }

    // Caches a tour of one set whose video takes `prepareSeconds` to prepare.
    void CacheOneSetTour(double prepareSeconds) {
        // Has to run before Start, because the scene looks for the tour at tourPath and for the
        // video's timing under the same URL that the set names.
        Experience tour("Tour");
        VideoSet set("First", "http://store.test/videos/first.mp4");
        set.videoID = 1;
        tour.videoSets.push_back(set);
        tour.SaveExperience(tourPath);
        Headless::HeadlessMedia::SetVideo("http://store.test/videos/first.mp4", {.prepareSeconds = prepareSeconds});
    }
    const UI::Text& StatusLabel() const { return *scene.status->GetComponent<UI::Text>(); }
    const UI::Canvas* CanvasOf(const SceneObject& object) const {
        // Starts at the object itself and goes up through its parents, so the nearest canvas wins.
        // The result is null when there is none on the way; the tests compare the pointers to tell
        // which canvas draws an object.
        for (const SceneObject* o = &object; o; o = o->parent()) {
            if (const auto* canvas = o->GetComponent<UI::Canvas>()) return canvas;
        }
        return nullptr;
    }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    std::string tourPath;
    std::unique_ptr<App::PlayerEnvironment> environment;
    std::unique_ptr<Engine> engine;
    App::PlayerScene scene;
};

TEST_F(PlayerSceneRun, AnUnreadableTourShowsItsErrorWhileThePlayerUiIsFadedUntilItsTimeIsUp) {
    // The JSON breaks off after the "videoName" key, so the file is found in the cache but cannot
    // be parsed.
    IO::Files::WriteAllText(tourPath, "{\"name\": \"Tour\", \"videoSets\": [{\"videoName\": ");
    Start();
    // Stops in the very frame that writes the message, since the countdown below is measured from
    // it. Ten frames are the limit.
    for (int i = 0; i < 10 && StatusLabel().text.empty(); ++i) engine->Frame();
    ASSERT_EQ(StatusLabel().text, "failed to read experience");
    // Both the frame number and the time are kept, so the loop can check the 5 s in two
    // independent ways.
    const std::uint64_t written = engine->time().frameCount;
    const double writtenAt = engine->time().time;

    // The player UI stays faded out, and the status line is not part of it.
    EXPECT_EQ(scene.playerUi->alpha, 0.0f);
    // The group alpha takes in the canvas groups around the label, so 1 means that the fade of the
    // player UI does not reach it.
    EXPECT_EQ(UI::GroupAlpha(scene.status->gameObject()), 1.0f);
    EXPECT_TRUE(scene.status->gameObject().activeInHierarchy());
    EXPECT_EQ(StatusLabel().color, Color::Red());
    const UI::Canvas* statusCanvas = CanvasOf(scene.status->gameObject());
    ASSERT_NE(statusCanvas, nullptr);
    EXPECT_NE(statusCanvas, scene.playerUi->GetComponent<UI::Canvas>());
    // A separate canvas is not enough: it also has to be drawn above the player UI.
    EXPECT_GT(statusCanvas->sortingOrder, scene.playerUi->GetComponent<UI::Canvas>()->sortingOrder);

    // Shown for 5 s of game time, frame by frame, then gone; 5 s are 320 frames of 1/64 s.
    for (std::uint64_t frame = written + 1; frame <= written + 330; ++frame) {
        engine->Frame();
        ASSERT_EQ(engine->time().frameCount, frame);
        // The tiny slack keeps rounding from moving the change by a frame. If the message was
        // written in frame 3, it is still there in frame 322 and gone in frame 323.
        const bool due = engine->time().time >= writtenAt + 5 - 1e-9;
        EXPECT_EQ(StatusLabel().text, due ? "" : "failed to read experience") << "frame " << frame;
        EXPECT_EQ(due, frame >= written + 320) << "frame " << frame;
        EXPECT_EQ(scene.playerUi->alpha, 0.0f);
    }
}

TEST_F(PlayerSceneRun, WhileASetLoadsTheLoadingIndicatorIsShownAboveTheFadedUi) {
    CacheOneSetTour(0.5);
    settings.uiTurnOnDelayTime = 0;
    Start();
    ASSERT_NE(scene.loadingIndicator, nullptr);
    const auto* label = scene.loadingIndicator->GetComponent<UI::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Loading\u2026");
    EXPECT_NE(label->color.a, 0.0f);
    // Sharing the status line's canvas puts the indicator outside the player UI, which is still
    // faded while a set loads.
    EXPECT_EQ(CanvasOf(*scene.loadingIndicator), CanvasOf(scene.status->gameObject()));

    int framesShown = 0;
    bool played = false;
    for (int frame = 1; frame <= 200 && !played; ++frame) {
        engine->Frame();
        // Read before the indicator is looked at, so a frame in which the video plays while the
        // indicator is still up fails the check below.
        played = scene.video->isPlaying();
        // Frames before the loading begins or after it ends do not count towards framesShown.
        if (!scene.loadingIndicator->activeInHierarchy()) continue;
        ++framesShown;
        EXPECT_FALSE(played) << "frame " << frame;
        EXPECT_EQ(scene.playerUi->alpha, 0.0f) << "frame " << frame;
        EXPECT_EQ(UI::GroupAlpha(*scene.loadingIndicator), 1.0f) << "frame " << frame;
    }
    ASSERT_TRUE(played);
    EXPECT_FALSE(scene.loadingIndicator->activeInHierarchy()) << "the video plays";
    // The video takes 0.5 s (32 frames) to prepare; the indicator is up all that time.
    EXPECT_GE(framesShown, 32);
    // Eight frames more than the 32 of the preparation are left for the steps around it.
    EXPECT_LE(framesShown, 40);
}

// When the session's time is up the video stops where it is and the player asks for the headset
// back; until then it plays on.
TEST_F(PlayerSceneRun, WhenTheSessionIsOverTheVideoPausesAndTheNoticeShows) {
    // A preparation of 0.1 s is about 7 frames, so the video begins early in the 3 s session.
    CacheOneSetTour(0.1);
    settings.sessionTimer = true;
    // The three times descend from 3 over 2 to 1, so the session passes through its low and
    // critical stages before it ends.
    settings.sessionLength = 3;
    settings.sessionLowTimeLeft = 2;
    settings.sessionCriticallyLowTimeLeft = 1;
    Start();
    ASSERT_NE(scene.controls.sessionTimer, nullptr);
    ASSERT_NE(scene.controls.sessionTimerView, nullptr);
    SceneObject* over = scene.controls.sessionTimerView->removeHeadsetAnimation.Get();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->name(), "SessionOver");
    for (int frame = 0; frame < 64 && !scene.video->isPlaying(); ++frame) engine->Frame();
    ASSERT_TRUE(scene.video->isPlaying());
    // Two seconds after the video began the 3 s session has not run out. The 1.5 s that follow
    // bring it to 3.5 s after the beginning, which is past the end whether the session counts from
    // the start of the scene or from the video.
    engine->RunFor(2);
    EXPECT_TRUE(scene.video->isPlaying()) << "the session still runs";
    EXPECT_FALSE(over->activeInHierarchy());
    engine->RunFor(1.5);
    EXPECT_FALSE(scene.video->isPlaying()) << "the time is up";
    EXPECT_TRUE(over->activeInHierarchy());
}

}  // namespace
}  // namespace Lumo::Testing
