// Download throughput and memory: a 1 GiB file from nginx on loopback into the cache through
// the download manager, while the frame loop runs at 72 frames per second, against `curl -o` of
// the same file in the same run; and the resume of its second half against `curl -r`.
//
// Counters: seconds and MB/s of both, throughput ratio (goal >= 0.9), the peak growth of the
// resident memory while the manager downloads (goal < 32 MiB), and the frame rate it kept.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/testing/ContentStoreNginx.h"
#include "platform/testing/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kFileSize = std::int64_t{1} << 30;

std::int64_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::char_traits<char>::length(field));
    }
    return 0;
}

// Makes VmHWM start again from the current resident size.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct Setup {
    Lumo::Testing::TempDir dir;
    std::unique_ptr<Lumo::Testing::NginxContentStore> nginx;
    std::string url;
    std::string cachePath;

    Setup() {
        std::filesystem::create_directories(dir.Path() / "store");
        const std::string file = (dir.Path() / "store" / "big.bin").string();
        // Sparse: nginx reads zeros from the page cache, so the disk is not what is measured.
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, kFileSize) != 0)
            std::abort();
        ::close(fd);
        nginx = std::make_unique<Lumo::Testing::NginxContentStore>(dir.Path() / "store");
        url = nginx->Url("/big.bin");
        Lumo::IO::Application::SetPersistentDataPath(dir.Str() + "/cache");
        cachePath = Lumo::Cache::CacheUtils::OnlineUrlToCachePath(url);
        Lumo::Log::SetConsoleLevel(Lumo::Log::Level::Warning);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

double CurlSeconds(const std::string& url, const std::string& out, const std::string& range) {
    const std::string command =
        "curl -s -o '" + out + "' " + (range.empty() ? "" : "-r " + range + " ") + "'" + url + "'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove(out);
    return seconds;
}

struct ManagerRun {
    double seconds = 0;
    double peakGrowthMiB = 0;
    double framesPerSecond = 0;
    bool success = false;
};

ManagerRun ManagerSeconds(Setup& setup, bool allowResuming) {
    Lumo::Engine engine(std::make_unique<Lumo::SystemClock>(72));
    auto& manager = engine.CreateObject("Downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    engine.Frame();
    ManagerRun run;
    bool done = false;
    ResetPeak();
    const std::int64_t before = StatusKiB("VmRSS:");
    const auto start = Clock::now();
    const std::int64_t startFrame = engine.time().frameCount;
    manager.DownloadFile(
        setup.url,
        [&](Lumo::Cache::DownloadResult result, const std::string&) {
            done = true;
            run.success = result == Lumo::Cache::DownloadResult::Success;
        },
        false, allowResuming);
    while (!done) engine.Frame();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakGrowthMiB = static_cast<double>(StatusKiB("VmHWM:") - before) / 1024.0;
    run.framesPerSecond = static_cast<double>(engine.time().frameCount - startFrame) / run.seconds;
    return run;
}

void Report(benchmark::State& state, double curl, const ManagerRun& run, std::int64_t bytes) {
    const double mb = static_cast<double>(bytes) / 1e6;
    state.counters["curl_s"] = curl;
    state.counters["lumo_s"] = run.seconds;
    state.counters["curl_MBps"] = mb / curl;
    state.counters["lumo_MBps"] = mb / run.seconds;
    state.counters["ratio_to_curl"] = curl / run.seconds;
    state.counters["peak_rss_growth_MiB"] = run.peakGrowthMiB;
    state.counters["fps"] = run.framesPerSecond;
    if (!run.success)
        state.SkipWithError("the download did not succeed");
}

void BM_DownloadWhileFramesRun(benchmark::State& state) {
    if (!Lumo::Testing::NginxContentStore::Available()) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    Setup& setup = Shared();
    for (auto _ : state) {
        const double curl = CurlSeconds(setup.url, setup.dir.Str() + "/curl.bin", "");
        std::filesystem::remove(setup.cachePath);
        const ManagerRun run = ManagerSeconds(setup, false);
        state.SetIterationTime(run.seconds);
        Report(state, curl, run, kFileSize);
    }
}

void BM_ResumeSecondHalf(benchmark::State& state) {
    if (!Lumo::Testing::NginxContentStore::Available()) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    Setup& setup = Shared();
    for (auto _ : state) {
        const std::int64_t half = kFileSize / 2;
        const double curl = CurlSeconds(setup.url, setup.dir.Str() + "/curl.bin", std::to_string(half) + "-");
        std::filesystem::create_directories(std::filesystem::path(setup.cachePath).parent_path());
        { std::ofstream touch(setup.cachePath, std::ios::app); }
        std::filesystem::resize_file(setup.cachePath, static_cast<std::uintmax_t>(half));
        const ManagerRun run = ManagerSeconds(setup, true);
        state.SetIterationTime(run.seconds);
        Report(state, curl, run, kFileSize - half);
        if (std::filesystem::file_size(setup.cachePath) != static_cast<std::uintmax_t>(kFileSize)) {
            state.SkipWithError("the resumed file has the wrong size");
        }
    }
}

BENCHMARK(BM_DownloadWhileFramesRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumeSecondHalf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
