// The menu scene in a window on a private X server, against a real content store on loopback:
// the caching screen shows a line per picked experience with its name, counts, icon and the
// progress of a running download, and a mouse click on a line's button starts that download.
// The screenshot is kept as a test artefact (LUMO_TEST_ARTEFACTS, else the test's folder).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "app/MenuScene.h"
#include "app/WindowRun.h"
#include "app/tests/WindowTestSupport.h"
#include "content/Experience.h"
#include "content/Playlist.h"
#include "content/SettingsManager.h"
#include "delivery/CacheUtils.h"
#include "menus/CachingEntreeUI.h"
#include "menus/CachingUI.h"
#include "menus/MenuStateManager.h"
#include "menus/PlaylistSelectorUI.h"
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
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "delivery/DeliveryServices.h"

namespace Lumo::Testing {
namespace {

std::string SolidPng(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    IO::Testing::PngRecipe recipe;
    recipe.width = recipe.height = 8;
    for (int i = 0; i < 64; ++i) recipe.rows.insert(recipe.rows.end(), {r, g, b});
    const auto bytes = IO::Testing::EncodePng(recipe);
    return std::string(bytes.begin(), bytes.end());
}

bool Near(const Rgb& p, int r, int g, int b, int tolerance = 14) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

int CountPixels(const Media::Texture& shot, int r, int g, int b) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) count += Near(At(shot, x, y), r, g, b) ? 1 : 0;
    }
    return count;
}

class MenuWindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings = WindowTestSettings(dir);
        settings.experiencesOnlineFolder = store.Url("/experiences/");
        settings.networkWatcherFileUrl = store.Url("/probe.txt");
        settings.shouldDisplayOnlyErrorText = true;
        store.Put("/probe.txt", "the content store answers");
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        // Two experiences picked in one playlist; the first has its icon cached, and its video
        // is large, so its download is still running when the picture is taken.
        Player::LumoPlayList playlist("Harbour");
        for (const std::string name : {"Quay", "Lighthouse"}) {
            Experience e(name);
            e.iconURL = store.Url("/content/" + name + "/icon.png");
            e.videoSets = {VideoSet("Set", store.Url("/content/" + name + "/video.mp4"))};
            store.Put("/content/" + name + "/icon.png", SolidPng(220, 30, 30));
            store.Put("/content/" + name + "/video.mp4", std::string(name == "Quay" ? 2000000 : 4000, 'v'));
            store.Put("/experiences/" + name + ".lumo", IO::Json::Write(e, IO::JsonStyle::Pretty));
            playlist.experienceSets.emplace_back(name, "", "");
        }
        const std::string icon = Cache::CacheUtils::OnlineUrlToCachePath(store.Url("/content/Quay/icon.png"));
        IO::Files::CreateDirectories(std::filesystem::path(icon).parent_path());
        IO::Files::WriteAllText(icon, SolidPng(220, 30, 30));
        IO::Files::CreateDirectories(settings.persistentDataPath + "/playlists");
        ASSERT_TRUE(playlist.SaveLumoPlayList(settings.persistentDataPath + "/playlists/Harbour"));
        DictionaryStringExperienceSet pick;
        pick.Add("Harbour", playlist.experienceSets[0]);
        pick.Add("Harbour", playlist.experienceSets[1]);
        const std::string config = settings.persistentDataPath + SettingsManager::kDefaultConfigFile;
        IO::Files::CreateDirectories(std::filesystem::path(config).parent_path());
        IO::Files::WriteAllText(config, IO::Json::Write(pick, IO::JsonStyle::Compact));
    }

    void TearDown() override {
        Media::MediaBackends::SetVideoFactory({});
        IO::Application::Reset();
    }

    std::unique_ptr<App::WindowedPlayer> Open() {
        App::WindowRunOptions options;
        options.installMediaBackends = false;
        options.firstScene = App::kMenuSceneName;
        options.registerScenes = [this](Engine& engine, const App::PlayerSettings& s) {
            engine.RegisterScene(App::kMenuSceneName, [this, s](Engine& e) { menu = App::BuildMenuScene(e, s); });
        };
        std::string error;
        auto window = App::WindowedPlayer::Open(settings, options, error);
        EXPECT_TRUE(window) << error;
        return window;
    }

    static bool RunUntil(App::WindowedPlayer& window, const std::function<bool()>& done, int frames = 1200) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (!window.Frame()) return false;
        }
        return done();
    }

    static Media::Texture Capture(App::WindowedPlayer& window) {
        return CaptureFrame(window);
    }

    // Where a line's download button is drawn, in window pixels from the top left.
    static std::pair<int, int> ScreenPointOf(App::WindowedPlayer& window, SceneObject& object) {
        auto* camera = window.engine().Find("Main Camera")->GetComponent<UI::Camera>();
        const auto corners = UI::RectOf(&object)->GetWorldCorners();
        const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        const Vector3 screen = camera->WorldToScreenPoint(centre);
        return {static_cast<int>(screen.x), kWindowHeight - 1 - static_cast<int>(screen.y)};
    }

    TempDir dir, storeRoot;
    ContentStore store{storeRoot.Path()};
    Log::LogCapture log;
    App::PlayerSettings settings;
    App::MenuScene menu;
};

