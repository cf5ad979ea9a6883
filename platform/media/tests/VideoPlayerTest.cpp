/*
 * Runs the video player against a headless media backend and a virtual clock, so preparing,
 * playing and ending happen on countable frames. HeadlessMedia holds a profile per URL (prepare
 * time, length, size, frame rate or error), which a test registers before the player asks for that
 * URL. The player then goes from a request through prepared and started to its loop points or an
 * error, and Seen records these notifications with their frames. A second fixture at the end
 * leaves playback aside and checks how loud each audio track is under the different output modes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Media {
namespace {

using Headless::HeadlessMedia;
using Headless::HeadlessVideoProfile;

// Exact in binary, so a length in seconds converts to frames without rounding: 0.25 s is 16
// frames, 1 s is 64.
constexpr double kStep = 1.0 / 64.0;
const std::string kUrl = "http://store.test/videos/tour.mp4";

// What the player announced, with the frame of each notification.
struct Seen {
    std::vector<std::int64_t> prepared, started, loops;
    std::vector<std::string> errors;
    // Holds all four kinds in the order they arrived, which the separate lists cannot show.
    std::vector<std::string> order;

    // The listeners capture this, so a Seen must stay at its address and outlive the notifications
    // of the player it watches. Call it before the request under test, or early notifications are
    // missed.
    void Watch(VideoPlayer& player) {
        player.prepareCompleted.Add([this] {
            prepared.push_back(Time().frameCount);
            order.push_back("prepared");
        });
        player.started.Add([this] {
            started.push_back(Time().frameCount);
            order.push_back("started");
        });
        player.loopPointReached.Add([this] {
            loops.push_back(Time().frameCount);
            order.push_back("loop");
        });
        player.errorReceived.Add([this](std::string message) {
            errors.push_back(message);
            order.push_back("error");
        });
    }
};

class VideoPlayerTest : public ::testing::Test {
protected:
    // The backend's profiles are reached through static calls and shared between tests, so they
    // are cleared on both sides: a test neither inherits a profile nor leaves one behind.
    VideoPlayerTest() { HeadlessMedia::Reset(); }
    ~VideoPlayerTest() override { HeadlessMedia::Reset(); }

    // Plays kUrl, prepared in the first frame, and returns the frame playback started in.
    std::int64_t PlayPrepared(HeadlessVideoProfile profile) {
        // Replaces whatever prepare time the caller's profile has, so that the single frame below
        // both prepares and starts the video.
        profile.prepareSeconds = 0;
        HeadlessMedia::SetVideo(kUrl, profile);
        player.url = kUrl;
        player.Play();
        engine.Frame();
        EXPECT_TRUE(player.isPlaying());
        return engine.time().frameCount;
    }

    // Must stay above player, which is created from it during member initialization.
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    VideoPlayer& player = engine.CreateObject("video").AddComponent<VideoPlayer>();
    Seen seen;
};

// One timing case: a request for a video that takes prepareSeconds, made before the frames or
// inside frame prepareInFrame, on a clock that moves by step. expectedFrame is the one frame that
// may announce it.
struct PrepareCase {
    const char* name;
    double step;
    double prepareSeconds;
    std::int64_t prepareInFrame;  // 0: before the first frame
    std::int64_t expectedFrame;
};

// The expected frame is the prepare time divided by the step, rounded up, counted from the
// request. 0.1 s at 1/64 s is 6.4 steps, so frame 7; 0.25 s at 0.125 s asked in frame 2 is two
// steps, so frame 4. A request made inside a frame is not answered in that frame even if it is
// instant: asked in frame 3, it is ready in frame 4.
TEST(VideoPlayerPrepareTest, PreparedOnceInTheFirstFrameAtOrAfterThePrepareTime) {
    const PrepareCase cases[] = {
        {"exact boundary", 1.0 / 64, 0.125, 0, 8},
        {"between frames", 1.0 / 64, 0.1, 0, 7},
        {"inexact step", 0.1, 0.3, 0, 3},
        {"instant, asked before the frames", 0.25, 0, 0, 1},
        {"instant, asked inside a frame", 1.0 / 64, 0, 3, 4},
        {"asked inside a frame", 0.125, 0.25, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessMedia::Reset();
        HeadlessMedia::SetVideo(kUrl, {.prepareSeconds = c.prepareSeconds});
        Engine engine(std::make_unique<VirtualClock>(c.step));
        auto& player = engine.CreateObject("video").AddComponent<VideoPlayer>();
        player.url = kUrl;
        Seen seen;
        seen.Watch(player);
        // Asking from onBeginFrame asks inside the frame, before any Update runs.
        engine.onBeginFrame.Add([&] {
            // The frame count is already 1 when the first frame raises onBeginFrame, so a case
            // with 0 never matches here and is asked below instead.
            if (engine.time().frameCount == c.prepareInFrame)
                player.Prepare();
        });
        if (c.prepareInFrame == 0)
            player.Prepare();

        // Runs the frames before the expected one singly, so that preparing too early fails with
        // its frame number.
        for (std::int64_t frame = 1; frame < c.expectedFrame; ++frame) {
            engine.Frame();
            EXPECT_FALSE(player.isPrepared()) << "frame " << frame;
        }
        // Covers the expected frame and 39 more, so a repeated notification would show up as a
        // second entry.
        engine.RunFrames(40);
        EXPECT_EQ(seen.prepared, std::vector<std::int64_t>{c.expectedFrame});
        EXPECT_TRUE(player.isPrepared());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_TRUE(seen.started.empty());
        EXPECT_TRUE(seen.errors.empty());
    }
    // This test has no fixture to clear the shared profiles after it.
    HeadlessMedia::Reset();
}

TEST_F(VideoPlayerTest, PlayBeforePreparedStartsAsSoonAsTheFirstFrameIsReady) {
    HeadlessMedia::SetVideo(kUrl, {.prepareSeconds = 0.25});
    seen.Watch(player);
    player.url = kUrl;
    player.Play();
    EXPECT_FALSE(player.isPlaying());
    // 0.25 s is 16 frames, so after 15 the video must still be waiting; the next frame brings both
    // notifications, prepared first.
    engine.RunFrames(15);
    EXPECT_FALSE(player.isPlaying());
    engine.Frame();
    EXPECT_EQ(seen.order, (std::vector<std::string>{"prepared", "started"}));
    EXPECT_EQ(seen.started, std::vector<std::int64_t>{16});
    EXPECT_TRUE(player.isPlaying());
    // The starting frame shows the beginning of the video; time moves from the following frame on.
    EXPECT_DOUBLE_EQ(player.time(), 0);
    engine.RunFrames(32);
    EXPECT_DOUBLE_EQ(player.time(), 0.5);
}

TEST_F(VideoPlayerTest, AnErrorProfileReportsTheErrorInsteadOfPreparing) {
    HeadlessMedia::SetVideo(kUrl, {.prepareSeconds = 0.1, .error = "codec not supported"});
    seen.Watch(player);
    player.url = kUrl;
    player.Play();
    engine.RunFor(1);
    EXPECT_EQ(seen.errors, std::vector<std::string>{"codec not supported"});
    // Every notification also goes into order, so equal sizes mean that nothing but the error was
    // announced.
    EXPECT_EQ(seen.errors.size(), seen.order.size());
    EXPECT_FALSE(player.isPrepared());
    EXPECT_FALSE(player.isPlaying());

    // The failed source is given up: asking again tries again.
    player.Prepare();
    engine.RunFor(1);
    EXPECT_EQ(seen.errors.size(), 2u);
}

TEST_F(VideoPlayerTest, LocalSourcesMustExist) {
    Testing::TempDir dir;
    const std::string present = dir.Write("videos/tour.mp4", "not really a video");
    const std::string spaced = dir.Write("videos/my tour.mp4", "not really a video");
    const std::string missing = dir.Str() + "/videos/gone.mp4";
    struct Case {
        std::string location;
        std::string expectedError;  // empty: plays
    };
    const Case cases[] = {
        {present, ""},
        {missing, "Video file not found: " + missing},
        {"file://" + present, ""},
        {"file:///" + present, ""},
        {"file://" + dir.Str() + "/videos/my%20tour.mp4", ""},
        {"file://" + spaced, ""},
        {"file://" + missing, "Video file not found: " + missing},
        {dir.Str() + "/videos", "Video file not found: " + dir.Str() + "/videos"},
        {"https://store.test/unregistered.mp4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Seen result;
        auto& video = engine.CreateObject("video").AddComponent<VideoPlayer>();
        result.Watch(video);
        video.url = c.location;
        video.Prepare();
        engine.RunFor(0.5);
        if (c.expectedError.empty()) {
            EXPECT_TRUE(result.errors.empty());
            EXPECT_EQ(result.prepared.size(), 1u);
        } else {
            EXPECT_EQ(result.errors, std::vector<std::string>{c.expectedError});
            EXPECT_TRUE(result.prepared.empty());
        }
        video.gameObject().Destroy();
        // Frees the player while result, which its listeners point to, is still in scope.
        engine.Frame();
    }
}

TEST_F(VideoPlayerTest, MissingSourcesAreReportedFromUpdate) {
    struct Case {
        const char* name;
        VideoSource source;
        std::string url;
        bool withClip;
        std::string expectedError;
    };
    // The second case has a URL as well, which must not help: source alone decides which of the
    // two is used.
    const Case cases[] = {
        {"empty url", VideoSource::Url, "", false, "No video to play: the URL is empty"},
        {"no clip", VideoSource::VideoClip, kUrl, false, "No video to play: the video clip is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seen result;
        auto& video = engine.CreateObject("video").AddComponent<VideoPlayer>();
        result.Watch(video);
        video.source = c.source;
        video.url = c.url;
        video.Play();
        // Play only records the request; the error has to wait for the frame, so a listener added
        // right after Play would still hear it.
        EXPECT_TRUE(result.errors.empty()) << "raised before Update";
        engine.Frame();
        EXPECT_EQ(result.errors, std::vector<std::string>{c.expectedError});
        EXPECT_FALSE(video.isPlaying());
        video.gameObject().Destroy();
        engine.Frame();
    }
}

TEST_F(VideoPlayerTest, EndWithoutLoopingIsReportedOnceAndPlaybackStops) {
    seen.Watch(player);
    const std::int64_t startFrame = PlayPrepared({.length = 1});
    // Runs two seconds past the end, long enough for a second notification to appear if the end
    // were reported again.
    engine.RunFor(3);
    // Playing for 1 s from the start frame takes 64 frames.
    EXPECT_EQ(seen.loops, std::vector<std::int64_t>{startFrame + 64});
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isPaused());
    EXPECT_TRUE(player.isPrepared());
    EXPECT_DOUBLE_EQ(player.time(), 1);

    // Playing again after the end starts over.
    player.Play();
    engine.RunFrames(16);
    EXPECT_DOUBLE_EQ(player.time(), 0.25);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(VideoPlayerTest, LoopingRaisesTheLoopPointEveryTimeAndKeepsPlaying) {
    seen.Watch(player);
    player.isLooping = true;
    const std::int64_t startFrame = PlayPrepared({.length = 0.5});
    // Four rounds of 32 frames, then 8 frames into the fifth, which is where the time below comes
    // from.
    engine.RunFrames(128 + 8);
    EXPECT_EQ(seen.loops, (std::vector<std::int64_t>{startFrame + 32, startFrame + 64, startFrame + 96,
                                                     startFrame + 128}));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 8 * kStep);

    // Switching looping off lets the video end at its next end.
    player.isLooping = false;
    // Goes from frame 136 to frame 200 after the start. The end at 160 is reported as the fifth,
    // while a video still looping would add a sixth at 192.
    engine.RunFor(1);
    EXPECT_EQ(seen.loops.size(), 5u);
    EXPECT_EQ(seen.loops.back(), startFrame + 160);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayerTest, PauseKeepsTheTimeAndPlayResumesFromIt) {
    seen.Watch(player);
    PlayPrepared({.length = 10});
    engine.RunFrames(32);
    EXPECT_DOUBLE_EQ(player.time(), 0.5);

    player.Pause();
    EXPECT_TRUE(player.isPaused());
    EXPECT_FALSE(player.isPlaying());
    engine.RunFrames(64);
    EXPECT_DOUBLE_EQ(player.time(), 0.5);

    player.Play();
    EXPECT_FALSE(player.isPaused());
    engine.RunFrames(16);
    EXPECT_DOUBLE_EQ(player.time(), 0.75);
    // Resuming raises started again, so the count is one for the first start and one for the
    // resume.
    EXPECT_EQ(seen.started.size(), 2u);
}

TEST_F(VideoPlayerTest, StepForwardAdvancesOneFrameOnlyWhilePaused) {
    PlayPrepared({.length = 10, .frameRate = 32});
    // At 32 pictures a second each picture lasts two engine frames, so 16 engine frames reach
    // picture 8 at 0.25 s.
    engine.RunFrames(16);
    EXPECT_EQ(player.frame(), 8u);

    // While playing, stepping changes nothing.
    player.StepForward();
    EXPECT_DOUBLE_EQ(player.time(), 0.25);

    player.Pause();
    player.StepForward();
    EXPECT_EQ(player.frame(), 9u);
    EXPECT_DOUBLE_EQ(player.time(), 9.0 / 32);
    player.StepForward();
    // The ten engine frames would be five more pictures if the video were playing; paused, only
    // the two steps count, 8 to 10.
    engine.RunFrames(10);
    EXPECT_EQ(player.frame(), 10u);
    EXPECT_TRUE(player.isPaused());
}

TEST_F(VideoPlayerTest, StopResetsTimeAndForgetsThePreparedVideo) {
    seen.Watch(player);
    PlayPrepared({.length = 10});
    engine.RunFrames(32);
    player.Stop();
    EXPECT_DOUBLE_EQ(player.time(), 0);
    EXPECT_EQ(player.frame(), 0u);
    EXPECT_FALSE(player.isPrepared());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isPaused());
    engine.RunFor(1);
    EXPECT_DOUBLE_EQ(player.time(), 0);
    // Stop drops the prepared video and does not fetch it again by itself; that takes a new
    // request.
    EXPECT_EQ(seen.prepared.size(), 1u);
}

TEST_F(VideoPlayerTest, StopWhilePreparingDropsThePendingNotifications) {
    HeadlessMedia::SetVideo(kUrl, {.prepareSeconds = 0.25});
    seen.Watch(player);
    player.url = kUrl;
    player.Play();
    // Half of the 16 frames preparing takes, so the request is still open when Stop cancels it.
    engine.RunFrames(8);
    player.Stop();
    engine.RunFor(1);
    EXPECT_TRUE(seen.order.empty());

    // A new request prepares afresh, timed from the new request.
    const std::int64_t askedAt = engine.time().frameCount;
    player.Play();
    engine.RunFor(1);
    // The full 16 frames again: the 8 frames spent before Stop are not credited to the new
    // request.
    EXPECT_EQ(seen.prepared, std::vector<std::int64_t>{askedAt + 16});
    EXPECT_EQ(seen.started, std::vector<std::int64_t>{askedAt + 16});
}

TEST_F(VideoPlayerTest, PauseWhilePreparingHoldsTheFirstFrameInsteadOfPlaying) {
    HeadlessMedia::SetVideo(kUrl, {.prepareSeconds = 0.125});
    seen.Watch(player);
    player.url = kUrl;
    player.Play();
    engine.RunFrames(2);
    // Comes 2 frames into the 8 that preparing takes. It cancels the wish to play but not the
    // preparation, so the video ends up prepared and paused at 0.
    player.Pause();
    engine.RunFor(1);
    EXPECT_EQ(seen.order, std::vector<std::string>{"prepared"});
    EXPECT_TRUE(player.isPrepared());
    EXPECT_TRUE(player.isPaused());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 0);
}

TEST_F(VideoPlayerTest, AListenerThatStopsThePlayerHearsNothingMoreOfThatVideo) {
    // Three loop points fall into every frame of this very short video.
    player.isLooping = true;
    seen.Watch(player);
    player.loopPointReached.Add([this] { player.Stop(); });
    // A frame of 0.015625 s holds 0.005 s three times. The first loop point stops the player, and
    // the other two of that frame must then be dropped.
    PlayPrepared({.length = 0.005});
    engine.RunFrames(4);
    EXPECT_EQ(seen.loops.size(), 1u);
    EXPECT_FALSE(player.isPrepared());
}

TEST_F(VideoPlayerTest, ANewUrlIsLoadedByTheNextPlay) {
    const std::string other = "http://store.test/videos/other.mp4";
    HeadlessMedia::SetVideo(other, {.prepareSeconds = 0.125, .length = 4});
    seen.Watch(player);
    PlayPrepared({.length = 10});
    engine.RunFrames(16);

    player.url = other;
    player.Play();
    // Play alone already lets go of the old video, before any frame runs and before the new one is
    // ready.
    EXPECT_FALSE(player.isPrepared());
    EXPECT_FALSE(player.isPlaying());
    // 32 frames, of which the other video needs 8 to prepare, so it is well into playing when
    // checked.
    engine.RunFor(0.5);
    EXPECT_EQ(HeadlessMedia::OpenedVideos(), (std::vector<std::string>{kUrl, other}));
    EXPECT_EQ(seen.prepared.size(), 2u);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.length(), 4);
}

TEST_F(VideoPlayerTest, APackedClipPlaysWithItsOwnLength) {
    seen.Watch(player);
    player.source = VideoSource::VideoClip;
    player.clip = std::make_shared<VideoClip>(VideoClip{"intro", "", 0.5});
    // The length is known from the clip itself, before anything is prepared.
    EXPECT_DOUBLE_EQ(player.length(), 0.5);
    player.Play();
    // Twice the clip's length, so it prepares, plays and reaches its end once; time then rests at
    // 0.5 s.
    engine.RunFor(1);
    EXPECT_EQ(seen.prepared.size(), 1u);
    EXPECT_EQ(seen.loops.size(), 1u);
    EXPECT_TRUE(seen.errors.empty());
    EXPECT_DOUBLE_EQ(player.time(), 0.5);
}

TEST_F(VideoPlayerTest, TheTargetTextureIsMadeAgainAfterItIsReleased) {
    player.targetTexture = std::make_shared<Texture>();
    PlayPrepared({.length = 10, .width = 8, .height = 4});
    EXPECT_EQ(player.targetTexture->width, 8);
    EXPECT_EQ(player.targetTexture->height, 4);
    // Width times height times four bytes for each pixel, 128 in all. ASSERT stops the test here,
    // since comparing pictures means nothing if the size is wrong.
    ASSERT_EQ(player.targetTexture->rgba.size(), 8u * 4 * 4);
    // A copy rather than a reference, because releasing the texture empties the original.
    const auto firstPicture = player.targetTexture->rgba;

    player.ReleaseTargetTexture();
    EXPECT_TRUE(player.targetTexture->rgba.empty());
    engine.RunFrames(4);
    ASSERT_EQ(player.targetTexture->rgba.size(), 8u * 4 * 4);
    EXPECT_NE(player.targetTexture->rgba, firstPicture) << "the picture follows playback";

    // Nothing is drawn once the video is stopped.
    player.Stop();
    player.ReleaseTargetTexture();
    // Two frames in which a playing video would fill the texture again, as it did above.
    engine.RunFrames(2);
    EXPECT_TRUE(player.targetTexture->rgba.empty());
}

}  // namespace
}  // namespace Lumo::Media

namespace Lumo::Media {
namespace {

// The video's sound routed to audio sources: each mode, a disabled track, a source that is
// switched off, changes its volume or goes away.
class VideoAudioRoutingTest : public ::testing::Test {
protected:
    VideoAudioRoutingTest() { HeadlessMedia::Reset(); }
    ~VideoAudioRoutingTest() override { HeadlessMedia::Reset(); }

    // Makes the source a child of the player's object, with the volume that routing is expected to
    // pick up.
    AudioSource& MakeSource(const char* name, float volume) {
        auto& source = engine.CreateObject(name, &player.gameObject()).AddComponent<AudioSource>();
        source.volume = volume;
        return source;
    }

    Engine engine{std::make_unique<VirtualClock>(kStep)};
    VideoPlayer& player = engine.CreateObject("video").AddComponent<VideoPlayer>();
};

TEST_F(VideoAudioRoutingTest, EachModeDecidesWhatATrackIsHeardAt) {
    AudioSource& track0 = MakeSource("audioSource 0", 0.4f);
    player.SetDirectAudioVolume(0, 0.7f);
    // Both volumes are set before any mode is chosen and stay set throughout, so the changes below
    // come from the mode alone: 0.7 is the direct volume, 0.4 the source's.
    player.SetTargetAudioSource(0, &track0);

    player.audioOutputMode = VideoAudioOutputMode::Direct;
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.7f);
    player.audioOutputMode = VideoAudioOutputMode::AudioSource;
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.4f);
    // A track without a source of its own is not heard through sources.
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(1), 0.0f);
    player.audioOutputMode = VideoAudioOutputMode::None;
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.0f);

    player.audioOutputMode = VideoAudioOutputMode::AudioSource;
    // Disabling mutes the track but keeps its routing, which is why 0.4 returns when it is enabled
    // again.
    player.EnableAudioTrack(0, false);
    EXPECT_FALSE(player.IsAudioTrackEnabled(0));
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.0f);
    player.EnableAudioTrack(0, true);
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.4f);
}

TEST_F(VideoAudioRoutingTest, ARoutedSourceThatIsSwitchedOffOrDestroyedSilencesItsTrack) {
    AudioSource& track0 = MakeSource("audioSource 0", 0.5f);
    AudioSource& track1 = MakeSource("audioSource 1", 0.25f);
    player.audioOutputMode = VideoAudioOutputMode::AudioSource;
    player.SetTargetAudioSource(0, &track0);
    player.SetTargetAudioSource(1, &track1);
    engine.Frame();

    track0.volume = 0.9f;
    // No frame runs after the change, so the volume is read from the source at the time of asking,
    // not stored when the source was routed.
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.9f);
    track0.SetEnabled(false);
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.0f);
    track0.SetEnabled(true);

    track1.gameObject().Destroy();
    // Destroy only marks the object; this frame frees it. The player must then see no source for
    // track 1, and the reference track1 may not be used any more.
    engine.Frame();
    EXPECT_EQ(player.GetTargetAudioSource(1), nullptr);
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(1), 0.0f);
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.9f);

    // Passing null removes the routing, so the track falls silent although its source still exists
    // and is enabled.
    player.SetTargetAudioSource(0, nullptr);
    EXPECT_FLOAT_EQ(player.EffectiveAudioTrackVolume(0), 0.0f);
}

}  // namespace
}  // namespace Lumo::Media
