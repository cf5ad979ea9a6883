// A video player on libmpv whose sound goes through an audio source: libmpv plays the file's
// track at the routed source's volume, and not at all once the source is switched off or the
// sound is turned off.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/backends/mpv/MpvVideoBackend.h"
#include "platform/backends/mpv/tests/MpvTestMedia.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"

namespace Lumo::Mpv::Testing {
namespace {

// Gives each test an engine whose video player is driven by a libmpv backend. The factory set in
// SetUp hands ownership of that backend away and keeps only the raw pointer mpv, which stays null
// until the factory has run and is not valid once the backend's owner is gone.
class MpvAudioRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        media = SharedTestMedia();
        if (!media)
            GTEST_SKIP() << "ffmpeg is needed to make the test videos";
        // The lambda captures the fixture, so TearDown has to take the factory out again before
        // the fixture is destroyed.
        Media::MediaBackends::SetVideoFactory([this] {
            auto backend = std::make_unique<MpvVideoBackend>();
            mpv = backend.get();
            return backend;
        });
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
    }
    // Runs after a skipped SetUp as well; engine is still null then and the reset does nothing.
    void TearDown() override {
        engine.reset();
        Media::MediaBackends::SetVideoFactory({});
    }

    // Frames on the virtual clock while libmpv works in real time.
    bool RunUntilReal(const std::function<bool()>& done, double maxSeconds = 15) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            // A frame runs before done is asked, and the short wait on libmpv keeps the loop from
            // spinning.
            engine->Frame();
            if (done())
                return true;
            mpv->WaitForActivity(0.002);
        }
        return false;
    }

    const TestMedia* media = nullptr;
    MpvVideoBackend* mpv = nullptr;
    std::unique_ptr<Engine> engine;
};

TEST_F(MpvAudioRoutingTest, TheFilesSoundFollowsTheRoutedSource) {
    SceneObject& object = engine->CreateObject("Trailer");
    auto& player = object.AddComponent<Media::VideoPlayer>();
    auto& source = engine->CreateObject("audioSource 0", &object).AddComponent<Media::AudioSource>();
    source.volume = 0.25f;
    player.audioOutputMode = Media::VideoAudioOutputMode::AudioSource;
    player.EnableAudioTrack(0, true);
    player.SetTargetAudioSource(0, &source);
    player.url = media->clipAudio;
    bool prepared = false;
    player.prepareCompleted.Add([&] { prepared = true; });
    player.Prepare();
    ASSERT_TRUE(RunUntilReal([&] { return prepared; }));
    EXPECT_NEAR(mpv->AudioVolume(), 0.25f, 1e-4);

    source.volume = 0.6f;
    // One frame has to carry the change through: there is no waiting here, so a volume applied
    // later would fail.
    engine->Frame();
    EXPECT_NEAR(mpv->AudioVolume(), 0.6f, 1e-4);

    source.SetEnabled(false);
    engine->Frame();
    EXPECT_NEAR(mpv->AudioVolume(), 0.0f, 1e-4);
    // Switching back on must restore 0.6, the last volume set, not the 0.25 from the start.
    source.SetEnabled(true);
    engine->Frame();
    EXPECT_NEAR(mpv->AudioVolume(), 0.6f, 1e-4);

    // The source is enabled and at 0.6 again, so the silence below can only come from the output
    // mode.
    player.audioOutputMode = Media::VideoAudioOutputMode::None;
    engine->Frame();
    EXPECT_NEAR(mpv->AudioVolume(), 0.0f, 1e-4);
}

}  // namespace
}  // namespace Lumo::Mpv::Testing
