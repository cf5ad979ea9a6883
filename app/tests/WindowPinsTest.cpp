// Pins in the windowed player on a private X server: they are drawn at their places around the
// viewer, and the gaze (the reticle held on a pin) and the viewer's click both lead to the pin's
// target set. The tour and its clip are made in a temporary folder for each test.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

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
#include "platform/ui/Camera.h"
#include "player/MultiMediaController.h"
#include "gaze_ui/GazeUIPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/pins/GazableBase.h"
#include "player/pins/MapPins.h"
#include "player/pins/PinKeyboardFocus.h"

#ifdef LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#endif

namespace Lumo::Testing {
namespace {

constexpr const char* kClipUrl = "http://store.test/videos/grey.mp4";
constexpr int kWidth = kWindowWidth;
constexpr int kHeight = kWindowHeight;

GazableModel Pin(std::int32_t id, std::int32_t target, float yaw) {
    GazableModel pin;
    pin.pinID = id;
    pin.gazableType = 0;
    pin.transitionToID = target;
    const float r = yaw * 3.14159265f / 180;
    pin.initialPosition = {70 * std::sin(r), 0, 70 * std::cos(r)};
    pin.toolVersion = 4.1f;
    return pin;
}

class WindowPinsTest : public XvfbTest {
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

    // Two sets on one dark grey clip: "Harbour" has a pin to "Town" 25 degrees to the right,
    // "Town" one back to "Harbour" 25 degrees to the left.
    void CacheTour() {
        Experience tour("Tour");
        VideoSet harbour("Harbour", kClipUrl);
        harbour.videoID = 1;
        harbour.gazableModels = {Pin(1, 2, 25)};
        VideoSet town("Town", kClipUrl);
        town.videoID = 2;
        town.gazableModels = {Pin(2, 1, -25)};
        tour.videoSets = {harbour, town};
        const std::string tourPath = CachedTourPath(settings);
        tour.SaveExperience(tourPath);
        clipPath = CacheFileFor(settings, kClipUrl);
    }

    bool MakeClip() {
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i \"color=c=0x303030:s=512x256:r=25:d=3\" -c:v mpeg4 -q:v 2 "
            "-pix_fmt yuv420p '" +
            clipPath + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 && std::filesystem::file_size(clipPath) > 10;
    }

    std::unique_ptr<App::WindowedPlayer> Open() { return OpenPlayerWindow(settings); }

    // Runs frames until a set has shown with its pins and a picture has been drawn.
    static bool WaitForSet(App::WindowedPlayer& player, int shown) {
        for (int i = 0; i < 1800; ++i) {
            if (!player.Frame()) return false;
            if (player.setsShown() >= shown && player.scene().video->isPlaying() &&
                player.renderer().videoFramesDrawn() > 0 && FirstPin(player))
                return true;
        }
        return false;
    }

    static GazableBase* FirstPin(App::WindowedPlayer& player) {
        for (SceneObject* child : player.scene().pinsParent->children()) {
            auto* pin = child->GetComponent<GazableBase>();
            if (pin && !child->IsMarkedForDestruction()) return pin;
        }
        return nullptr;
    }

    static int CurrentSet(App::WindowedPlayer& player) {
        return player.scene().media->currentExperience->CurrentSet()->videoID;
    }

    // Frames until the current set is `id` (or give up after some seconds of real time).
    static bool RunUntilSet(App::WindowedPlayer& player, int id) {
        for (int i = 0; i < 600; ++i) {
            if (CurrentSet(player) == id) return true;
            if (!player.Frame()) return false;
        }
        return CurrentSet(player) == id;
    }

    // Where the pin's centre is drawn, pixels from the lower left of the window.
    static Vector2 ScreenPositionOf(const GazableBase& pin) {
        const Vector3 p = UI::Camera::main()->WorldToScreenPoint(pin.transform().Position());
        return {p.x, p.y};
    }

    static Media::Texture Capture(App::WindowedPlayer& player) {
        return CaptureFrame(player);
    }

