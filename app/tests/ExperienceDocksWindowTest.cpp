// The experience buttons in the window on a private X server: a dock and a carousel made from
// the operator's pick show each experience's icon where the button stands, and a click on a
// dock button plays that experience. Every experience plays a clip of its own colour, so the
// screen tells which one plays; screenshots are saved beside the test program
// ("docks-*.png") for a look by eye.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "app/WindowRun.h"
#include "app/tests/WindowTestSupport.h"
#include "content/Experience.h"
#include "content/ExperienceSetLists.h"
#include "delivery/CacheUtils.h"
#include "menus/docks/ExperienceButtonsController.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/tests/TestImages.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/VideoPlayer.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Camera.h"
#include "player/MultiMediaController.h"

#ifdef LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#endif

namespace Lumo::Testing {
namespace {

struct Tour {
    const char* name;
    const char* clipColour;  // ffmpeg's colour of its video
    Rgb video;
    Rgb icon;
};
// The middle one is where the player starts.
const Tour kTours[] = {{"Alpha", "0xC02020", {192, 32, 32}, {230, 200, 20}},
                       {"Beta", "0x20C020", {32, 192, 32}, {200, 40, 200}},
                       {"Gamma", "0x2020C0", {32, 32, 192}, {40, 200, 200}}};

std::string Url(const std::string& path) { return "http://store.test/" + path; }

bool Near(const Rgb& a, const Rgb& b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(const Rgb& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

class ExperienceDocksWindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings = WindowTestSettings(dir);
        settings.experiencePath = "Alpha";
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        DictionaryStringExperienceSet pick;
        for (const Tour& tour : kTours) {
            Experience e(tour.name);
            e.iconURL = Url(std::string("icons/") + tour.name + ".png");
            VideoSet set(tour.name, Url(std::string("videos/") + tour.name + ".mp4"));
            set.videoID = 1;
            e.videoSets = {set};
            Write(Cache::CacheUtils::OnlineUrlToCachePath(Url(std::string("experiences/") + tour.name + ".lumo")),
                  IO::Json::Write(e, IO::JsonStyle::Pretty));
            IO::Testing::PngRecipe recipe;
            recipe.width = recipe.height = 8;
            for (int i = 0; i < 64; ++i)
                recipe.rows.insert(recipe.rows.end(), {static_cast<std::uint8_t>(tour.icon.r),
                                                       static_cast<std::uint8_t>(tour.icon.g),
                                                       static_cast<std::uint8_t>(tour.icon.b)});
            const auto png = IO::Testing::EncodePng(recipe);
            Write(Cache::CacheUtils::OnlineUrlToCachePath(e.iconURL), std::string(png.begin(), png.end()));
            pick.Add("Playlist", ExperienceSet(tour.name, "", ""));
        }
        Write(Cache::CacheUtils::CacheEndpointPath("/settings/playlistsSetting.conf"),
              IO::Json::Write(pick, IO::JsonStyle::Compact));
    }

    void TearDown() override {
        Media::MediaBackends::SetVideoFactory({});
        IO::Application::Reset();
    }

    static void Write(const std::string& path, const std::string& text) {
        IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
        IO::Files::WriteAllText(path, text);
    }

    // One clip of a plain colour per experience; false when ffmpeg is not there.
    static bool MakeClips() {
        for (const Tour& tour : kTours) {
            const std::string path =
                Cache::CacheUtils::OnlineUrlToCachePath(Url(std::string("videos/") + tour.name + ".mp4"));
            IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
            const std::string command = std::string("ffmpeg -v error -y -f lavfi -i \"color=c=") + tour.clipColour +
                                        ":s=256x128:r=25:d=3\" -c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" + path +
                                        "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return false;
        }
        return true;
    }

    std::unique_ptr<App::WindowedPlayer> Open() { return OpenPlayerWindow(settings); }

    static bool WaitForSets(App::WindowedPlayer& player, int shown) { return WaitForSetsShown(player, shown); }

    static Media::Texture Capture(App::WindowedPlayer& player, const std::string& name) {
        // Let the panel fade in and the row settle.
        for (int i = 0; i < 90; ++i) player.Frame();
        player.CaptureNextFrame();
        player.Frame();
        Media::Texture shot = player.captured() ? *player.captured() : Media::Texture{};
        std::string error;
        SdlGl::SavePng(shot, "docks-" + name + ".png", error);
        return shot;
    }

    // Where the centre of each button's picture is on the screen, in pixels from the lower left,
    // keyed by the experience it loads.
    static std::map<std::string, Vector2> PicturePlaces(App::WindowedPlayer& player) {
        std::map<std::string, Vector2> places;
        const UI::Camera* camera = UI::Camera::main();
        for (SceneObject* button : player.scene().docks.buttons->children()) {
            const auto* leb = button->GetComponent<Player::LoadExperienceButton>();
            const Vector3 p = camera->WorldToScreenPoint(button->children()[0]->transform.Position());
            if (p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < kWindowWidth && p.y < kWindowHeight)
                places[leb->experienceName] = {p.x, p.y};
        }
        return places;
    }

    void Click(App::WindowedPlayer& player, Vector2 at) {
        SDL_Window* window = player.window().handle();
        const int x = static_cast<int>(at.x), y = kWindowHeight - 1 - static_cast<int>(at.y);
        SdlGl::Testing::PushMouseMotion(window, x, y);
        player.Frame();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SdlGl::Testing::PushMouseButton(window, type, x, y);
            player.Frame();
        }
    }

