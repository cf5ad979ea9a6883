// lumo-bench-fetch: downloads one URL into a cache root through the download manager, in a
// frame loop held at 72 frames per second as the player runs it, and exits. The project's side
// of the download benchmark, so that it is a whole process like curl.
//
//     lumo-bench-fetch URL CACHE_ROOT [--resume] [--pause-at BYTES]
//
// --resume lets the download continue a partial file kept by an earlier run; --pause-at pauses
// the download (keeping its partial) once that many bytes of the file are there. Prints
// key=value lines: result, bytes (of the file), resumed_from, rss_growth_mib (the peak growth
// of the resident size while downloading) and fps (frames the loop kept while downloading).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"

namespace {

std::int64_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::atoll(line.c_str() + length);
    }
    return 0;
}

// Makes the peak resident size (VmHWM) start again from the current one.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

const char* ResultName(Lumo::Cache::DownloadResult result) {
    using R = Lumo::Cache::DownloadResult;
    switch (result) {
        case R::InProgress: return "InProgress";
        case R::Success: return "Success";
        case R::AlreadyCached: return "AlreadyCached";
        case R::UserAborted: return "UserAborted";
        case R::Error: return "Error";
    }
    return "Unknown";
}

}  // namespace

int main(int argc, char** argv) {
    std::string url, root;
    bool resume = false;
    std::int64_t pauseAt = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--resume") {
            resume = true;
        } else if (arg == "--pause-at" && i + 1 < argc) {
            pauseAt = std::atoll(argv[++i]);
        } else if (url.empty()) {
            url = arg;
        } else if (root.empty()) {
            root = arg;
        } else {
            std::fprintf(stderr, "lumo-bench-fetch: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (url.empty() || root.empty()) {
        std::fprintf(stderr, "usage: lumo-bench-fetch URL CACHE_ROOT [--resume] [--pause-at BYTES]\n");
        return 2;
    }
    Lumo::Log::SetConsoleLevel(Lumo::Log::Level::Warning);
    Lumo::IO::Application::SetPersistentDataPath(root);

    Lumo::Engine engine(std::make_unique<Lumo::SystemClock>(72));
    auto& manager = engine.CreateObject("Downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    engine.Frame();

    bool done = false;
    Lumo::Cache::DownloadResult result = Lumo::Cache::DownloadResult::InProgress;
    ResetPeak();
    const std::int64_t before = StatusKiB("VmRSS:");
    const double startTime = engine.time().realtimeSinceStartup;
    const std::int64_t startFrame = engine.time().frameCount;
    auto download = manager.StartFileDownload(
        url,
        [&](Lumo::Cache::DownloadResult r, const std::string&) {
            done = true;
            result = r;
        },
        false, resume || pauseAt > 0);
    std::int64_t have = 0;
    bool paused = false;
    while (!done) {
        engine.Frame();
        have = download->resumedFromByte + download->writtenBytesLength;
        if (pauseAt > 0 && have >= pauseAt && download->IsRunning()) {
            // Pausing tells the listeners at once (as an abort); the partial stays.
            paused = true;
            download->Pause();
            break;
        }
    }
    if (download)
        have = download->resumedFromByte + download->writtenBytesLength;
    const double seconds = engine.time().realtimeSinceStartup - startTime;
    const std::int64_t frames = engine.time().frameCount - startFrame;
    std::printf("result=%s\n", paused ? "Paused" : ResultName(result));
    std::printf("bytes=%lld\n", static_cast<long long>(have));
    std::printf("resumed_from=%lld\n", static_cast<long long>(download ? download->resumedFromByte : 0));
    std::printf("rss_growth_mib=%.2f\n", static_cast<double>(StatusKiB("VmHWM:") - before) / 1024.0);
    std::printf("fps=%.1f\n", seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    const bool ok = pauseAt > 0 ? paused : result == Lumo::Cache::DownloadResult::Success;
    return ok ? 0 : 1;
}
