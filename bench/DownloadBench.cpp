// Download benchmark: a large file from nginx on loopback into the cache through the download
// manager (lumo-bench-fetch, a whole process) against `curl -o` of the same URL (a whole
// process), and the resume of a paused download against `curl -r` from the same point.
//
// Both sides read the same file from nginx, which is read once before every sample so both
// find it in the page cache, and both write to the same disk, into a folder emptied (and all
// dirty pages written out) before every sample. Prints wall time, throughput, CPU and peak
// resident size of both, the speed ratio (goal >= 1.3) and the project's memory growth while it
// downloads (goal < 32 MiB). The project moves a finished download into place at once and
// flushes it on a worker, which a process that quits right away may still wait for at exit;
// curl never flushes. So the fresh download is also compared with curl followed by a sync of its
// file: the same bytes on the disk at the end.
//
//     lumo_download_bench [--runs N] [--mib SIZE]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/harness/BenchCompare.h"
#include "bench/harness/BenchFiles.h"
#include "bench/harness/BenchProcess.h"
#include "bench/harness/NginxAndCurl.h"
#include "delivery/CacheUtils.h"
#include "platform/io/Application.h"
#include "platform/testing/ContentStoreNginx.h"
#include "platform/testing/Process.h"

namespace {

namespace fs = std::filesystem;
using namespace Lumo::Bench;

// A sparse file: nginx serves its zeros from the page cache, so no side waits on the input
// disk, and making it costs nothing.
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

std::int64_t SizeOf(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

struct Fixture {
    fs::path input;
    fs::path out;        // emptied before every sample
    fs::path cacheRoot;  // the project's cache root, inside `out`
    fs::path curlFile;   // curl's output, inside `out`
    std::string url;
    std::int64_t size = 0;

    // The state every sample starts from: no output, the input in the page cache, nothing
    // dirty waiting to be written.
    void Reset() const {
        RemoveAll(out);
        fs::create_directories(cacheRoot);
        WarmFile(input);
        SettleWrites();
    }
    std::string CachePath() const {
        Lumo::IO::Application::SetPersistentDataPath(cacheRoot.string());
        return Lumo::Cache::CacheUtils::OnlineUrlToCachePath(url);
    }
};

Sample FetchSample(const Fixture& f, const std::vector<std::string>& extra, std::int64_t expectFrom) {
    std::vector<std::string> argv = {LUMO_BENCH_FETCH, f.url, f.cacheRoot.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const ProcessRun run = RunProcess(ProcessCommand(argv));
    Sample sample = ProcessSample(run);
    if (!sample.ok())
        return sample;
    const std::int64_t from = std::atoll(OutputValue(run.output, "resumed_from").c_str());
    if (OutputValue(run.output, "result") != "Success") {
        sample.problem = "the download reported " + OutputValue(run.output, "result");
    } else if (SizeOf(f.CachePath()) != f.size) {
        sample.problem = "the cached file has " + std::to_string(SizeOf(f.CachePath())) + " bytes, not " +
                         std::to_string(f.size);
    } else if (from != expectFrom) {
        sample.problem = "the download went on from byte " + std::to_string(from) + ", not from " +
                         std::to_string(expectFrom);
    }
    const double moved = static_cast<double>(f.size - from);
    sample.figures["MBps"] = moved / 1e6 / run.wallSeconds;
    sample.figures["rss_growth_mib"] = std::atof(OutputValue(run.output, "rss_growth_mib").c_str());
    sample.figures["fps"] = std::atof(OutputValue(run.output, "fps").c_str());
    return sample;
}

// `durable` runs curl and then `sync` of its output in one shell, so the file is on the disk when
// the process ends, as the project's download is when it reports Success (it syncs the partial
// before the rename); plain `curl -o` leaves its bytes in the page cache.
Sample CurlSample(const Fixture& f, std::int64_t from, bool durable = false) {
    std::vector<std::string> argv = {"curl", "-s", "-f", "-o", f.curlFile.string()};
    if (from > 0) {
        argv.push_back("-r");
        argv.push_back(std::to_string(from) + "-");
    }
    argv.push_back(f.url);
    if (durable)
        argv = {"sh", "-c", "curl -s -f -o \"$1\" \"$2\" && exec sync \"$1\"", "sh", f.curlFile.string(), f.url};
    const ProcessRun run = RunProcess(ProcessCommand(argv));
    Sample sample = ProcessSample(run);
    if (sample.ok() && SizeOf(f.curlFile) != f.size - from)
        sample.problem = "curl wrote " + std::to_string(SizeOf(f.curlFile)) + " bytes";
    sample.figures["MBps"] = static_cast<double>(f.size - from) / 1e6 / run.wallSeconds;
    return sample;
}

void PrintCommon(const Comparison& c) {
    c.PrintFigure("wall_s", "wall", "s");
    c.PrintFigure("MBps", "throughput", "MB/s");
    c.PrintFigure("cpu_s", "cpu user+sys", "s");
    c.PrintFigure("max_rss_mib", "peak RSS", "MiB");
    c.PrintFigure("rss_growth_mib", "RSS growth", "MiB");
    c.PrintFigure("fps", "frame rate", "fps");
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options = ParseOptions(argc, argv);
    std::int64_t mib = 1024;
    for (size_t i = 0; i + 1 < options.rest.size(); ++i)
        if (options.rest[i] == "--mib")
            mib = std::max<std::int64_t>(16, std::atoll(options.rest[i + 1].c_str()));
    const std::string title = "Download " + std::to_string(mib) + " MiB from nginx on loopback (whole processes)";
    if (!HaveNginxAndCurl(title))
        return 0;

    Fixture f;
    const fs::path base = DataDir() / "download";
    f.size = mib << 20;
    f.input = base / "store" / "big.bin";
    f.out = base / "out";
    f.cacheRoot = f.out / "cache";
    f.curlFile = f.out / "curl.bin";
    if (!MakeSparse(f.input, f.size)) {
        PrintSkipped(title, "could not make " + f.input.string());
        return 1;
    }
    Lumo::Testing::NginxContentStore nginx(base / "store");
    f.url = nginx.Url("/big.bin");

    Comparison fresh(title + ": lumo-bench-fetch vs curl -o",
                     {{.label = "lumo-bench-fetch",
                       .measure = [&] { return FetchSample(f, {}, 0); },
                       .prepare = [&] { f.Reset(); }},
                      {.label = "curl -o",
                       .measure = [&] { return CurlSample(f, 0); },
                       .prepare = [&] { f.Reset(); }},
                      {.label = "curl -o; sync",
                       .measure = [&] { return CurlSample(f, 0, true); },
                       .prepare = [&] { f.Reset(); }}},
                     options.runs);
    bool ok = fresh.Run();
    if (ok) {
        PrintCommon(fresh);
        fresh.PrintRatio("download speed lumo / curl -o (curl time / lumo time)", "curl -o", "wall_s",
                         "lumo-bench-fetch", "wall_s", ">= 1.3");
        fresh.PrintRatio("download speed lumo / (curl -o; sync), both on disk when done", "curl -o; sync", "wall_s",
                         "lumo-bench-fetch", "wall_s");
        fresh.PrintLimit("memory growth of lumo while downloading, MiB", "lumo-bench-fetch", "rss_growth_mib",
                         "<= 32");
    }

    // Resume: the project's partial comes from a download of its own paused at half the file
    // (through the public pause), so it is the partial the manager itself keeps; curl starts
    // from the same byte. The pause is taken at a frame, a little past the half, so the speeds
    // are compared per byte moved.
    const std::int64_t half = f.size / 2;
    std::int64_t kept = 0;
    std::string pauseProblem;
    Comparison resume(title + ": resume of the second half, lumo-bench-fetch --resume vs curl -r",
                      {{.label = "lumo-bench-fetch --resume",
                        .measure =
                            [&] {
                                if (!pauseProblem.empty())
                                    return Sample{.figures = {}, .problem = pauseProblem};
                                return FetchSample(f, {"--resume"}, kept);
                            },
                        .prepare =
                            [&] {
                                f.Reset();
                                const ProcessRun paused = RunProcess(ProcessCommand(
                                    {LUMO_BENCH_FETCH, f.url, f.cacheRoot.string(), "--pause-at",
                                     std::to_string(half)}));
                                kept = std::atoll(OutputValue(paused.output, "bytes").c_str());
                                pauseProblem = paused.ok && OutputValue(paused.output, "result") == "Paused" &&
                                                       kept >= half && kept < f.size
                                                   ? ""
                                                   : "the paused download did not keep its first half: " +
                                                         paused.problem + paused.output;
                                WarmFile(f.input);
                                SettleWrites();
                            }},
                       {.label = "curl -r",
                        .measure = [&] { return CurlSample(f, half); },
                        .prepare = [&] { f.Reset(); }}},
                      options.runs);
    if (resume.Run()) {
        PrintCommon(resume);
        resume.PrintRatio("resume speed per byte lumo / curl -r", "lumo-bench-fetch --resume", "MBps", "curl -r",
                          "MBps", ">= 1.3");
        resume.PrintLimit("memory growth of lumo while resuming, MiB", "lumo-bench-fetch --resume", "rss_growth_mib",
                          "<= 32");
    } else {
        ok = false;
    }
    RemoveAll(f.out);
    return ok ? 0 : 1;
}