    // Every visible button shows its experience's icon at its place.
    static int CheckIcons(const Media::Texture& shot, const std::map<std::string, Vector2>& places) {
        int seen = 0;
        for (const Tour& tour : kTours) {
            auto it = places.find(tour.name);
            if (it == places.end()) continue;
            const Rgb p = At(shot, static_cast<int>(it->second.x), static_cast<int>(it->second.y));
            EXPECT_TRUE(Near(p, tour.icon)) << tour.name << "'s icon at " << it->second.x << ", " << it->second.y
                                            << " is " << Describe(p);
            ++seen;
        }
        return seen;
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

TEST_F(ExperienceDocksWindowTest, TheDockShowsThePickAndAClickPlaysThatExperience) {
    REQUIRE_REAL_VIDEO();
    settings.experienceButtons = "dock";
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSets(*player, 1));
    // The dock points the player at its middle experience.
    EXPECT_EQ(player->scene().media->currentExperience->name, "Beta");
    Media::Texture shot = Capture(*player, "dock");
    const auto places = PicturePlaces(*player);
    EXPECT_EQ(CheckIcons(shot, places), 3) << "all three buttons are in view";
    // Above the row only the video shows.
    EXPECT_TRUE(Near(At(shot, kWindowWidth / 2, kWindowHeight * 3 / 4), kTours[1].video));

    ASSERT_TRUE(places.count("Alpha"));
    Click(*player, places.at("Alpha"));
    ASSERT_TRUE(WaitForSets(*player, 2));
    EXPECT_EQ(player->scene().media->currentExperience->name, "Alpha");
    EXPECT_EQ(player->scene().docks.row->LoadedExperienceIndex(), 0);
    // The click chose the button, so it is no click on the video: after the double-click
    // interval has passed the new experience still plays.
    const double clicked = SDL_GetTicks() / 1000.0;
    while (SDL_GetTicks() / 1000.0 - clicked < 1.0) player->Frame();
    EXPECT_TRUE(player->scene().video->isPlaying());
    shot = Capture(*player, "dock-after-click");
    EXPECT_TRUE(Near(At(shot, kWindowWidth / 2, kWindowHeight * 3 / 4), kTours[0].video)) << "Alpha plays";
    // The menu button in the upper left corner shows the loaded experience's icon.
    EXPECT_TRUE(Near(At(shot, 16 + 32, kWindowHeight - 72 - 32), kTours[0].icon))
        << Describe(At(shot, 16 + 32, kWindowHeight - 72 - 32));
}

TEST_F(ExperienceDocksWindowTest, TheCarouselShowsThePickOnItsArc) {
    REQUIRE_REAL_VIDEO();
    settings.experienceButtons = "carousel";
    auto player = Open();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitForSets(*player, 1));
    const Media::Texture shot = Capture(*player, "carousel");
    const auto places = PicturePlaces(*player);
    EXPECT_EQ(CheckIcons(shot, places), 3);
    // The carousel's arc is even: the middle button straight ahead, the others a step either side.
    ASSERT_TRUE(places.count("Beta") && places.count("Alpha") && places.count("Gamma"));
    EXPECT_NEAR(places.at("Beta").x, kWindowWidth / 2.0f, 2);
    EXPECT_NEAR(places.at("Beta").x - places.at("Alpha").x, places.at("Gamma").x - places.at("Beta").x, 2);
}

}  // namespace
}  // namespace Lumo::Testing