TEST_F(MenuWindowTest, TheCachingScreenShowsItsLinesAndTheProgressOfARunningDownload) {
    auto window = Open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(RunUntil(*window, [&] { return Cache::InternetWatcher::InternetAvailable(); }));
    menu.main->GoToState(App::kCachingState);
    ASSERT_TRUE(RunUntil(*window, [&] {
        const auto& lines = menu.caching->Entrees();
        return lines.size() == 2 && lines[0] && lines[1] && lines[0]->experience && lines[1]->experience &&
               !lines[0]->IsDownloading() && !lines[1]->IsDownloading() && lines[0]->IsIconLoaded();
    }));
    for (int i = 0; i < 40; ++i) window->Frame();

    // A mouse click on the first line's button starts its download; the body stops a quarter
    // of the way, so the bar shows the transfer in flight.
    store.PauseBodyAt(500000);
    Menus::CachingEntreeUI& quay = *menu.caching->Entrees()[0].Get();
    const auto [x, y] = ScreenPointOf(*window, quay.downloadOrStopImage->gameObject());
    SDL_WarpMouseInWindow(window->window().handle(), x, y);
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        if (type == SDL_MOUSEMOTION)
            SdlGl::Testing::PushMouseMotion(window->window().handle(), x, y);
        else
            SdlGl::Testing::PushMouseButton(window->window().handle(), type, x, y);
        window->Frame();
    }
    ASSERT_TRUE(RunUntil(*window, [&] {
        return quay.IsDownloading() && quay.progressImage->fillAmount > 0.2f;
    }, 3000)) << "the click did not start the download";
    for (int i = 0; i < 10; ++i) window->Frame();
    const Media::Texture shot = Capture(*window);
    store.ClearBodyPause();
    ASSERT_EQ(shot.width, kWindowWidth);

    const char* artefacts = std::getenv("LUMO_TEST_ARTEFACTS");
    const std::string folder = artefacts ? artefacts : dir.Str();
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(SdlGl::SavePng(shot, folder + "/caching-screen.png", error)) << error;

    // The rows, the cached icon of the first line, and a progress bar partly filled: green fill
    // beside the grey rest of the bar.
    EXPECT_GT(CountPixels(shot, 46, 54, 69), 2000) << "line rows";
    EXPECT_GT(CountPixels(shot, 220, 30, 30), 50) << "the cached icon";
    const int filled = CountPixels(shot, 51, 204, 77);
    const int rest = CountPixels(shot, 77, 77, 77);
    EXPECT_GT(filled, 20) << "progress fill";
    EXPECT_GT(rest, filled) << "the bar's unfilled part";
    EXPECT_EQ(quay.nameText->text, "Quay");
    EXPECT_EQ(quay.totalVideosText->text, "1 Files");
}

}  // namespace
}  // namespace Lumo::Testing
