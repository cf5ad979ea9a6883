// Shared scene for the menu tests: a temporary cache, a real content store on loopback with a
// small tour on it, the download manager and (when asked) the internet watcher, on the
// virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/NetworkWatcher.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/io/Json.h"
#include "platform/io/tests/TestImages.h"
#include "platform/scene/Engine.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Menus::Testing {

using Lumo::Testing::ContentStore;
using Lumo::Testing::TempDir;

// A 4x4 opaque PNG of one colour.
inline std::string SolidPng(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    IO::Testing::PngRecipe recipe;
    recipe.width = 4;
    recipe.height = 4;
    for (int i = 0; i < 16; ++i) recipe.rows.insert(recipe.rows.end(), {r, g, b});
    const auto bytes = IO::Testing::EncodePng(recipe);
    return std::string(bytes.begin(), bytes.end());
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(cache.Str());
        store.Put("/probe.txt", "the content store answers");
        SceneObject& downloads = engine.CreateObject("Downloads");
        downloads.AddComponent<Cache::FileDownloadManager>();
    }
    void TearDown() override { IO::Application::Reset(); }

    // Starts the internet watcher and waits for its first answer.
    void GoOnline() {
        SceneObject& object = engine.CreateObject("Watcher");
        object.SetActive(false);
        object.AddComponent<NetworkWatcher>().networkWatcherFileUrl = store.Url("/probe.txt");
        object.SetActive(true);
        ASSERT_TRUE(RunUntil([] { return Cache::InternetWatcher::InternetAvailable(); }));
    }

    // Frames wait for the network while a request runs.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 6000) {
        return engine.RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.02); });
    }

    // Puts an experience named `name` on the store with two sets: the first with a video, an
    // alternative video, a narration and two pins (one with a custom file), the second with a
    // video only; its icon and screenshot are pictures. Returns its URL without extension.
    std::string PutTour(const std::string& name, int videoBytes = 3000) {
        Experience e(name);
        const std::string base = "/content/" + name + "/";
        e.iconURL = store.Url(base + "icon.png");
        e.screenshotURL = store.Url(base + "shot.png");
        VideoSet first("First", store.Url(base + "first.mp4"));
        first.onlineAltVideoURL = store.Url(base + "first-alt.mp4");
        first.onlineAccompanimentURL = store.Url(base + "first.ogg");
        GazableModel withFile;
        withFile.customUrl = store.Url(base + "pin-picture.png");
        first.gazableModels = {withFile, GazableModel{}};
        VideoSet second("Second", store.Url(base + "second.mp4"));
        e.videoSets = {first, second};
        store.Put(base + "icon.png", SolidPng(200, 40, 40));
        store.Put(base + "shot.png", SolidPng(40, 200, 40));
        store.Put(base + "pin-picture.png", SolidPng(40, 40, 200));
        store.Put(base + "first.mp4", std::string(static_cast<size_t>(videoBytes), 'v'));
        store.Put(base + "first-alt.mp4", std::string(static_cast<size_t>(videoBytes), 'a'));
        store.Put(base + "first.ogg", std::string(500, 'n'));
        store.Put(base + "second.mp4", std::string(static_cast<size_t>(videoBytes), 'w'));
        store.Put("/experiences/" + name + ".lumo", IO::Json::Write(e, IO::JsonStyle::Pretty));
        return store.Url("/experiences/" + name);
    }

    // The cache file of a store path.
    std::string Cached(const std::string& path) const {
        return Cache::CacheUtils::OnlineUrlToCachePath(store.Url(path));
    }
    // Copies a store file into the cache, as an earlier run would have left it.
    void PreCache(const std::string& path) {
        const std::string target = Cached(path);
        IO::Files::CreateDirectories(std::filesystem::path(target).parent_path().string());
        IO::Files::WriteAllText(target, IO::Files::ReadAllText((store.Root() / path.substr(1)).string()));
    }

    Log::LogCapture log;
    TempDir cache, storeRoot;
    ContentStore store{storeRoot.Path()};
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
};

}  // namespace Lumo::Menus::Testing
