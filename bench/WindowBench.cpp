// Window benchmarks under a private Xvfb server, lumo-player against the mpv program, both
// whole processes in a 1280x720 window on the same 4K clip (read once before every sample):
//
//   first-frame  from the spawn to the exit of `lumo-player --quit-after 0` (it quits once the
//                first video frame was presented) against `mpv --vo=gpu --frames=1`; goal
//                lumo / mpv <= 1.2.
//   cpu          the user+system CPU time of `lumo-player --quit-after 20` (20 s after the first
//                frame) against `mpv --vo=gpu --length=20`; goal lumo / mpv <= 1.0.
//
// A player without --quit-after is measured the nearest fair way, and the output says so:
// for the first frame with --screenshot (which quits after saving the first video frame, so it
// also pays for one PNG), for the CPU time by asking both programs to quit 20 s after their
// start.
//
//     lumo_window_bench [first-frame|cpu] [--runs N]
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchTour.h"
#include "bench/harness/BenchCompare.h"
#include "bench/harness/BenchFiles.h"
#include "bench/harness/BenchProcess.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/Log.h"
#include "platform/testing/Process.h"
#include "platform/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Lumo::Bench;

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kPlaySeconds = 20;

// Xvfb has only Mesa's software OpenGL, which mpv refuses unless told (--gpu-sw); the player
// draws with the same renderer.
const std::vector<std::string> kMpv = {"mpv",       "--no-config", "--really-quiet",      "--vo=gpu",
                                       "--gpu-sw", "--ao=null",   "--geometry=1280x720"};

bool PlayerHasQuitAfter() {
    const ProcessRun help = RunProcess(ProcessCommand({LUMO_PLAYER, "--help"}));
    return help.output.find("--quit-after") != std::string::npos;
}

// A player sample; it fails when the player fell back to its headless run.
Sample PlayerSample(ProcessCommand command) {
    command.timeoutSeconds = 120;
    const ProcessRun run = RunProcess(command);
    Sample sample = ProcessSample(run);
    if (sample.ok() && (run.output + run.errors).find("running headless") != std::string::npos)
        sample.problem = "lumo-player opened no window: " + run.output + run.errors;
    return sample;
}

Sample MpvSample(ProcessCommand command) {
    command.timeoutSeconds = 120;
    return ProcessSample(RunProcess(command));
}

