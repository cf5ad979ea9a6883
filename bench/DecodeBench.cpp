// Decode benchmark: the 4K 30 fps clip decoded whole, with no picture and no sound, by the
// project's libmpv backend (lumo-bench-decode), by `ffmpeg -f null -` and by
// `mpv --vo=null --untimed`: all three whole processes, timed from the spawn to the exit, on
// the same file read once before every sample. Software decoding on every side (the backend's
// own choice, and the programs' defaults).
//
// The backend has no flat-out mode and plays the clip in real time, so its wall time is the
// clip's length; the comparable figure is the CPU time (user + system) each process spent on
// decoding the same file. Both are printed, with the ratios of each.
//
//     lumo_decode_bench [--runs N]
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/harness/BenchCompare.h"
#include "bench/harness/BenchFiles.h"
#include "bench/harness/BenchProcess.h"
#include "platform/testing/Process.h"

namespace {

using namespace Lumo::Bench;
constexpr double kFrames = 25 * 30;

Sample Decode(const std::vector<std::string>& argv) {
    const ProcessRun run = RunProcess(ProcessCommand(argv));
    Sample sample = ProcessSample(run);
    if (sample.ok())
        sample.figures["fps"] = kFrames / run.wallSeconds;
    return sample;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchOptions options = ParseOptions(argc, argv);
    const std::string title = "Decode the 4K clip (3840x1920, 30 fps, 25 s H.264), whole processes";
    for (const char* program : {"ffmpeg", "mpv"}) {
        if (!Lumo::Testing::HaveProgram(program)) {
            PrintSkipped(title, std::string(program) + " is not installed");
            return 0;
        }
    }
    const std::filesystem::path clip = DataDir() / "clips" / "tour-4k.mp4";
    if (!EnsureClip4k(clip)) {
        PrintSkipped(title, "no 4K clip");
        return 0;
    }
    const auto warm = [&] { WarmFile(clip); };
    Comparison decode(title,
                      {{.label = "lumo-bench-decode",
                        .measure = [&] { return Decode({LUMO_BENCH_DECODE, clip.string()}); },
                        .prepare = warm},
                       {.label = "ffmpeg -f null",
                        .measure =
                            [&] {
                                return Decode({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", clip.string(),
                                               "-f", "null", "-"});
                            },
                        .prepare = warm},
                       {.label = "mpv --vo=null --untimed",
                        .measure =
                            [&] {
                                return Decode({"mpv", "--no-config", "--really-quiet", "--vo=null", "--ao=null",
                                               "--untimed", clip.string()});
                            },
                        .prepare = warm}},
                      options.runs);
    if (!decode.Run())
        return 1;
    decode.PrintFigure("wall_s", "wall", "s");
    decode.PrintFigure("fps", "frames/s", "fps");
    decode.PrintFigure("cpu_s", "cpu user+sys", "s");
    decode.PrintFigure("max_rss_mib", "peak RSS", "MiB");
    decode.PrintRatio("decode CPU lumo / ffmpeg (user+sys)", "lumo-bench-decode", "cpu_s", "ffmpeg -f null", "cpu_s");
    decode.PrintRatio("decode CPU lumo / mpv (user+sys)", "lumo-bench-decode", "cpu_s", "mpv --vo=null --untimed",
                      "cpu_s");
    std::printf("   (the backend plays in real time, so these wall-time ratios only show that pace)\n");
    decode.PrintRatio("decode wall lumo / ffmpeg", "lumo-bench-decode", "wall_s", "ffmpeg -f null", "wall_s");
    decode.PrintRatio("decode wall lumo / mpv", "lumo-bench-decode", "wall_s", "mpv --vo=null --untimed", "wall_s");
    return 0;
}
