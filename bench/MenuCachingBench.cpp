// The caching screen with N cached experiences, offline (each line reads its experience from
// the cache once, when it starts):
//   BM_CachingScreenShow    building the lines and their first frame, as showing the screen does;
//   BM_CachingScreenTick    one refresh of every line, as the routines' half-second ticks do.
//   BM_BulkScreenUpdateView one refresh of the bulk downloads screen's N lines, as it runs after
//                           every ticked line of a batch.
// All are expected to grow linearly with N (the reported complexity): a tick reads no file and
// parses no experience, and a bulk refresh parses only experience files that changed since it
// last read them, so a batch of N ticked lines stays linear in N per line.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "delivery/DownloadLumoFilesAndVideosController.h"
#include "menus/CachingEntreeUI.h"
#include "menus/CachingUI.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

using namespace Lumo;
namespace fs = std::filesystem;

constexpr const char* kServer = "http://store.bench";

// A cache folder holding `count` experiences of three sets each, with their videos cached.
struct CachedExperiences {
    explicit CachedExperiences(int count) {
        root = fs::temp_directory_path() / ("lumo-menu-bench-" + std::to_string(std::random_device{}()));
        IO::Application::SetPersistentDataPath(root.string());
        for (int i = 0; i < count; ++i) {
            const std::string name = "Tour" + std::to_string(i);
            Experience e(name);
            for (int s = 0; s < 3; ++s) {
                VideoSet set("Set" + std::to_string(s), std::string(kServer) + "/videos/" + name + "-" + std::to_string(s) + ".mp4");
                const std::string video = Cache::CacheUtils::OnlineUrlToCachePath(set.onlineVideoURL);
                IO::Files::CreateDirectories(fs::path(video).parent_path());
                IO::Files::WriteAllText(video, std::string(64, 'v'));
                e.videoSets.push_back(set);
            }
            const std::string url = std::string(kServer) + "/experiences/" + name;
            const std::string file = Cache::CacheUtils::OnlineUrlToCachePath(url + ".lumo");
            IO::Files::CreateDirectories(fs::path(file).parent_path());
            e.SaveExperience(file);
            urls.push_back(url);
        }
    }
    ~CachedExperiences() {
        IO::Application::Reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    std::vector<std::string> urls;
};

// The screen with a line template of texts and images, as the menu scene has.
Menus::CachingUI& MakeScreen(Engine& engine, const std::vector<std::string>& urls) {
    SceneObject& object = engine.CreateObject("CachingScreen");
    object.SetActive(false);
    auto& screen = object.AddComponent<Menus::CachingUI>();
    screen.entreesParent = &engine.CreateObject("Lines", &object);
    screen.experienceURLs = urls;
    screen.entreeTemplate = [&engine](SceneObject& parent) -> Menus::CachingEntreeUI& {
        SceneObject& row = engine.CreateObject("Line", &parent);
        row.SetActive(false);
        auto& line = row.AddComponent<Menus::CachingEntreeUI>();
        line.nameText = &engine.CreateObject("Name", &row).AddComponent<UI::Text>();
        line.totalVideosText = &engine.CreateObject("Files", &row).AddComponent<UI::Text>();
        line.cachedVideosText = &engine.CreateObject("Cached", &row).AddComponent<UI::Text>();
        line.progressImage = &engine.CreateObject("Progress", &row).AddComponent<UI::Image>();
        row.SetActive(true);
        return line;
    };
    return screen;
}

void BM_CachingScreenShow(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    CachedExperiences cache(static_cast<int>(state.range(0)));
    Engine engine;
    Menus::CachingUI& screen = MakeScreen(engine, cache.urls);
    for (auto _ : state) {
        screen.gameObject().SetActive(true);
        engine.Frame();  // the lines start: each reads its experience once
        benchmark::DoNotOptimize(screen.Entrees().back()->experience);
        state.PauseTiming();
        screen.gameObject().SetActive(false);
        engine.Frame();  // the old lines are freed
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CachingScreenShow)->RangeMultiplier(2)->Range(25, 200)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_CachingScreenTick(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    CachedExperiences cache(static_cast<int>(state.range(0)));
    Engine engine;
    Menus::CachingUI& screen = MakeScreen(engine, cache.urls);
    screen.gameObject().SetActive(true);
    engine.Frame();
    for (auto _ : state) {
        for (const auto& line : screen.Entrees()) line->UpdateView();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CachingScreenTick)->RangeMultiplier(2)->Range(25, 200)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void BM_BulkScreenUpdateView(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    CachedExperiences cache(static_cast<int>(state.range(0)));
    Engine engine;
    SceneObject& root = engine.CreateObject("Bulk");
    SceneObject& lines = engine.CreateObject("Lines", &root);
    std::vector<std::string> files;
    for (const std::string& url : cache.urls) {
        SceneObject& line = engine.CreateObject("Line", &lines);
        line.AddComponent<UI::Toggle>();
        engine.CreateObject("Status", &line).AddComponent<UI::Text>();
        engine.CreateObject("Url", &line).AddComponent<UI::Text>();
        files.push_back(url + ".lumo");
    }
    auto& screen = root.AddComponent<DownloadLumoFilesAndVideosController>();
    screen.lumoFileURLs = files;
    screen.entreesParent = &lines;
    engine.RunFrames(2);  // the first view, which reads every experience once
    for (auto _ : state) screen.UpdateView();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BulkScreenUpdateView)->RangeMultiplier(2)->Range(25, 200)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace
