// What the window tests share: the settings of a small window that plays the tour "Tour" from a
// cache in a temporary folder (never from the network), where that tour and its clips go, one
// X server per suite, taking a frame and reading a pixel of it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "app/PlayerSettings.h"
#include "app/WindowRun.h"
#include "delivery/CacheUtils.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/media/Texture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/backends/sdl_gl/Window.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/media/MediaBackends.h"
#include "platform/testing/TempDir.h"

#ifdef LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#endif

namespace Lumo::Testing {

inline constexpr int kWindowWidth = 640;
inline constexpr int kWindowHeight = 360;

inline App::PlayerSettings WindowTestSettings(const TempDir& dir) {
    App::PlayerSettings settings;
    settings.persistentDataPath = dir.Str() + "/cache";
    settings.configPath = dir.Str() + "/config";
    settings.experiencesOnlineFolder = "http://store.test/experiences/";
    settings.experiencePath = "Tour";
    settings.forceDownloadExperiences = false;
    // Play the clip from the cache rather than from the (unreachable) content store.
    settings.useOnline = false;
    settings.windowWidth = kWindowWidth;
    settings.windowHeight = kWindowHeight;
    settings.windowFrameRate = 60;
    settings.vsync = false;
    return settings;
}

// Videos of the window tests play through libmpv drawing into the window's GL context, with no
// sound device; a build without libmpv keeps the headless video backend.
inline void UseMpvInTheWindow() {
#ifdef LUMO_HAVE_MPV
    Media::MediaBackends::SetVideoFactory([] {
        return std::make_unique<Mpv::MpvVideoBackend>(Mpv::MpvOptions{.output = Mpv::MpvOutput::OpenGL,
                                                                      .audioOutput = "null",
                                                                      .gl = {.lookup = &SdlGl::Window::LookUpGlFunction},
                                                                      .wakeup = &SdlGl::Window::Wake});
    });
#endif
}

// Where a file of that URL lies in the settings' cache, its folder made; the cache becomes the
// persistent data folder of the run.
inline std::string CacheFileFor(const App::PlayerSettings& settings, const std::string& url) {
    IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    const std::string path = Cache::CacheUtils::OnlineUrlToCachePath(url, false);
    IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
    return path;
}

// Where the tour "Tour" that WindowTestSettings plays is cached.
inline std::string CachedTourPath(const App::PlayerSettings& settings) {
    return CacheFileFor(settings, "http://store.test/experiences/Tour.lumo");
}

// The player in a window on the settings, its videos through libmpv; fails the test when no
// window opens.
inline std::unique_ptr<App::WindowedPlayer> OpenPlayerWindow(const App::PlayerSettings& settings) {
    UseMpvInTheWindow();
    std::string error;
    auto player = App::WindowedPlayer::Open(settings, {.installMediaBackends = false}, error);
    EXPECT_TRUE(player) << error;
    return player;
}

// Frames until `shown` sets have shown and the video plays with a picture drawn (at most 1800).
inline bool WaitForSetsShown(App::WindowedPlayer& player, int shown) {
    for (int i = 0; i < 1800; ++i) {
        if (!player.Frame()) return false;
        if (player.setsShown() >= shown && player.scene().video->isPlaying() && player.renderer().videoFramesDrawn() > 0)
            return true;
    }
    return false;
}

// The next frame drawn, as a picture (empty when none was drawn).
inline Media::Texture CaptureFrame(App::WindowedPlayer& player) {
    player.CaptureNextFrame();
    player.Frame();
    return player.captured() ? *player.captured() : Media::Texture{};
}

// A suite of window tests on one private X server; a test is skipped, with the reason, when the
// server cannot start. A fixture's own SetUp calls this one first and returns when skipped.
class XvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new SdlGl::Testing::XvfbServer("1280x720x24"); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_->Running())
            GTEST_SKIP() << server_->Problem();
    }

    static inline SdlGl::Testing::XvfbServer* server_ = nullptr;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Screenshots are stored bottom row first.
inline Rgb At(const Media::Texture& picture, int x, int yFromBottom) {
    const int y = picture.height - 1 - yFromBottom;
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
}

}  // namespace Lumo::Testing