    // A key pressed and released, a frame each.
    static void PressKey(App::WindowedPlayer& player, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SdlGl::Testing::PushKey(player.window().handle(), type, code);
            player.Frame();
        }
    }
    // Clicks the Map button and lets the board come in; true once it is open.
    static bool OpenMap(App::WindowedPlayer& player) {
        ClickAt(player, ScreenCentreOf(*player.scene().map.toggleButton));
        for (int i = 0; i < 90; ++i) player.Frame();
        return player.scene().map.panel->isPanelActive;
    }
    // Presses and releases the left button at a point given in pixels from the lower left.
    static void ClickAt(App::WindowedPlayer& player, Vector2 at) {
        SDL_Window* window = player.window().handle();
        const int x = static_cast<int>(at.x);
        const int y = kHeight - 1 - static_cast<int>(at.y);
        SdlGl::Testing::PushMouseMotion(window, x, y);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SdlGl::Testing::PushMouseButton(window, type, x, y);
            player.Frame();
        }
    }

    // The middle of a UI element of the player's screen-space canvas, in pixels from the lower
    // left (the canvas's origin is the middle of the window).
    static Vector2 ScreenCentreOf(const SceneObject& object) {
        const auto corners = UI::RectOf(&object)->GetWorldCorners();
        const Vector3 mid = (corners[0] + corners[2]) * 0.5f;
        return {mid.x + kWidth / 2.0f, mid.y + kHeight / 2.0f};
    }

    // Where a map pin's disc is drawn, pixels from the lower left.
    static Vector2 ScreenPositionOfDisc(const Player::MapPinController& pin) {
        const Vector3 world = UI::TransformPointUpTo(pin.uiRenderer->gameObject(), {}, nullptr);
        const Vector3 p = UI::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    static Player::MapPinController* MapPinTo(App::WindowedPlayer& player, int videoID) {
        for (SceneObject* child : player.scene().map.pinsParent->children()) {
            auto* pin = child->GetComponent<Player::MapPinController>();
            if (pin && !child->IsMarkedForDestruction() && pin->transitionToVideoID == videoID) return pin;
        }
        return nullptr;
    }

    static void TurnTo(App::WindowedPlayer& player, float yaw) {
        player.scene().cameraRig->transform.localRotation = Quaternion::Euler(0, yaw, 0);
        player.scene().camera->transform.localRotation = Quaternion::Identity();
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

TEST_F(WindowPinsTest, APinIsDrawnAtItsPlaceAroundTheViewer) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSet(*player, 1));
    GazableBase* pin = FirstPin(*player);
    ASSERT_NE(pin, nullptr);
    const Vector2 at = ScreenPositionOf(*pin);
    ASSERT_GT(at.x, kWidth / 2.0f + 40) << "25 degrees to the right";
    ASSERT_LT(at.x, kWidth - 20.0f);
    EXPECT_NEAR(at.y, kHeight / 2.0f, 2);

    const Media::Texture shot = Capture(*player);
    ASSERT_EQ(shot.width, kWidth);
    // The pin is bright where the video is dark grey; beside it the video shows.
    const Rgb face = At(shot, static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(face.r + face.g + face.b, 3 * 180) << "the pin's face";
    const Rgb beside = At(shot, static_cast<int>(at.x), static_cast<int>(at.y) + 60);
    EXPECT_LT(beside.r + beside.g + beside.b, 3 * 80) << "the video above the pin";
}

TEST_F(WindowPinsTest, TheReticleHeldOnAPinFillsItsRingAndLandsInItsTargetSet) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSet(*player, 1));
    TurnTo(*player, 25);
    GazableBase* pin = FirstPin(*player);
    ASSERT_NE(pin, nullptr);
    const Vector2 at = ScreenPositionOf(*pin);
    EXPECT_NEAR(at.x, kWidth / 2.0f, 2);

    // Partway through the dwell the ring shows; the set has not changed yet.
    const double start = player->engine().time().realtimeSinceStartup;
    while (player->engine().time().realtimeSinceStartup - start < 0.5) player->Frame();
    EXPECT_EQ(CurrentSet(*player), 1);
    const Media::Texture shot = Capture(*player);
    ASSERT_EQ(shot.width, kWidth);
    int filled = 0;
    for (int x = kWidth / 2 - 20; x <= kWidth / 2 + 20; ++x) {
        const Rgb p = At(shot, x, kHeight / 2 + 12);
        if (p.b > p.r + 60) ++filled;
    }
    EXPECT_GT(filled, 5) << "the blue ring fills across the white face";
    EXPECT_LT(filled, 41) << "but not yet all of it";
    EXPECT_TRUE(RunUntilSet(*player, 2));
    EXPECT_TRUE(WaitForSet(*player, 2));
    EXPECT_EQ(FirstPin(*player)->model.transitionToID, 1);
}

TEST_F(WindowPinsTest, AClickOnAPinsScreenPositionLandsInItsTargetSet) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSet(*player, 1));
    GazableBase* pin = FirstPin(*player);
    ASSERT_NE(pin, nullptr);
    ClickAt(*player, ScreenPositionOf(*pin));
    EXPECT_TRUE(RunUntilSet(*player, 2));
    EXPECT_TRUE(WaitForSet(*player, 2));
    // The click chose a pin: it does not also pause the new set's video.
    for (int i = 0; i < 60; ++i) player->Frame();
    EXPECT_TRUE(player->scene().video->isPlaying());
}

TEST_F(WindowPinsTest, TabFocusesThePinAndTurnsTheViewAndEnterLandsInItsTargetSet) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSet(*player, 1));
    auto key = [&](SDL_Scancode code) { PressKey(*player, code); };
    key(SDL_SCANCODE_TAB);
    GazableBase* pin = FirstPin(*player);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(player->scene().pinFocus->Focused(), pin);
    // The view has turned to the pin: it is drawn at the reticle, with its focus frame around it.
    EXPECT_NEAR(ScreenPositionOf(*pin).x, kWidth / 2.0f, 2);
    const Media::Texture shot = Capture(*player);
    ASSERT_EQ(shot.width, kWidth);
    // The face reaches about 23 pixels from its centre at this size, the frame about 31.
    const Rgb frame = At(shot, kWidth / 2, kHeight / 2 + 27);
    EXPECT_GT(frame.r, 180) << "the yellow frame above the pin's face";
    EXPECT_GT(frame.g, 180);
    EXPECT_LT(frame.b, 100);
    if (const char* keep = std::getenv("LUMO_KEEP_SHOT")) {
        std::string error;
        SdlGl::SavePng(shot, keep, error);
    }

    key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntilSet(*player, 2));
    EXPECT_TRUE(WaitForSet(*player, 2));
}

