// The windowed player on a private X server: it shows the tour's video around the viewer with
// the reticle, turns the view when the mouse drags, pauses on a click, and quits when its
// window is closed. The tour and its clip are made in a temporary folder for each test.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/WindowRun.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/VideoPlayer.h"
#include "app/tests/WindowTestSupport.h"
#include "platform/testing/TempDir.h"

#ifdef LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#endif

namespace Lumo::Testing {
namespace {

constexpr const char* kClipUrl = "http://store.test/videos/gradient.mp4";

void Push(SDL_Window* window, Uint32 type, int x, int y, int dx = 0, int dy = 0) {
    if (type == SDL_MOUSEMOTION)
        SdlGl::Testing::PushMouseMotion(window, x, y, dx, dy);
    else
        SdlGl::Testing::PushMouseButton(window, type, x, y);
}

class WindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings = WindowTestSettings(dir);
        CacheTour();
    }

    void TearDown() override {
        Media::MediaBackends::SetVideoFactory({});
        IO::Application::Reset();
    }

    // One set whose video is a still picture: red grows from left to right across the whole
    // panorama and green from top to bottom, so the colour tells where the viewer looks.
    void CacheTour() {
        Experience tour("Tour");
        VideoSet set("Gradient", kClipUrl);
        set.videoID = 1;
        tour.videoSets.push_back(set);
        const std::string tourPath = CachedTourPath(settings);
        tour.SaveExperience(tourPath);
        clipPath = CacheFileFor(settings, kClipUrl);
    }

    // Makes the clip with ffmpeg; false when ffmpeg is not there.
    bool MakeClip() {
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i \"color=c=black:s=512x256:r=25:d=3,format=rgb24,"
            "geq=r='X/2':g='Y':b=128\" -c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" +
            clipPath + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 && std::filesystem::file_size(clipPath) > 10;
    }

    std::unique_ptr<App::WindowedPlayer> Open(bool realVideo) {
        if (realVideo) {
            UseMpvInTheWindow();
        }
        std::string error;
        auto player = App::WindowedPlayer::Open(settings, {.installMediaBackends = false}, error);
        EXPECT_TRUE(player) << error;
        return player;
    }

    // Runs frames until the video plays undimmed with the UI on and a picture has been drawn.
    static bool WaitForVideo(App::WindowedPlayer& player) {
        for (int i = 0; i < 1800; ++i) {
            if (!player.Frame())
                return false;
            if (player.setsShown() > 0 && player.scene().video->isPlaying() &&
                player.renderer().videoFramesDrawn() > 0)
                return true;
        }
        return false;
    }

    static Media::Texture Capture(App::WindowedPlayer& player) {
        return CaptureFrame(player);
    }

