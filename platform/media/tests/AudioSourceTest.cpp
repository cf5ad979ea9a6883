/*
 * Checks how an audio source's playback moves with engine time, without real sound or real
 * waiting. Each test gives a source a clip, starts it, runs a counted number of frames on a
 * virtual clock and compares the position with that count. The main clip and the one-shots are
 * watched separately: isPlaying() and time() answer for the main clip, ActiveOneShots() for the
 * overlapping extras. Pause, Stop and disabling are then tried against both.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/LogCapture.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"

namespace Lumo::Media {
namespace {

// A power of two, so sums of steps are exact in binary and a clip's end falls on a predictable
// frame: 0.5 s is 32 frames.
constexpr double kStep = 1.0 / 64.0;

std::shared_ptr<AudioClip> Clip(const char* name, double length) {
    return std::make_shared<AudioClip>(AudioClip{.name = name, .length = length});
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Declared before source, whose initializer already uses the engine; members are built in this
    // order.
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    AudioSource& source = engine.CreateObject("speaker").AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, AClipThatDoesNotLoopStopsByItselfAtItsEnd) {
    source.clip = Clip("chime", 0.5);
    source.Play();
    // 31 of the clip's 32 frames, one step short of the end; the single Frame() below crosses it.
    engine.RunFrames(31);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 31 * kStep);
    engine.Frame();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0);

    // Played again, it starts from the beginning.
    source.Play();
    engine.RunFrames(8);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0.125);
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndKeepsPlaying) {
    source.clip = Clip("music", 0.5);
    source.loop = true;
    source.Play();
    // 40 frames are 0.625 s, which wraps once past 0.5 s and leaves 0.125 s.
    engine.RunFrames(40);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0.125);
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndStopRewinds) {
    source.clip = Clip("narration", 2);
    source.Play();
    engine.RunFrames(32);
    source.Pause();
    engine.RunFrames(64);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0.5);

    source.UnPause();
    engine.RunFrames(16);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0.75);

    // Play on a playing source starts it over; SetTime moves it.
    source.Play();
    EXPECT_DOUBLE_EQ(source.time(), 0);
    source.SetTime(1.5);
    // 1.5 s plus 16/64 s is 1.75 s, still inside the 2 s clip.
    engine.RunFrames(16);
    EXPECT_DOUBLE_EQ(source.time(), 1.75);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheMainClip) {
    auto music = Clip("music", 10);
    source.clip = music;
    source.Play();

    source.PlayOneShot(Clip("click", 0.25));
    engine.RunFrames(8);
    // The first click is 8 frames (0.125 s) in here, so it has half its length left when the
    // second one starts.
    source.PlayOneShot(Clip("click", 0.25));
    source.PlayOneShot(Clip("whoosh", 1), 0.5f);
    EXPECT_EQ(source.ActiveOneShots(), 3u);
    EXPECT_EQ(source.clip, music);
    EXPECT_TRUE(source.isPlaying());

    engine.RunFrames(8);  // the first click has run its 0.25 s
    EXPECT_EQ(source.ActiveOneShots(), 2u);
    engine.RunFrames(8);
    EXPECT_EQ(source.ActiveOneShots(), 1u);
    // The whoosh is 0.25 s in, so its last 0.75 s fits into this second, while the 10 s music goes
    // on.
    engine.RunFor(1);
    EXPECT_EQ(source.ActiveOneShots(), 0u);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 24 * kStep + 1);
}

TEST_F(AudioSourceTest, OneShotsDoNotMakeTheSourcePlayingAndStopEndsThem) {
    source.PlayOneShot(Clip("whoosh", 1));
    source.PlayOneShot(Clip("whoosh", 1));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.ActiveOneShots(), 2u);

    source.Pause();
    // Twice the length of the clips, so they would be gone if pausing did not hold one-shots too.
    engine.RunFor(2);
    EXPECT_EQ(source.ActiveOneShots(), 2u) << "paused one-shots wait";
    source.UnPause();
    engine.RunFrames(32);
    EXPECT_EQ(source.ActiveOneShots(), 2u);

    source.Stop();
    EXPECT_EQ(source.ActiveOneShots(), 0u);
}

TEST_F(AudioSourceTest, AssigningAnotherClipEndsTheMainSound) {
    source.clip = Clip("first", 5);
    source.Play();
    engine.RunFrames(4);
    source.clip = Clip("second", 5);
    // No frame runs after the assignment, so the old sound must end as soon as the clip differs.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0);
    source.Play();
    engine.RunFrames(4);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 4 * kStep);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtStartAndADisabledSourceStaysSilent) {
    auto& object = engine.CreateObject("ambience");
    auto& ambience = object.AddComponent<AudioSource>();
    ambience.clip = Clip("wind", 3);
    ambience.playOnAwake = true;
    EXPECT_FALSE(ambience.isPlaying());
    engine.Frame();
    EXPECT_TRUE(ambience.isPlaying());

    ambience.SetEnabled(false);
    EXPECT_FALSE(ambience.isPlaying());
    Log::LogCapture log;
    ambience.Play();
    ambience.PlayOneShot(Clip("gust", 1));
    EXPECT_FALSE(ambience.isPlaying());
    EXPECT_EQ(ambience.ActiveOneShots(), 0u);
    // One message for Play and one for PlayOneShot; neither call leaves anything to be heard
    // later.
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 2u);

    ambience.SetEnabled(true);
    // Neither Play nor a frame comes between, so enabling alone has to bring the sound back.
    EXPECT_TRUE(ambience.isPlaying());
}

}  // namespace
}  // namespace Lumo::Media
