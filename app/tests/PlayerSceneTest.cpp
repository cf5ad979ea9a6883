#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/PlayerScene.h"
#include "platform/core/LogCapture.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/testing/TempDir.h"
#include "player/MusicPlayer.h"

namespace Lumo::Testing {
namespace {

// A mono 16-bit PCM WAV file of `seconds` of silence.
std::string SilentWav(double seconds, int rate = 8000) {
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    out += "RIFF";
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    out.append(dataBytes, '\0');
    return out;
}

TEST(PlayerSceneTest, MusicClipsOfTheSettingsPlayAndAnUnreadableOneIsLeftOut) {
    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    settings.mainControllerState = 3;  // manual: no tour is loaded
    settings.musicClips = {dir.Write("music/first.wav", SilentWav(1)), dir.Str() + "/music/missing.ogg",
                           dir.Write("music/second.wav", SilentWav(1))};
    Engine engine(std::make_unique<VirtualClock>(1.0 / 64.0));
    App::BuildPlayerScene(engine, settings);

    Player::MusicPlayer* music = Player::MusicPlayer::instance();
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->loopedClips.size(), 2u);
    EXPECT_NEAR(music->loopedClips[0]->length, 1.0, 1e-6);
    const std::string prefix = "Audio clip " + dir.Str() + "/music/missing.ogg could not be read: ";
    const auto errors = log.Messages(Log::Level::Error);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
    auto* source = music->GetComponent<Media::AudioSource>();
    engine.Frame();
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, music->loopedClips[0]);
    engine.RunFor(1.1);
    EXPECT_EQ(source->clip, music->loopedClips[1]);
}

}  // namespace
}  // namespace Lumo::Testing
