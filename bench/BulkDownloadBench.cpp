// Bulk download benchmark: an experience of 20 videos from nginx on loopback into an empty
// cache with `lumo-player cache URL` (a whole process: the experience file, then the videos one
// after another through the download manager) against one `curl` process fetching the same 21
// files in one run, and against that curl followed by a sync of its files (the project's command
// flushes every file before it exits).
//
// Before every sample the output folder is emptied, every input is read once so nginx serves it
// from the page cache, and dirty pages are written out. Prints wall time, throughput, CPU and
// peak resident size of each side and the speed ratios (time of curl over time of lumo).
//
//     lumo_bulk_download_bench [--runs N] [--mib SIZE-OF-ONE-VIDEO]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/harness/BenchCompare.h"
#include "bench/harness/BenchFiles.h"
#include "bench/harness/BenchProcess.h"
#include "bench/harness/NginxAndCurl.h"
#include "content/Experience.h"
#include "platform/io/Json.h"
#include "platform/testing/ContentStoreNginx.h"
#include "platform/testing/Process.h"

namespace {

namespace fs = std::filesystem;
using namespace Lumo::Bench;

constexpr int kVideos = 20;

// Sparse: nginx serves the zeros from the page cache, so no side waits on the input disk.
bool MakeSparse(const fs::path& path, std::int64_t size) {
    std::error_code error;
    if (fs::is_regular_file(path, error) && static_cast<std::int64_t>(fs::file_size(path, error)) == size)
        return true;
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && ::ftruncate(fd, size) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

struct Fixture {
    fs::path store;
    fs::path out;  // emptied before every sample
    fs::path settings;
    std::vector<std::string> paths;  // endpoints of the 21 files, the experience file first
    std::string base;
    std::int64_t videoSize = 0;
    std::int64_t totalBytes = 0;

    void Reset() const {
        RemoveAll(out);
        fs::create_directories(out / "cache");
        fs::create_directories(out / "curl");
        for (const std::string& path : paths) WarmFile(store / path.substr(1));
        SettleWrites();
    }
    // Whether every file arrived whole below `root` (by its endpoint path).
    std::string Missing(const fs::path& root) const {
        for (size_t i = 1; i < paths.size(); ++i) {
            std::error_code error;
            const auto size = fs::file_size(root / paths[i].substr(1), error);
            if (error || static_cast<std::int64_t>(size) != videoSize)
                return "missing or short: " + paths[i];
        }
        return {};
    }
};

Sample LumoSample(const Fixture& f) {
    const ProcessRun run = RunProcess(ProcessCommand(
        {LUMO_PLAYER, "--settings", f.settings.string(), "cache", f.base + f.paths.front()}));
    Sample sample = ProcessSample(run);
    if (sample.ok())
        sample.problem = f.Missing(f.out / "cache");
    sample.figures["MBps"] = static_cast<double>(f.totalBytes) / 1e6 / run.wallSeconds;
    return sample;
}

Sample CurlSample(const Fixture& f, bool durable) {
    std::vector<std::string> argv = {"curl", "-s", "-f", "--create-dirs"};
    std::string files;
    for (const std::string& path : f.paths) {
        const std::string target = (f.out / "curl" / path.substr(1)).string();
        argv.insert(argv.end(), {"-o", target, f.base + path});
        files += " \"" + target + "\"";
    }
    if (durable) {
        std::string command;
        for (size_t i = 0; i < argv.size(); ++i) command += (i ? " \"" : "\"") + argv[i] + "\"";
        argv = {"sh", "-c", command + " && exec sync" + files};
    }
    const ProcessRun run = RunProcess(ProcessCommand(argv));
    Sample sample = ProcessSample(run);
    if (sample.ok())
        sample.problem = f.Missing(f.out / "curl");
    sample.figures["MBps"] = static_cast<double>(f.totalBytes) / 1e6 / run.wallSeconds;
    return sample;
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options = ParseOptions(argc, argv);
    std::int64_t mib = 32;
    for (size_t i = 0; i + 1 < options.rest.size(); ++i)
        if (options.rest[i] == "--mib")
            mib = std::max<std::int64_t>(1, std::atoll(options.rest[i + 1].c_str()));
    const std::string title = "Bulk download of a " + std::to_string(kVideos) + "-video experience (" +
                              std::to_string(mib) + " MiB each) from nginx on loopback (whole processes)";
    if (!HaveNginxAndCurl(title))
        return 0;

    Fixture f;
    const fs::path data = DataDir() / "bulk-download";
    f.store = data / "store";
    f.out = data / "out";
    f.videoSize = mib << 20;
    f.totalBytes = f.videoSize * kVideos;
    for (int i = 1; i <= kVideos; ++i) {
        const std::string path = "/videos/Bulk/clip-" + std::to_string(i) + ".mp4";
        if (!MakeSparse(f.store / path.substr(1), f.videoSize)) {
            PrintSkipped(title, "could not make " + (f.store / path.substr(1)).string());
            return 1;
        }
    }
    Lumo::Testing::NginxContentStore nginx(f.store);
    f.base = nginx.Url("");
    Lumo::Experience experience("Bulk");
    f.paths.push_back("/experiences/Bulk.lumo");
    for (int i = 1; i <= kVideos; ++i) {
        const std::string path = "/videos/Bulk/clip-" + std::to_string(i) + ".mp4";
        experience.videoSets.emplace_back("Clip " + std::to_string(i), f.base + path);
        f.paths.push_back(path);
    }
    fs::create_directories(f.store / "experiences");
    std::ofstream(f.store / "experiences" / "Bulk.lumo")
        << Lumo::IO::Json::Write(experience, Lumo::IO::JsonStyle::Pretty);
    fs::create_directories(data);
    f.settings = data / "player.toml";
    std::ofstream(f.settings) << "[paths]\npersistentDataPath = \"" << (f.out / "cache").string()
                              << "\"\nconfigPath = \"" << (f.out / "config").string() << "\"\n";

    Comparison bulk(title,
                    {{.label = "lumo-player cache", .measure = [&] { return LumoSample(f); }, .prepare = [&] { f.Reset(); }},
                     {.label = "curl", .measure = [&] { return CurlSample(f, false); }, .prepare = [&] { f.Reset(); }},
                     {.label = "curl; sync",
                      .measure = [&] { return CurlSample(f, true); },
                      .prepare = [&] { f.Reset(); }}},
                    options.runs);
    const bool ok = bulk.Run();
    if (ok) {
        bulk.PrintFigure("wall_s", "wall", "s");
        bulk.PrintFigure("MBps", "throughput", "MB/s");
        bulk.PrintFigure("cpu_s", "cpu user+sys", "s");
        bulk.PrintFigure("max_rss_mib", "peak RSS", "MiB");
        bulk.PrintRatio("bulk download speed lumo / curl (curl time / lumo time)", "curl", "wall_s",
                        "lumo-player cache", "wall_s");
        bulk.PrintRatio("bulk download speed lumo / (curl; sync), both on disk when done", "curl; sync", "wall_s",
                        "lumo-player cache", "wall_s");
    }
    RemoveAll(f.out);
    return ok ? 0 : 1;
}