    static float Yaw(App::WindowedPlayer& player) {
        const float y = player.scene().camera->transform.localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    std::string clipPath;
};

#ifdef LUMO_HAVE_MPV
#define REQUIRE_REAL_VIDEO() \
    if (!MakeClip())         \
    GTEST_SKIP() << "ffmpeg could not make the test clip"
#else
#define REQUIRE_REAL_VIDEO() GTEST_SKIP() << "this build has no video backend"
#endif

TEST_F(WindowTest, TheWindowShowsTheVideoAroundTheViewerWithTheReticle) {
    REQUIRE_REAL_VIDEO();
    auto player = Open(true);
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForVideo(*player)) << "the first video frame never showed";
    // The picture stays on the graphics card: libmpv draws it into a texture that the sphere
    // samples, and no pixels pass through memory.
    const Media::Texture& video = *player->scene().video->targetTexture;
    ASSERT_TRUE(video.gpu);
    EXPECT_NE(video.gpu->glTexture, 0u);
    EXPECT_TRUE(video.rgba.empty());
    for (const std::string& warning : log.Messages(Log::Level::Warning))
        EXPECT_EQ(warning.find("mpv: option"), std::string::npos) << warning;
    const Media::Texture shot = Capture(*player);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 360);

    // The picture goes through a PNG file, as a viewer's screenshot would.
    const std::string path = dir.Str() + "/shot.png";
    std::string error;
    ASSERT_TRUE(SdlGl::SavePng(shot, path, error)) << error;
    Media::Texture saved;
    ASSERT_TRUE(SdlGl::LoadPng(path, saved, error)) << error;
    ASSERT_EQ(saved.rgba, shot.rgba);

    // Not black: bright on average, and the colour varies across the view.
    double sum = 0, sumSquares = 0;
    int count = 0;
    for (int y = 0; y < saved.height; y += 4) {
        for (int x = 0; x < saved.width; x += 4) {
            const Rgb p = At(saved, x, y);
            sum += (p.r + p.g + p.b) / 3.0;
            sumSquares += p.r * p.r;
            ++count;
        }
    }
    const double mean = sum / count;
    EXPECT_GT(mean, 60) << "mean brightness";
    double meanRed = 0;
    for (int x = 0; x < saved.width; x += 4) meanRed += At(saved, x, 100).r;
    meanRed /= saved.width / 4.0;
    EXPECT_GT(sumSquares / count - meanRed * meanRed, 100) << "colour variance";

    // Straight ahead is the middle of the panorama; red grows to the right, green downwards.
    const Rgb ahead = At(saved, 320 + 30, 180);
    EXPECT_NEAR(ahead.r, 128 + 4, 16);
    EXPECT_NEAR(ahead.g, 128, 16);
    EXPECT_LT(At(saved, 40, 180).r + 20, At(saved, 600, 180).r);
    EXPECT_LT(At(saved, 320 + 30, 340).g + 20, At(saved, 320 + 30, 20).g);

    // The reticle marks the centre: white where the video is mid-grey.
    const Rgb centre = At(saved, 320, 180);
    EXPECT_GT(centre.r, 240);
    EXPECT_GT(centre.g, 240);
    EXPECT_GT(centre.b, 240);
    ASSERT_TRUE(player->renderer().reticlePosition());
    EXPECT_NEAR(player->renderer().reticlePosition()->x, 320, 1);
}

TEST_F(WindowTest, ADragTurnsTheViewAndAClickPausesTheVideo) {
    REQUIRE_REAL_VIDEO();
    settings.mouseSensitivity = 0.15f;
    auto player = Open(true);
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForVideo(*player));
    SDL_Window* window = player->window().handle();
    const float yawBefore = Yaw(*player);
    const Media::Texture before = Capture(*player);

    Push(window, SDL_MOUSEBUTTONDOWN, 320, 180);
    for (int i = 1; i <= 10; ++i) Push(window, SDL_MOUSEMOTION, 320 + 20 * i, 180, 20, 0);
    Push(window, SDL_MOUSEBUTTONUP, 520, 180);
    player->Frame();
    EXPECT_NEAR(Yaw(*player), yawBefore - 30, 0.01)
        << "200 px at 0.15 degrees per pixel, grabbing the picture";

    // A drag is no click: the video keeps playing past the double-click interval.
    for (int i = 0; i < 60; ++i) player->Frame();
    EXPECT_TRUE(player->scene().video->isPlaying());
    const Media::Texture after = Capture(*player);
    const Rgb a = At(before, 350, 180), b = At(after, 350, 180);
    EXPECT_LT(b.r, a.r - 15) << "turned left, the view shows the panorama's redder right less";

    Push(window, SDL_MOUSEBUTTONDOWN, 100, 100);
    Push(window, SDL_MOUSEBUTTONUP, 100, 100);
    bool paused = false;
    for (int i = 0; i < 300 && !paused; ++i) {
        player->Frame();
        paused = !player->scene().video->isPlaying();
    }
    EXPECT_TRUE(paused) << "a click on the video pauses it";
    EXPECT_NEAR(Yaw(*player), yawBefore - 30, 0.01) << "and does not turn the view";
}

