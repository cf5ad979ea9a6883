// The desktop controls in the window on a private X server: the control bar that comes with
// the mouse and goes when it rests, the key overlay, the paused mark, and each key changing
// what the window shows or plays. The tour has two sets of plain colours, the first with an
// alternative video, so the colour tells which video plays.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "app/DesktopControls.h"
#include "app/WindowRun.h"
#include "gaze_ui/GazeUIPanel.h"
#include "app/tests/WindowTestSupport.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/ui/RectTransform.h"
#include "player/MainController.h"
#include "menus/CanvasMonoController.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "menus/BottomCanvasController.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/VideoPlayer.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Screen.h"
#include "platform/xr/VRLayer.h"

#ifdef LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#endif

namespace Lumo::Testing {
namespace {

constexpr const char* kRedUrl = "http://store.test/videos/red.mp4";
constexpr const char* kGreenUrl = "http://store.test/videos/green.mp4";
constexpr const char* kBlueUrl = "http://store.test/videos/blue.mp4";

// Where the bar's play/pause picture is drawn (the left of its left bar when it shows pause),
// and a point of the bar's dark panel, in pixels from the lower left.
constexpr int kPlayPauseX = 206, kBarY = 38;
constexpr int kPanelX = 320, kPanelY = 12;
// The left bar of the paused mark.
constexpr int kPausedX = 304, kPausedY = 194;
// A point where only the video shows.
constexpr int kVideoX = 480, kVideoY = 200;

class WindowControlsTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings = WindowTestSettings(dir);
        settings.controlBarHideDelay = 0.5f;
        UI::Screen::SetFullScreen(false);
        CacheTour();
    }

    void TearDown() override {
        Media::MediaBackends::SetVideoFactory({});
        IO::Application::Reset();
        UI::Screen::SetFullScreen(false);
    }

    void CacheTour() {
        Experience tour("Tour");
        VideoSet first("Red", kRedUrl);
        first.videoID = 1;
        first.onlineAltVideoURL = kBlueUrl;
        VideoSet second("Green", kGreenUrl);
        second.videoID = 2;
        tour.videoSets = {first, second};
        const std::string tourPath = CachedTourPath(settings);
        tour.SaveExperience(tourPath);
    }

    // One clip of a plain colour per video; false when ffmpeg is not there.
    static bool MakeClips() {
        const std::pair<const char*, const char*> clips[] = {
            {kRedUrl, "0xC02020"}, {kGreenUrl, "0x20C020"}, {kBlueUrl, "0x2020C0"}};
        for (const auto& [url, colour] : clips) {
            const std::string path = Cache::CacheUtils::OnlineUrlToCachePath(url, false);
            IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
            const std::string command = std::string("ffmpeg -v error -y -f lavfi -i \"color=c=") + colour +
                                        ":s=256x128:r=25:d=3\" -c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" + path +
                                        "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return false;
        }
        return true;
    }

    std::unique_ptr<App::WindowedPlayer> Open() { return OpenPlayerWindow(settings); }

    static bool WaitForSets(App::WindowedPlayer& player, int shown) { return WaitForSetsShown(player, shown); }

    static Media::Texture Capture(App::WindowedPlayer& player) {
        return CaptureFrame(player);
    }

    // Which clip the screen shows at that point: 'r', 'g', 'b', or '?'.
    static char Colour(const Media::Texture& shot, int x = kVideoX, int y = kVideoY) {
        const Rgb p = At(shot, x, y);
        if (p.r > 140 && p.g < 80 && p.b < 80) return 'r';
        if (p.g > 140 && p.r < 80 && p.b < 80) return 'g';
        if (p.b > 140 && p.r < 80 && p.g < 80) return 'b';
        return '?';
    }

    static bool White(const Rgb& p) { return p.r > 220 && p.g > 220 && p.b > 220; }

    void Key(App::WindowedPlayer& player, SDL_Scancode code, Uint16 modifiers = KMOD_NONE) {
        SDL_Window* window = player.window().handle();
        auto held = [&](SDL_Scancode key, Uint32 type) { SdlGl::Testing::PushKey(window, type, key); };
        if (modifiers & KMOD_LCTRL) held(SDL_SCANCODE_LCTRL, SDL_KEYDOWN);
        player.Frame();
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            held(code, type);
            player.Frame();
        }
        if (modifiers & KMOD_LCTRL) held(SDL_SCANCODE_LCTRL, SDL_KEYUP);
        player.Frame();
    }

    void Type(App::WindowedPlayer& player, const char* text) {
        SdlGl::Testing::PushText(player.window().handle(), text);
        player.Frame();
        player.Frame();
    }

    void MoveMouse(App::WindowedPlayer& player, int x, int y) {
        SdlGl::Testing::PushMouseMotion(player.window().handle(), x, y, 3);
        player.Frame();
    }

    // Frames until the condition holds, for at most some seconds of real time.
    static bool RunUntil(App::WindowedPlayer& player, const std::function<bool()>& done) {
        for (int i = 0; i < 900; ++i) {
            if (done()) return true;
            if (!player.Frame()) return false;
        }
        return done();
    }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
};

#ifdef LUMO_HAVE_MPV
#define REQUIRE_REAL_VIDEO() \
    if (!MakeClips())        \
    GTEST_SKIP() << "ffmpeg could not make the test clips"
#else
#define REQUIRE_REAL_VIDEO() GTEST_SKIP() << "this build has no video backend"
#endif

TEST_F(WindowControlsTest, TheBarComesWithTheMouseAndGoesWhenItRests) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSets(*player, 1));
    Media::Texture shot = Capture(*player);
    EXPECT_EQ(Colour(shot), 'r');
    const Rgb videoAtBar = At(shot, kPanelX, kPanelY);
    EXPECT_GT(videoAtBar.r, 140) << "no bar before the mouse moves";

    MoveMouse(*player, 500, 100);
    shot = Capture(*player);
    ASSERT_TRUE(player->scene().controls.desktop->BarShown());
    const Rgb panel = At(shot, kPanelX, kPanelY);
    EXPECT_LT(panel.r, videoAtBar.r - 60) << "the bar's dark panel";
    EXPECT_TRUE(White(At(shot, kPlayPauseX, kBarY))) << "the pause picture while the video plays";
    if (const char* keep = std::getenv("LUMO_KEEP_BAR_SHOT")) {
        std::string error;
        SdlGl::SavePng(shot, keep, error);
    }

    // Its buttons take the mouse: Next shows the second set, and the click pauses nothing.
    const int nextX = 128 + 6 + 2 * 54 + 24, fromTop = kWindowHeight - 1 - kBarY;
    MoveMouse(*player, nextX, fromTop);
    SDL_Window* window = player->window().handle();
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SdlGl::Testing::PushMouseButton(window, type, nextX, fromTop);
        player->Frame();
    }
    ASSERT_TRUE(WaitForSets(*player, 2));
    for (int i = 0; i < 60; ++i) player->Frame();
    EXPECT_TRUE(player->scene().video->isPlaying());
    EXPECT_EQ(Colour(Capture(*player)), 'g');

    // Half a second without motion hides it.
    ASSERT_TRUE(RunUntil(*player, [&] { return !player->scene().controls.desktop->BarShown(); }));
    shot = Capture(*player);
    EXPECT_EQ(Colour(shot, kPanelX, kPanelY), 'g') << "the video where the bar was";
}

