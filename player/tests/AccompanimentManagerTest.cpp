/*
 * Drives a real AccompanimentManager from the load of a video set to the end, pause, mute or
 * failure of its narration, and checks status, buttons, listen counts and the audio source's
 * position. Time is virtual: Frames advances the engine one step and then mixes the same length of
 * sound, so positions can be compared with frame counts. After Build, a test takes a narration
 * URL, as from OnStore or InCache, and hands it to OnNewVideoSetLoaded. Set changes are played as
 * PauseAccompaniment followed by OnNewVideoSetLoaded. Tests over a table call NewEngine before
 * each Build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "delivery/AssetsCacheController.h"
#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "platform/backends/openal/AudioDevice.h"
#include "platform/backends/openal/OpenALAudioBackend.h"
#include "platform/backends/openal/tests/AudioTestFiles.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Http.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaBackends.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/CanvasGroup.h"
#include "player/AccompanimentManager.h"

namespace Lumo::Player {
namespace {

using Status = AccompanimentPlaybackStatus;
using Log::Level;
using Log::LogCapture;

// A power of two, so sums of steps stay exact in binary: 64 frames are one second to the last bit.
constexpr double kStep = 1.0 / 64.0;
constexpr int kRate = 48000;  // 750 samples per frame: the mixer keeps step with the clock
// Seconds; less than one frame (0.015625), so a position that is off by a single frame fails.
constexpr double kTolerance = 0.01;

// A narration manager on the virtual clock playing through OpenAL's loopback device, which mixes
// exactly one frame of sound after every frame, with narration files on a real content store.
class AccompanimentTest : public ::testing::Test {
protected:
    // The loopback device is installed as the audio backend before the first engine exists, so no
    // object starts up without it.
    void SetUp() override {
        IO::Application::SetPersistentDataPath(cacheRoot_);
        OpenAL::AudioDevice::Opened opened = OpenAL::AudioDevice::OpenLoopback(kRate);
        ASSERT_TRUE(opened.device) << opened.error;
        device_ = opened.device;
        OpenAL::OpenALAudioBackend::Install(device_);
        NewEngine();
    }

    // A fresh engine with its download manager, for each case of a table.
    void NewEngine() {
        // Freed first, since plain assignment would build the new engine while the old one still
        // lives.
        engine_.reset();
        engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
        engine_->CreateObject("Downloads").AddComponent<Cache::FileDownloadManager>();
        detected_.clear();
    }

    void TearDown() override {
        // The engine goes before the audio factory and the application paths that its objects were
        // built with.
        engine_.reset();
        Media::MediaBackends::SetAudioFactory({});
        IO::Application::Reset();
    }

    // The manager with its two buttons; the asset sources only when asked for.
    AccompanimentManager& Build(bool withAssetSources = true) {
        if (withAssetSources)
            engine_->CreateObject("Assets").AddComponent<Cache::AssetsCacheController>();
        playButton_ = &engine_->CreateObject("Play");
        stopButton_ = &engine_->CreateObject("Pause");
        SceneObject& object = engine_->CreateObject("Accompaniment");
        // Kept inactive while it is wired, so the manager first becomes active with both buttons
        // and the listener in place.
        object.SetActive(false);
        auto& manager = object.AddComponent<AccompanimentManager>();
        manager.playButton = playButton_;
        manager.stopButton = stopButton_;
        manager.accompanimentDetected.Add([this](bool found) { detected_.push_back(found); });
        object.SetActive(true);
        Frames(1);
        manager_ = &manager;
        return manager;
    }

    // A narration of `seconds` on the content store; returns its URL.
    std::string OnStore(const std::string& name, double seconds) {
        const auto path = store_.Root() / "audio" / name;
        std::filesystem::create_directories(path.parent_path());
        OpenAL::Testing::WriteToneWav(path.string(), seconds);
        return store_.Url("/audio/" + name);
    }

    // A narration already in the cache, under the URL of a store that is never asked.
    std::string InCache(const std::string& name, double seconds) {
        const std::string url = "http://127.0.0.1:9/audio/" + name;
        const std::string cachePath = Cache::CacheUtils::OnlineUrlToCachePath(url);
        std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path());
        // Written where the cache looks for this URL, so loading it needs no request.
        OpenAL::Testing::WriteToneWav(cachePath, seconds);
        return url;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Engine first, then 750 samples: a narration that starts in this frame has already
            // sounded for one step when the call returns, which is why positions below run one
            // kStep ahead of the time since the start.
            engine_->Frame();
            device_->Render(static_cast<int>(kRate * kStep));
        }
    }

    // Runs frames until done holds, letting the network and the decoder work between frames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; ++i) {
            // Tested before each frame, so a condition that already holds costs no game time; 4000
            // frames are 62.5 game seconds, after which the last result is returned.
            if (done())
                return true;
            Frames(1);
            IO::Http::WaitForActivity(0.002);
            Media::AudioClipRequest::WaitForDecoder(0.002);
        }
        return done();
    }

    // Returns right after the frame in which the status became Playing, so Time().time read next
    // is the start time.
    bool RunUntilPlaying() {
        return RunUntil([this] { return manager_->PlaybackStatus() == Status::Playing; });
    }

    // Runs frames until the game time has reached `time`.
    void RunTo(double time) {
        while (Time().time + 1e-9 < time) Frames(1);
    }
    // Runs frames up to the last one before the game time reaches `time`.
    void RunToJustBefore(double time) {
        while (Time().time + kStep + 1e-9 < time) Frames(1);
    }

    Media::AudioSource& Source() { return *manager_->audioPlayer.Get(); }
    static bool Reacts(SceneObject& button) {
        // A button can be shown yet dead: without a canvas group being active is enough, with one
        // both flags must be on.
        auto* group = button.GetComponent<UI::CanvasGroup>();
        return button.activeSelf() && (!group || (group->interactable && group->blocksRaycasts));
    }

    // Declared first because cacheRoot_ and store_ take their paths from it, and destroyed last so
    // the directory outlives them.
    Testing::TempDir dir_;
    std::string cacheRoot_ = (dir_.Path() / "cache").string();
    Testing::ContentStore store_{dir_.Path() / "store"};
    std::shared_ptr<OpenAL::AudioDevice> device_;
    std::unique_ptr<Engine> engine_;
    // Owned by the engine: these three pointers are stale after NewEngine until Build sets them
    // again.
    AccompanimentManager* manager_ = nullptr;
    SceneObject* playButton_ = nullptr;
    SceneObject* stopButton_ = nullptr;
    std::vector<bool> detected_;
};

TEST_F(AccompanimentTest, ADownloadedNarrationPlaysWithItsSetAndEndsOnTheClock) {
    auto& manager = Build();
    const std::string url = OnStore("walk.wav", 3);
    LogCapture log;
    // Two times matter here: the pause button's two seconds run from the set's load, the
    // narration's three from the frame it starts in.
    const double shownAt = Time().time;
    manager.OnNewVideoSetLoaded(url);
    EXPECT_EQ(detected_, std::vector<bool>{true});
    // The asset sources had no clip for it; the file loader now downloads it.
    EXPECT_EQ(manager.PlaybackStatus(), Status::LoadingError);
    // Already true though nothing sounds yet: the narration is wanted and still on its way.
    EXPECT_TRUE(manager.isPlaying);
    // The pause button shows at once but reacts only two seconds later.
    EXPECT_TRUE(stopButton_->activeSelf());
    EXPECT_FALSE(playButton_->activeSelf());
    EXPECT_FALSE(Reacts(*stopButton_));

    ASSERT_TRUE(RunUntilPlaying());
    const double startedAt = Time().time;
    EXPECT_EQ(store_.RequestCount("/audio/walk.wav"), 1u);
    EXPECT_TRUE(log.Contains(Level::Error, "could not load audio clip :( newMethods"));
    ASSERT_TRUE(Source().clip);
    EXPECT_DOUBLE_EQ(Source().clip->length, 3.0);
    EXPECT_TRUE(Source().isPlaying());
    // The frame in which it started has been mixed too.
    Frames(64);
    // 65 steps have been mixed, the starting frame and 64 more: 65 * 750 / 48000 = 1.015625 s.
    EXPECT_NEAR(Source().time(), 1.0 + kStep, kTolerance);

    RunToJustBefore(shownAt + 2);
    EXPECT_FALSE(Reacts(*stopButton_));
    Frames(1);
    EXPECT_TRUE(Reacts(*stopButton_));

    // 191 frames after the start all 192 steps of sound (3 s) have been mixed, yet the status is
    // still Playing; it changes in the next frame, at exactly startedAt + 3.
    RunTo(startedAt + 3.0 - kStep);
    EXPECT_EQ(manager.PlaybackStatus(), Status::Playing);
    Frames(1);
    EXPECT_EQ(manager.PlaybackStatus(), Status::DonePlaying);
    EXPECT_FALSE(manager.isPlaying);
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_TRUE(playButton_->activeSelf());
    EXPECT_FALSE(stopButton_->activeSelf());
}

TEST_F(AccompanimentTest, SetsSharingANarrationResumeItOneSecondBeforeThePausePoint) {
    struct Case {
        int framesPlayed;  // before the set change
        // Seconds into the clip: 96 frames are 1.5 s, less one gives 0.5; 320 frames are 5 s and
        // give 4.
        double resumeAt;
    };
    // 26 frames are 0.40625 s: a resume never goes before the start.
    for (const Case& c : {Case{26, 0.0}, Case{96, 0.5}, Case{320, 4.0}}) {
        SCOPED_TRACE(c.framesPlayed);
        NewEngine();
        auto& manager = Build();
        const std::string url = InCache("shared" + std::to_string(c.framesPlayed) + ".wav", 30);
        manager.OnNewVideoSetLoaded(url);
        ASSERT_TRUE(RunUntilPlaying());
        const auto clip = Source().clip;

        for (int set = 2; set <= 3; ++set) {
            Frames(c.framesPlayed);
            const double pausedAt = Source().time();
            manager.PauseAccompaniment(manager.autoPlay);  // the set change
            EXPECT_EQ(manager.PlaybackStatus(), Status::Paused);
            Frames(5);
            EXPECT_NEAR(Source().time(), pausedAt, kTolerance);
            LogCapture log;
            manager.OnNewVideoSetLoaded(url);
            EXPECT_TRUE(log.Contains("This VideoSet has got the same Accompaniment"));
            EXPECT_EQ(manager.PlaybackStatus(), Status::Playing);
            EXPECT_EQ(Source().clip, clip) << "the narration was loaded again";
            EXPECT_NEAR(Source().time(), std::max(0.0, pausedAt - 1), kTolerance);
            // Only the first change starts from a fresh narration; the next one adds to the
            // resumed position (320 frames: about 4 + 5 - 1 = 8), so the table value no longer
            // fits. The extra kStep is the starting frame's sound.
            if (set == 2) {
                EXPECT_NEAR(Source().time(), c.resumeAt, kStep + kTolerance);
            }
            EXPECT_TRUE(Source().isPlaying());
        }
    }
}

TEST_F(AccompanimentTest, ANarrationHeardLongEnoughTwiceNoLongerStartsByItself) {
    auto& manager = Build();
    const std::string url = OnStore("long.wav", 100);
    manager.OnNewVideoSetLoaded(url);
    ASSERT_TRUE(RunUntilPlaying());

    for (int listen = 1; listen <= 2; ++listen) {
        SCOPED_TRACE(listen);
        // A tenth of the length, in the scene's single-precision share.
        const double due = Time().time + 100 * static_cast<double>(manager.ListenedEnoughtTimepercent);
        // In single precision a tenth is slightly above 0.1, so due lies just past ten seconds and
        // the count rises not in frame 640 but in frame 641.
        RunToJustBefore(due);
        EXPECT_EQ(manager.ListenedCount(url), listen - 1);
        Frames(1);
        EXPECT_EQ(manager.ListenedCount(url), listen);
        // The viewer stops and plays it again from the start.
        manager.StopAccompaniment(false);
        // Unlike a resume after a pause, a play after a stop begins at 0; each listen adds one to
        // the count.
        manager.PlayAccompaniment(true);
        EXPECT_NEAR(Source().time(), 0, kTolerance);
    }
    // With two listens counted, the next set with this narration offers the play button instead of
    // starting it; an explicit play still works.
    manager.PauseAccompaniment(manager.autoPlay);
    manager.OnNewVideoSetLoaded(url);
    EXPECT_FALSE(manager.isPlaying);
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_TRUE(playButton_->activeSelf());
    EXPECT_FALSE(stopButton_->activeSelf());

    manager.PlayAccompaniment(true);
    EXPECT_EQ(manager.PlaybackStatus(), Status::Playing);
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_EQ(store_.RequestCount("/audio/long.wav"), 1u);
}

TEST_F(AccompanimentTest, TheListenedCounterStopsAt255) {
    auto& manager = Build();
    const std::string url = InCache("short.wav", 0.5);
    manager.OnNewVideoSetLoaded(url);
    ASSERT_TRUE(RunUntilPlaying());
    // 300 listens would wrap a byte to 44; the count must stay at 255 instead.
    for (int listen = 0; listen < 300; ++listen) {
        Frames(4);  // a tenth of 0.5 s is 3.2 frames
        manager.StopAccompaniment(false);
        manager.PlayAccompaniment(true);
    }
    EXPECT_EQ(manager.ListenedCount(url), 255);
    LogCapture log;
    EXPECT_EQ(manager.ListenedCount(""), 0);
    EXPECT_TRUE(log.Contains("Something is not right, increaseListenedCounter has been called with url being empty"));
}

TEST_F(AccompanimentTest, MuteWhilePlayingPausesAndUnmuteResumesOneSecondBack) {
    auto& manager = Build();
    const std::string url = InCache("mute.wav", 20);
    manager.OnNewVideoSetLoaded(url);
    ASSERT_TRUE(RunUntilPlaying());
    // 192 frames put the narration at about 3.016 s, so the unmute must bring it back to about
    // 2.016.
    Frames(192);
    const double mutedAt = Source().time();
    manager.MuteAccompaniment(true);
    EXPECT_EQ(manager.PlaybackStatus(), Status::Paused);
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_FALSE(manager.autoPlay);
    // A set change while muted keeps it paused where it was.
    manager.PauseAccompaniment(manager.autoPlay);
    manager.OnNewVideoSetLoaded(url);
    Frames(64);
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_NEAR(Source().time(), mutedAt, kTolerance);
    // Proves the narration had really played, far enough that one second back is not cut off at 0.
    EXPECT_GT(mutedAt, 3.0 - kTolerance);

    manager.MuteAccompaniment(false);
    EXPECT_TRUE(manager.autoPlay);
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_NEAR(Source().time(), mutedAt - 1, kTolerance);
}

TEST_F(AccompanimentTest, UnmuteLeavesANarrationPausedWhenAutoPlayWasOffBeforeTheMute) {
    auto& manager = Build();
    const std::string url = InCache("off.wav", 20);
    manager.OnNewVideoSetLoaded(url);
    ASSERT_TRUE(RunUntilPlaying());
    // Turns autoPlay off, and the mute must remember that: the unmute restores the earlier value
    // rather than switching it on.
    manager.PauseAccompaniment(false);
    manager.MuteAccompaniment(true);
    manager.MuteAccompaniment(false);
    Frames(10);
    EXPECT_FALSE(manager.autoPlay);
    EXPECT_FALSE(Source().isPlaying());
    // An unmute without a mute changes nothing.
    manager.autoPlay = true;
    // A value remembered from the finished mute (off) must not be applied a second time.
    manager.MuteAccompaniment(false);
    EXPECT_TRUE(manager.autoPlay);
}

// What a viewer or the video controller may do while a narration has not started yet.
struct Interruption {
    const char* name;  // also names the narration file
    std::function<void(AccompanimentManager&)> act;
};

const std::vector<Interruption>& Interruptions() {
    // Built once and shared by both interruption tests; each act runs on a freshly built manager.
    static const std::vector<Interruption> all = {
        {"pause", [](AccompanimentManager& m) { m.PauseAccompaniment(true); }},
        {"stop", [](AccompanimentManager& m) { m.StopAccompaniment(false); }},
        {"mute", [](AccompanimentManager& m) { m.MuteAccompaniment(true); }},
        {"set-change-to-a-set-without-narration",
         [](AccompanimentManager& m) {
             m.PauseAccompaniment(m.autoPlay);
             m.OnNewVideoSetLoaded("");
         }},
    };
    return all;
}

TEST_F(AccompanimentTest, ANarrationWaitingForItsDelayNeverStartsAfterAnInterruption) {
    for (const Interruption& interruption : Interruptions()) {
        SCOPED_TRACE(interruption.name);
        NewEngine();
        auto& manager = Build();
        // One second is 64 frames: the interruption comes halfway, and the 256 frames after it run
        // well past the moment the narration was due. The file is cached, so only the delay holds
        // it back.
        manager.autoplayedAccompanimentDelay = 1;
        const std::string url = InCache(std::string("delay-") + interruption.name + ".wav", 5);
        manager.OnNewVideoSetLoaded(url);
        Frames(32);
        interruption.act(manager);
        Frames(256);
        EXPECT_NE(manager.PlaybackStatus(), Status::Playing);
        EXPECT_FALSE(Source().isPlaying());
        EXPECT_FALSE(manager.isPlaying);
    }
}

TEST_F(AccompanimentTest, ANarrationStillDownloadingNeverStartsAfterAnInterruption) {
    for (const Interruption& interruption : Interruptions()) {
        SCOPED_TRACE(interruption.name);
        NewEngine();
        auto& manager = Build();
        const std::string name = std::string("slow-") + interruption.name + ".wav";
        const std::string url = OnStore(name, 5);
        store_.HoldResponses();
        manager.OnNewVideoSetLoaded(url);
        // Waits until the request has reached the store, so the interruption meets a download
        // under way.
        ASSERT_TRUE(RunUntil([&] { return store_.RequestCount("/audio/" + name) > 0; }));
        interruption.act(manager);
        store_.ReleaseResponses();
        // The download still finishes and fills the cache; the frames after it give a late clip
        // the chance to start, and it must not even reach the source.
        ASSERT_TRUE(RunUntil([&] { return Cache::CacheUtils::IsFileFromUrlCached(url); }));
        Frames(64);
        EXPECT_NE(manager.PlaybackStatus(), Status::Playing);
        EXPECT_FALSE(Source().isPlaying());
        EXPECT_FALSE(Source().clip);
    }
}

TEST_F(AccompanimentTest, ALateNarrationNeverPlaysOverTheNextSetsOwn) {
    auto& manager = Build();
    const std::string first = OnStore("first.wav", 5);
    const std::string second = InCache("second.wav", 5);
    store_.HoldResponses();
    manager.OnNewVideoSetLoaded(first);
    ASSERT_TRUE(RunUntil([&] { return store_.RequestCount("/audio/first.wav") > 0; }));
    manager.PauseAccompaniment(manager.autoPlay);
    manager.OnNewVideoSetLoaded(second);
    // The second narration comes from the cache and so overtakes the first, whose response is
    // still held.
    ASSERT_TRUE(RunUntilPlaying());
    store_.ReleaseResponses();
    ASSERT_TRUE(RunUntil([&] { return Cache::CacheUtils::IsFileFromUrlCached(first); }));
    Frames(64);
    ASSERT_TRUE(Source().clip);
    EXPECT_EQ(Source().clip->name, "second");
    EXPECT_TRUE(Source().isPlaying());
}

TEST_F(AccompanimentTest, WithoutAssetSourcesTheFileLoaderLoadsTheNarration) {
    for (bool withAssetSources : {false, true}) {
        SCOPED_TRACE(withAssetSources);
        NewEngine();
        auto& manager = Build(withAssetSources);
        const std::string url = InCache(withAssetSources ? "with.wav" : "without.wav", 2);
        LogCapture log;
        manager.OnNewVideoSetLoaded(url);
        ASSERT_TRUE(RunUntilPlaying());
        // The miss is logged just when there are asset sources to ask; either way the file loader
        // brings the clip.
        EXPECT_EQ(log.Contains(Level::Error, "could not load audio clip :( newMethods"), withAssetSources);
        EXPECT_TRUE(log.Contains("Accompaniment is cached: " + Cache::CacheUtils::OnlineUrlToCachePath(url, true)));
        EXPECT_TRUE(Source().isPlaying());
    }
}

// Only Android has expansion bundles; elsewhere each lookup misses, which is said once.
TEST_F(AccompanimentTest, TheBundleMissIsAnErrorAtEverySetOnlyWhereBundlesExist) {
    // Errors expected over two sets with different narrations: one in all on Linux, one per set on
    // Android.
    const struct {
        IO::PlatformKind platform;
        size_t errors;
    } cases[] = {{IO::PlatformKind::Linux, 1}, {IO::PlatformKind::Android, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        // Set before the engine and the manager are built, so their start-up already sees it.
        IO::Application::SetPlatform(c.platform);
        NewEngine();
        auto& manager = Build(true);
        LogCapture log;
        for (const char* name : {"first.wav", "second.wav"}) {
            manager.OnNewVideoSetLoaded(InCache(name, 2));
            ASSERT_TRUE(RunUntilPlaying());
        }
        EXPECT_EQ(log.Count("could not load audio clip :( newMethods"), c.errors);
    }
    IO::Application::SetPlatform(IO::PlatformKind::Linux);
}

TEST_F(AccompanimentTest, ANarrationThatCannotBeLoadedEndsInALoadingError) {
    auto& manager = Build();
    store_.SetFault(Testing::ContentStore::Fault::NotFound);
    LogCapture log;
    manager.OnNewVideoSetLoaded(store_.Url("/audio/none.wav"));
    ASSERT_TRUE(RunUntil([&] { return manager.PlaybackStatus() == Status::LoadingError && log.Contains(Level::Error, "could not load audio clip :("); }));
    EXPECT_FALSE(Source().isPlaying());
    // The next play tries again.
    store_.SetFault(Testing::ContentStore::Fault::None);
    // The manager still holds the failed URL, so once the file exists a play is enough, without
    // loading the set again.
    OnStore("none.wav", 1);
    manager.PlayAccompaniment(true);
    ASSERT_TRUE(RunUntilPlaying());
}

TEST_F(AccompanimentTest, ASetWithoutNarrationHidesBothButtons) {
    auto& manager = Build();
    const std::string url = InCache("n.wav", 2);
    manager.OnNewVideoSetLoaded(url);
    ASSERT_TRUE(RunUntilPlaying());
    manager.PauseAccompaniment(manager.autoPlay);
    LogCapture log;
    manager.OnNewVideoSetLoaded("");
    EXPECT_EQ(detected_, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log.Contains("No accompaniment for this audio"));
    EXPECT_EQ(manager.PlaybackStatus(), Status::NoAccompaniment);
    EXPECT_FALSE(playButton_->activeSelf());
    EXPECT_FALSE(stopButton_->activeSelf());
    // A play without a narration is refused.
    manager.PlayAccompaniment(true);
    EXPECT_FALSE(manager.isPlaying);
}

TEST_F(AccompanimentTest, AThrowingListenerDoesNotStopTheNarration) {
    auto& manager = Build();
    // Added after the fixture's own listener; its exception is logged and must not keep
    // OnNewVideoSetLoaded from starting the load.
    manager.accompanimentDetected.Add([](bool) { throw std::runtime_error("listener failed"); });
    const std::string url = InCache("t.wav", 2);
    LogCapture log;
    manager.OnNewVideoSetLoaded(url);
    EXPECT_TRUE(log.Contains(Level::Error, "listener failed"));
    EXPECT_EQ(detected_, std::vector<bool>{true});
    ASSERT_TRUE(RunUntilPlaying());
}

}  // namespace
}  // namespace Lumo::Player