TEST_F(WindowTest, APausedUntouchedWindowStopsDrawingAndInputWakesIt) {
    REQUIRE_REAL_VIDEO();
    auto player = Open(true);
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForVideo(*player));
    SDL_Window* window = player->window().handle();
    const std::uint64_t whilePlaying = player->framesPresented();
    for (int i = 0; i < 30; ++i) player->Frame();
    EXPECT_GT(player->framesPresented(), whilePlaying) << "a playing video is drawn";

    Push(window, SDL_MOUSEBUTTONDOWN, 100, 100);
    Push(window, SDL_MOUSEBUTTONUP, 100, 100);
    for (int i = 0; i < 300 && player->scene().video->isPlaying(); ++i) player->Frame();
    ASSERT_FALSE(player->scene().video->isPlaying());

    // Whatever the pause shows settles; then a span of real time passes without a frame
    // shown. Frames still run in it (timers must fire), only nothing is drawn.
    const auto now = [&] { return player->engine().time().realtimeSinceStartup; };
    const double giveUp = now() + 15;
    double stillSince = now();
    std::uint64_t presented = player->framesPresented();
    std::int64_t framesRun = 0;
    while (now() - stillSince < 1.5 && now() < giveUp) {
        player->Frame();
        ++framesRun;
        if (player->framesPresented() != presented) {
            presented = player->framesPresented();
            stillSince = now();
            framesRun = 0;
        }
    }
    EXPECT_GE(now() - stillSince, 1.5) << "the paused window kept drawing";
    EXPECT_GT(framesRun, 0);

    // A drag turns the view: drawn again at once.
    Push(window, SDL_MOUSEBUTTONDOWN, 320, 180);
    for (int i = 1; i <= 5; ++i) Push(window, SDL_MOUSEMOTION, 320 + 20 * i, 180, 20, 0);
    Push(window, SDL_MOUSEBUTTONUP, 420, 180);
    player->Frame();
    player->Frame();
    EXPECT_GT(player->framesPresented(), presented);
}

TEST_F(WindowTest, ClosingTheWindowQuitsThePlayer) {
    auto player = Open(false);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->Frame());
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(player->Frame());
    EXPECT_TRUE(player->engine().HasQuit());
    EXPECT_FALSE(player->Frame());
}

TEST_F(WindowTest, WithoutADisplayNoWindowOpens) {
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string waylandValue = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    EXPECT_EQ(App::RunWindowed(settings, {.installMediaBackends = false}, error), -1);
    EXPECT_EQ(error, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    setenv("DISPLAY", display.c_str(), 1);
    if (wayland)
        setenv("WAYLAND_DISPLAY", waylandValue.c_str(), 1);
}

#ifdef LUMO_PLAYER_PATH
TEST_F(WindowTest, ThePlayerProgramOpensItsWindowAndSavesAScreenshot) {
    REQUIRE_REAL_VIDEO();
    const std::string toml = dir.Write("player.toml",
                                       "[paths]\npersistentDataPath = \"cache\"\n"
                                       "configPath = \"config\"\n"
                                       "[content]\n"
                                       "experiencesOnlineFolder = \"http://store.test/experiences/\"\n"
                                       "experiencePath = \"Tour\"\n"
                                       "forceDownloadExperiences = false\n"
                                       "[video]\nuseOnline = false\n"
                                       "[window]\nwidth = 320\nheight = 180\nframeRate = 60\n");
    const std::string shot = dir.Str() + "/program.png";
    // The program's own leak check would only report the GL driver's and the session bus's
    // allocations that live until exit; the tests in this process check ours.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + LUMO_PLAYER_PATH +
                                "' --settings '" + toml + "' --screenshot '" + shot + "' >'" + dir.Str() +
                                "/program.log' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.Read("program.log");
    Media::Texture picture;
    std::string error;
    ASSERT_TRUE(SdlGl::LoadPng(shot, picture, error)) << error << "\n" << dir.Read("program.log");
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 180);
    EXPECT_EQ(dir.Read("program.log").find("running headless"), std::string::npos);
}
#endif

}  // namespace
}  // namespace Lumo::Testing