TEST_F(WindowControlsTest, F1AndTheQuestionMarkShowTheKeysAndEscapeClosesThem) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSets(*player, 1));
    SceneObject* overlay = player->scene().controls.keyOverlay;
    const Rgb before = At(Capture(*player), 320, 60);

    Key(*player, SDL_SCANCODE_F1);
    ASSERT_TRUE(overlay->activeSelf());
    Media::Texture shot = Capture(*player);
    // A dark panel over the red video, with light text on it: the list of keys.
    const Rgb panel = At(shot, 120, 60);
    EXPECT_LT(panel.r, 60);
    int light = 0;
    for (int y = 40; y < 320; ++y) {
        for (int x = 110; x < 530; ++x) light += White(At(shot, x, y)) ? 1 : 0;
    }
    EXPECT_GT(light, 400) << "the overlay's text";
    if (const char* keep = std::getenv("LUMO_KEEP_SHOT")) {
        std::string error;
        SdlGl::SavePng(shot, keep, error);
    }
    EXPECT_GT(before.r, 140);

    Key(*player, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_GT(At(Capture(*player), 120, 60).r, 140);

    Type(*player, "?");
    EXPECT_TRUE(overlay->activeSelf());
    Type(*player, "?");
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(WindowControlsTest, EachKeyChangesWhatTheWindowShowsOrPlays) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSets(*player, 1));
    App::PlayerScene& scene = player->scene();
    Media::VideoPlayer& video = *scene.video;

    // Space: paused, with the paused mark in the middle; again: playing, no mark.
    Key(*player, SDL_SCANCODE_SPACE);
    EXPECT_FALSE(video.isPlaying());
    EXPECT_TRUE(White(At(Capture(*player), kPausedX, kPausedY)));
    Key(*player, SDL_SCANCODE_SPACE);
    EXPECT_TRUE(video.isPlaying());
    EXPECT_FALSE(White(At(Capture(*player), kPausedX, kPausedY)));

    // N, P and A change the video shown.
    Key(*player, SDL_SCANCODE_N);
    ASSERT_TRUE(WaitForSets(*player, 2));
    EXPECT_EQ(Colour(Capture(*player)), 'g');
    Key(*player, SDL_SCANCODE_P);
    ASSERT_TRUE(WaitForSets(*player, 3));
    EXPECT_EQ(Colour(Capture(*player)), 'r');
    Key(*player, SDL_SCANCODE_A);
    ASSERT_TRUE(WaitForSets(*player, 4));
    EXPECT_EQ(Colour(Capture(*player)), 'b');

    // M silences the video, and it stays silent in the next set.
    Key(*player, SDL_SCANCODE_M);
    EXPECT_EQ(video.GetDirectAudioVolume(0), 0.0f);
    EXPECT_TRUE(scene.controls.bar->MediaMuted());
    Key(*player, SDL_SCANCODE_N);
    ASSERT_TRUE(WaitForSets(*player, 5));
    EXPECT_EQ(video.GetDirectAudioVolume(0), 0.0f);
    Key(*player, SDL_SCANCODE_M);
    EXPECT_FLOAT_EQ(video.GetDirectAudioVolume(0), settings.videoVolume);

    // Home turns the view back to straight ahead after the arrow keys turned it.
    SdlGl::Testing::PushKey(player->window().handle(), SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    for (int i = 0; i < 20; ++i) player->Frame();
    SdlGl::Testing::PushKey(player->window().handle(), SDL_KEYUP, SDL_SCANCODE_LEFT);
    player->Frame();
    ASSERT_GT(std::abs(scene.camera->transform.localEulerAngles().y - 0.0f), 1.0f);
    const int recentred = XR::VRLayer::Current().recenterCount();
    Key(*player, SDL_SCANCODE_HOME);
    EXPECT_EQ(scene.camera->transform.localRotation, Quaternion::Identity());
    EXPECT_EQ(XR::VRLayer::Current().recenterCount(), recentred + 1);

    // F and F11 fill the screen, Escape leaves it.
    int width = 0, height = 0;
    Key(*player, SDL_SCANCODE_F);
    EXPECT_TRUE(player->window().fullscreen());
    ASSERT_TRUE(RunUntil(*player, [&] {
        player->window().DrawableSize(width, height);
        return width == 1280;
    })) << width;
    // Escape closes an open menu first (the map, which Ctrl+M opened), then leaves full screen.
    Key(*player, SDL_SCANCODE_M, KMOD_LCTRL);
    ASSERT_TRUE(scene.map.panel->isPanelActive);
    EXPECT_FALSE(scene.controls.bar->MediaMuted()) << "Ctrl+M is not mute";
    Key(*player, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(scene.map.panel->isPanelActive);
    EXPECT_TRUE(player->window().fullscreen());
    Key(*player, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(player->window().fullscreen());
    Key(*player, SDL_SCANCODE_F11);
    EXPECT_TRUE(player->window().fullscreen());
    Key(*player, SDL_SCANCODE_F11);
    EXPECT_FALSE(player->window().fullscreen());
}

TEST_F(WindowControlsTest, TheKioskStartScreenShowsItsDemoVideo) {
    REQUIRE_REAL_VIDEO();
    // The demo is a green clip in the persistent folder; the tour waits behind the start screen.
    settings.mainControllerState = static_cast<int>(Player::MainControllerState::startFromDemoVideo);
    settings.kioskDemoVideo = "demo/green.mp4";
    const std::string demoPath = settings.persistentDataPath + "/demo/green.mp4";
    IO::Files::CreateDirectories(settings.persistentDataPath + "/demo");
    std::filesystem::copy_file(Cache::CacheUtils::OnlineUrlToCachePath(kGreenUrl, false), demoPath);
    auto player = Open();
    ASSERT_TRUE(player);
    Player::CanvasMonoController* start = player->scene().controls.startScreen;
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->planeVideoPlayer.Get(), nullptr);
    ASSERT_TRUE(RunUntil(*player, [&] {
        const auto& picture = start->planeVideoPlayer->targetTexture;
        return start->planeVideoPlayer->isPlaying() && picture && picture->gpu && picture->gpu->frames > 1;
    }));
    for (int i = 0; i < 10; ++i) player->Frame();

    const Media::Texture shot = Capture(*player);
    ASSERT_EQ(shot.width, kWindowWidth);
    // Near the lower left corner of the demo's picture, away from the welcome text and button.
    SceneObject& demo = start->planeVideoPlayer->gameObject();
    const auto corners = UI::RectOf(&demo)->GetWorldCorners();
    const int x = static_cast<int>(corners[0].x + kWindowWidth / 2.0f) + 12;
    const int y = static_cast<int>(corners[0].y + kWindowHeight / 2.0f) + 12;
    const Rgb p = At(shot, x, y);
    EXPECT_GT(p.g, 120) << "the demo's green picture";
    EXPECT_LT(p.r, 100);
    EXPECT_LT(p.b, 100);
}

}  // namespace
}  // namespace Lumo::Testing