TEST_F(WindowPinsTest, TheMapOpensInViewShowsEverySetAndTheReticleOnAMapPinLandsInThatSet) {
    REQUIRE_REAL_VIDEO();
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSet(*player, 1));
    const App::PlayerMap& map = player->scene().map;
    EXPECT_FALSE(map.panel->isPanelActive) << "the map starts closed";

    TurnTo(*player, 90);
    ASSERT_TRUE(OpenMap(*player));
    Player::MapPinController* harbour = MapPinTo(*player, 1);
    Player::MapPinController* town = MapPinTo(*player, 2);
    ASSERT_NE(harbour, nullptr);
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(harbour->isCurrentVideoTransition());
    EXPECT_FALSE(town->isCurrentVideoTransition());

    const Media::Texture shot = Capture(*player);
    ASSERT_EQ(shot.width, kWidth);
    if (const char* keep = std::getenv("LUMO_KEEP_MAP_SHOT")) {
        std::string error;
        SdlGl::SavePng(shot, keep, error);
    }
    // The set now playing is drawn in its own colour, the other in the pins' white.
    // The board opened in the middle of the view, wherever the viewer looked.
    const Vector2 board = ScreenPositionOfDisc(*harbour);
    EXPECT_NEAR(board.x, kWidth / 2.0f, 2) << "the first set sits at the top, straight ahead";
    EXPECT_GT(board.y, kHeight / 2.0f + 30);
    const Vector2 here = ScreenPositionOfDisc(*harbour);
    const Rgb current = At(shot, static_cast<int>(here.x), static_cast<int>(here.y));
    EXPECT_GT(current.b, current.r + 80) << "the current set's pin in its own colour";
    const Vector2 there = ScreenPositionOfDisc(*town);
    const Rgb other = At(shot, static_cast<int>(there.x), static_cast<int>(there.y));
    EXPECT_GT(other.r + other.g + other.b, 3 * 200) << "the other set's pin";
    // An arrow joins them: halfway between the two pins the line is drawn over the dark backdrop.
    const Vector2 mid = {(here.x + there.x) / 2, (here.y + there.y) / 2};
    int lit = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        const Rgb p = At(shot, static_cast<int>(mid.x), static_cast<int>(mid.y) + dy);
        if (p.r + p.g + p.b > 3 * 120) ++lit;
    }
    EXPECT_GT(lit, 0) << "the arrow between the two sets";

    // The reticle held on a map pin takes the viewer there, as a click would.
    const Vector3 towards = UI::TransformPointUpTo(town->uiRenderer->gameObject(), {}, nullptr) -
                            player->scene().camera->transform.Position();
    const float pitch = -std::atan2(towards.y, std::hypot(towards.x, towards.z)) * 180 / 3.14159265f;
    const float yaw = std::atan2(towards.x, towards.z) * 180 / 3.14159265f;
    player->scene().cameraRig->transform.localRotation = Quaternion::Euler(pitch, yaw, 0);
    EXPECT_TRUE(RunUntilSet(*player, 2));
    EXPECT_TRUE(WaitForSet(*player, 2));
    // The map follows the set change: the new set is marked.
    Player::MapPinController* townAfter = MapPinTo(*player, 2);
    ASSERT_NE(townAfter, nullptr);
    EXPECT_TRUE(townAfter->isCurrentVideoTransition());
    EXPECT_FALSE(MapPinTo(*player, 1)->isCurrentVideoTransition());
}

// Another set's disc chosen with the mouse, or with Tab (which walks the map's discs in the map's
// order and leaves the view on the board) and Enter, lands in that set.
TEST_F(WindowPinsTest, AMapDiscClickedOrFocusedWithTabAndEnterLandsInItsSet) {
    REQUIRE_REAL_VIDEO();
    const std::pair<const char*, std::function<void(App::WindowedPlayer&)>> ways[] = {
        {"click", [](App::WindowedPlayer& player) { ClickAt(player, ScreenPositionOfDisc(*MapPinTo(player, 2))); }},
        {"keyboard",
         [](App::WindowedPlayer& player) {
             const Quaternion view = player.scene().camera->transform.localRotation;
             PressKey(player, SDL_SCANCODE_TAB);
             EXPECT_EQ(player.scene().pinFocus->Focused(), MapPinTo(player, 1)) << "the map's first disc";
             PressKey(player, SDL_SCANCODE_TAB);
             EXPECT_EQ(player.scene().pinFocus->Focused(), MapPinTo(player, 2));
             EXPECT_EQ(player.scene().camera->transform.localRotation, view) << "the view stays on the board";
             PressKey(player, SDL_SCANCODE_RETURN);
         }},
    };
    for (const auto& [name, choose] : ways) {
        SCOPED_TRACE(name);
        auto player = Open();
        ASSERT_TRUE(player);
        ASSERT_TRUE(WaitForSet(*player, 1));
        ASSERT_TRUE(OpenMap(*player));
        ASSERT_NE(MapPinTo(*player, 2), nullptr);
        choose(*player);
        EXPECT_TRUE(RunUntilSet(*player, 2));
        EXPECT_TRUE(WaitForSet(*player, 2));
    }
}

}  // namespace
}  // namespace Lumo::Testing