std::vector<std::string> With(std::vector<std::string> base, std::initializer_list<std::string> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

void AddCpuShare(Comparison& c, const std::vector<std::string>& sides) {
    // Printed as a share of one core over the run, next to the totals.
    for (const std::string& side : sides) {
        const auto cpu = c.Values(side, "cpu_s");
        const auto wall = c.Values(side, "wall_s");
        std::vector<double> share;
        for (size_t i = 0; i < std::min(cpu.size(), wall.size()); ++i) share.push_back(100 * cpu[i] / wall[i]);
        const Spread s = Summarise(share);
        std::printf("   %-32s %-14s median %9.1f %%     min %9.1f  max %9.1f  IQR %.1f-%.1f\n", side.c_str(),
                    "cpu of a core", s.median, s.min, s.max, s.q1, s.q3);
    }
}

bool FirstFrame(const BenchTour& tour, const fs::path& clip, bool quitAfter, int runs, const fs::path& scratch) {
    const std::string shot = (scratch / "first-frame.png").string();
    const std::string player = quitAfter ? "lumo-player --quit-after 0" : "lumo-player --screenshot";
    std::vector<std::string> playerArgs = {LUMO_PLAYER, "--settings", tour.settingsPath};
    if (quitAfter) {
        playerArgs.insert(playerArgs.end(), {"--quit-after", "0"});
    } else {
        std::printf("\n   note: this lumo-player has no --quit-after; its first frame is timed with --screenshot,\n"
                    "   which also encodes one PNG of the window before it quits\n");
        playerArgs.insert(playerArgs.end(), {"--screenshot", shot});
    }
    const auto prepare = [&] {
        RemoveAll(shot);
        WarmFile(clip);
    };
    Comparison c("Start to first frame in a 1280x720 window under Xvfb (whole processes)",
                 {{.label = player, .measure = [&] { return PlayerSample(ProcessCommand(playerArgs)); }, .prepare = prepare},
                  {.label = "mpv --vo=gpu --frames=1",
                   .measure = [&] { return MpvSample(ProcessCommand(With(kMpv, {"--frames=1", tour.clipPath}))); },
                   .prepare = prepare}},
                 runs);
    if (!c.Run())
        return false;
    c.PrintFigure("wall_s", "start to exit", "ms", 1000);
    c.PrintFigure("cpu_s", "cpu user+sys", "s");
    c.PrintFigure("max_rss_mib", "peak RSS", "MiB");
    c.PrintRatio("first frame lumo / mpv (time)", player, "wall_s", "mpv --vo=gpu --frames=1", "wall_s", "<= 1.2");
    return true;
}

bool WindowCpu(const BenchTour& tour, const fs::path& clip, bool quitAfter, int runs) {
    const std::string seconds = std::to_string(static_cast<int>(kPlaySeconds));
    ProcessCommand player({LUMO_PLAYER, "--settings", tour.settingsPath});
    ProcessCommand mpv(With(kMpv, {tour.clipPath}));
    std::string playerLabel = "lumo-player --quit-after " + seconds;
    std::string mpvLabel = "mpv --vo=gpu --length=" + seconds;
    if (quitAfter) {
        player.argv.insert(player.argv.end(), {"--quit-after", seconds});
        mpv.argv.insert(mpv.argv.end() - 1, "--length=" + seconds);
    } else {
        std::printf("\n   note: this lumo-player has no --quit-after; both programs are asked to quit (SIGTERM)\n"
                    "   %s s after their start instead\n",
                    seconds.c_str());
        player.stopAfterSeconds = mpv.stopAfterSeconds = kPlaySeconds;
        playerLabel = "lumo-player (stopped at " + seconds + " s)";
        mpvLabel = "mpv --vo=gpu (stopped at " + seconds + " s)";
    }
    const auto prepare = [&] { WarmFile(clip); };
    Comparison c("CPU time of " + seconds + " s of 4K30 playback in a 1280x720 window under Xvfb (whole processes)",
                 {{.label = playerLabel, .measure = [&] { return PlayerSample(player); }, .prepare = prepare},
                  {.label = mpvLabel, .measure = [&] { return MpvSample(mpv); }, .prepare = prepare}},
                 runs);
    if (!c.Run())
        return false;
    c.PrintFigure("cpu_s", "cpu user+sys", "s");
    c.PrintFigure("user_s", "cpu user", "s");
    c.PrintFigure("sys_s", "cpu sys", "s");
    c.PrintFigure("wall_s", "wall", "s");
    AddCpuShare(c, {playerLabel, mpvLabel});
    c.PrintFigure("max_rss_mib", "peak RSS", "MiB");
    c.PrintRatio("window CPU lumo / mpv (user+sys)", playerLabel, "cpu_s", mpvLabel, "cpu_s", "<= 1.0");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchOptions options = ParseOptions(argc, argv, 5);
    Lumo::Log::SetConsoleLevel(Lumo::Log::Level::Warning);
    bool firstFrame = options.rest.empty(), cpu = options.rest.empty();
    for (const std::string& arg : options.rest) {
        if (arg == "first-frame") {
            firstFrame = true;
        } else if (arg == "cpu") {
            cpu = true;
        } else {
            std::fprintf(stderr, "usage: lumo_window_bench [first-frame|cpu] [--runs N]\n");
            return 2;
        }
    }
    const std::string title = "Window benchmarks (lumo-player vs mpv under Xvfb)";
    if (!Lumo::Testing::HaveProgram("mpv")) {
        PrintSkipped(title, "mpv is not installed");
        return 0;
    }
    const fs::path clip = DataDir() / "clips" / "tour-4k.mp4";
    if (!EnsureClip4k(clip)) {
        PrintSkipped(title, "no 4K clip");
        return 0;
    }
    Lumo::SdlGl::Testing::XvfbServer xvfb("1920x1080x24");
    if (!xvfb.Running()) {
        PrintSkipped(title, xvfb.Problem());
        return 0;
    }
    // The tour's cache sits beside the clip, on the same disk.
    const fs::path tourDir = DataDir() / "window-tour";
    RemoveAll(tourDir);
    std::string error;
    const auto tour = MakeBenchTour(tourDir, clip, kWidth, kHeight, error);
    if (!tour) {
        PrintSkipped(title, error);
        return 1;
    }
    Lumo::Testing::TempDir scratch;
    const bool quitAfter = PlayerHasQuitAfter();
    bool ok = true;
    if (firstFrame)
        ok = FirstFrame(*tour, clip, quitAfter, options.runs, scratch.Path()) && ok;
    if (cpu)
        ok = WindowCpu(*tour, clip, quitAfter, options.runs) && ok;
    RemoveAll(tourDir);
    return ok ? 0 : 1;
}
