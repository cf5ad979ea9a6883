/*
 * Plays short named clips through the music players and the sound effects on a virtual clock of
 * 1/64 second per frame, so 64 frames are one clip of length 1. Objects are built inactive, filled
 * in and then activated, because the players set themselves up on activation. The tests then run
 * frames or call the player and read back from the object's audio source which clip is playing.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"
#include "player/MusicPlayer.h"
#include "player/SFX.h"

namespace Lumo::Testing {
namespace {

std::shared_ptr<Media::AudioClip> Clip(const std::string& name, double length) {
    auto clip = std::make_shared<Media::AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

class AudioPlayersTest : public ::testing::Test {
protected:
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
    std::vector<std::shared_ptr<Media::AudioClip>> clips{Clip("a", 1), Clip("b", 1), Clip("c", 1)};

    // A music object filled in before it wakes, as a saved scene would be.
    template <class Player>
    Player& MakePlayer(const std::function<void(Player&)>& fill) {
        SceneObject& object = engine.CreateObject("Music");
        object.SetActive(false);
        object.AddComponent<Media::AudioSource>();
        Player& player = object.AddComponent<Player>();
        fill(player);
        object.SetActive(true);
        return player;
    }
    // Gives the name of the clip playing on the object's source, or "-" when it is stopped or has
    // no clip, so silence can be compared like a clip name.
    std::string Playing(SceneObject& object) {
        auto* source = object.GetComponent<Media::AudioSource>();
        return source->isPlaying() && source->clip ? source->clip->name : "-";
    }
};

TEST_F(AudioPlayersTest, MusicPlaysItsClipsInOrderAndStartsOver) {
    auto& music = MakePlayer<Player::MusicPlayer>([&](auto& p) { p.loopedClips = clips; });
    std::vector<std::string> heard;
    for (int i = 0; i < 64 * 5; ++i) {
        engine.Frame();
        std::string now = Playing(music.gameObject());
        // Only changes are kept: the 64 or so frames of one clip become one entry. A silent frame
        // between two clips would add "-" and fail the comparison.
        if (heard.empty() || heard.back() != now) heard.push_back(now);
    }
    std::vector<std::string> expected{"a", "b", "c", "a", "b"};
    // Stops here if too few clips were heard; otherwise the resize below would pad the list with
    // empty names.
    ASSERT_GE(heard.size(), expected.size());
    heard.resize(expected.size());
    EXPECT_EQ(heard, expected);
}

TEST_F(AudioPlayersTest, UnmuteRestartsFromTheFirstClipOnlyIfMusicPlayedBefore) {
    auto& music = MakePlayer<Player::MusicPlayer>([&](auto& p) { p.loopedClips = clips; });
    // 72 frames are 1.125 seconds: "a" ended at 1 second and "b" is under way, hence index 1.
    engine.RunFrames(64 + 8);
    EXPECT_EQ(music.ClipIndex(), 1);
    music.Mute(true);
    // The second mute finds the music already silent. It must not replace what the first one
    // remembered, or the unmute below would not resume.
    music.Mute(true);
    EXPECT_EQ(Playing(music.gameObject()), "-");
    music.StartPlaying(2);  // ignored while muted
    EXPECT_EQ(Playing(music.gameObject()), "-");
    music.Mute(false);
    // Neither "b", which was cut off by the mute, nor "c", asked for at index 2 while muted.
    EXPECT_EQ(Playing(music.gameObject()), "a");

    music.StopPlaying();
    music.Mute(true);
    music.Mute(false);
    EXPECT_EQ(Playing(music.gameObject()), "-");
}

TEST_F(AudioPlayersTest, OnlyTheFirstMusicPlayerLives) {
    auto& first = MakePlayer<Player::MusicPlayer>([&](auto& p) { p.loopedClips = clips; });
    auto& second = MakePlayer<Player::MusicPlayer>([&](auto& p) { p.loopedClips = clips; });
    // The Ref turns false once its object is destroyed, whereas the plain reference `second` must
    // not be used after the next frame.
    Ref<SceneObject> secondObject(&second.gameObject());
    engine.Frame();
    EXPECT_EQ(Player::MusicPlayer::instance(), &first);
    EXPECT_FALSE(secondObject);
}

TEST_F(AudioPlayersTest, TwoStatePlayerSwitchesListsAndRestarts) {
    auto& music = MakePlayer<Player::BiStateMusicPlayer>([&](auto& p) {
        p.State1loopedClips = clips;
        p.State2loopedClips = {Clip("night", 2)};
    });
    engine.RunFrames(64 + 8);
    EXPECT_EQ(Playing(music.gameObject()), "b");
    music.UpdateState(true);  // already active: nothing changes
    EXPECT_EQ(Playing(music.gameObject()), "b");
    music.UpdateState(false);
    EXPECT_EQ(Playing(music.gameObject()), "night");
    // The index was 1 in the first list, so the switch has to reset it along with the list.
    EXPECT_EQ(music.ClipIndex(), 0);
}

TEST_F(AudioPlayersTest, TwoStatePlayerAddsItsOwnSourceWhenNoneIsThere) {
    SceneObject& object = engine.CreateObject("Music2");
    object.SetActive(false);
    auto& music = object.AddComponent<Player::BiStateMusicPlayer>();
    music.State1loopedClips = clips;
    object.SetActive(true);
    auto* source = object.GetComponent<Media::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(Playing(object), "a");
}

TEST_F(AudioPlayersTest, SoundEffectsMuteKeepsTheVolumeToRestore) {
    SceneObject& object = engine.CreateObject("SFX");
    object.SetActive(false);
    auto& source = object.AddComponent<Media::AudioSource>();
    auto& sfx = object.AddComponent<SFX>();
    sfx.pinGazeAudio = Clip("gaze", 0.5);
    sfx.transitionAudio = Clip("whoosh", 0.5);
    object.SetActive(true);
    // Set after waking, so a volume remembered at that time would not be the one to restore.
    source.volume = 0.6f;

    sfx.PlayGazeOutAudio();  // no clip: nothing plays
    EXPECT_FALSE(source.isPlaying());
    sfx.PlayPinGazeAudio();
    EXPECT_TRUE(source.isPlaying());
    sfx.PlayTransitionAudio();
    sfx.PlayTransitionAudio();
    // Three sounds were started and no frame has run to end them, yet the source counts two
    // one-shots.
    EXPECT_EQ(source.ActiveOneShots(), 2u);

    sfx.Mute(true);
    // By now the volume is 0. Saving it again here would lose the 0.6 expected after the unmute.
    sfx.Mute(true);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.volume, 0.0f);
    sfx.PlayPinGazeAudio();
    EXPECT_FALSE(source.isPlaying());
    sfx.Mute(false);
    EXPECT_FLOAT_EQ(source.volume, 0.6f);
}

}  // namespace
}  // namespace Lumo::Testing
