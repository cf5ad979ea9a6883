// lumo-player: the viewer's player. It opens a window when a display is there and plays the
// tour in it; without a display, or with --headless, it plays the tour's steps on the virtual
// clock and logs them.
#include <CLI/CLI.hpp>

#include <iostream>
#include <unistd.h>

#include "app/CacheCommand.h"
#include "app/HeadlessRun.h"
#include "app/HeatmapCommand.h"
#include "app/MenuScene.h"
#include "app/PlayerSettings.h"
#include "app/PreloadScene.h"
#include "app/WindowHeadset.h"
#include "platform/core/Log.h"

#ifdef LUMO_HAVE_SDL_GL
#include "app/WindowRun.h"
#endif

// Parses the command line, loads the settings and then hands the process to one way of running:
// the cache command, the heatmap, the operator's menus, the window or the headless run. The
// subcommands are tested first and return their own exit codes. The viewer itself tries the window
// unless --headless is given, and a negative code from the window run lets control fall through to
// the headless run. Settings that do not load, steps that do not parse and options that cannot be
// met end with exit code 2.
int main(int argc, char** argv) {
    CLI::App cli{"Lumo player: plays immersive 360-degree video tours"};
    bool headless = false;
    std::string settingsPath = LUMO_DEFAULT_SETTINGS;
    std::string steps;
    std::string screenshot;
    // Minus one means the option was not given. The check on --quit-after refuses negative input,
    // so a value of 0 or more further down came from the user, and 0 is a real request.
    double quitAfter = -1;
    cli.add_flag("--headless", headless, "run without a window on the virtual clock");
    bool tryHeadset = false;
    cli.add_flag("--xr", tryHeadset, "show the video in a headset through OpenXR as well (flat without one)");
    cli.add_option("--settings", settingsPath, "TOML settings file")->capture_default_str();
    cli.add_option("--steps", steps,
                   "headless: comma-separated steps: next, prev, alt, home, wait:<seconds>");
    cli.add_option("--screenshot", screenshot,
                   "windowed: save a PNG of the window, then quit. The frame saved is the first one "
                   "drawn with a new video picture after the first set's UI has turned on: the "
                   "tour's first video playing undimmed with its titles");
    cli.add_option("--quit-after", quitAfter,
                   "windowed: quit SECONDS of real time after the first video frame was shown on "
                   "screen (0: right after it); fails with exit code 1 when no video frame is "
                   "shown within 60 s")
        ->option_text("SECONDS")
        ->check(CLI::NonNegativeNumber);
    Lumo::App::CacheCommandOptions cacheOptions;
    CLI::App* cache = cli.add_subcommand("cache", "download an experience and every file it needs into the cache, "
                                                  "or --check what is cached, without the network");
    // Lets options of the main command stand after the subcommand, as in "cache URL --settings
    // file".
    cache->fallthrough();
    cache->add_option("url", cacheOptions.url, "experience (.lumo) or playlist (.lumopl) URL");
    cache->add_flag("--check", cacheOptions.check, "verify the cached files (present, complete, decodable)");
    cache->add_flag("--verbose", cacheOptions.verbose, "show the log on stderr");
    Lumo::App::HeatmapOptions heatmap;
    CLI::App* heatmapCommand = cli.add_subcommand("heatmap", "draw where viewers looked in one video set as a PNG");
    heatmapCommand->add_option("--set", heatmap.set, "the set's videoID, name or video URL")->required();
    heatmapCommand->add_option("--experience", heatmap.experience, "only viewings of this experience");
    heatmapCommand->add_option("--out", heatmap.outPath, "the PNG file to write")->required();
    heatmapCommand->add_option("--width", heatmap.width, "width of the picture in pixels")->capture_default_str();
    CLI::App* menu = cli.add_subcommand("menu", "open the operator's menus: pick experiences, download their content");
    bool softwareCursor = false;
    menu->add_flag("--cursor", softwareCursor, "drive the menus with the software cursor");
    // The macro returns from main on --help or a parse error. The variables bound above hold the
    // user's values only from here on.
    CLI11_PARSE(cli, argc, argv);

    std::string error;
    auto settings = Lumo::App::LoadPlayerSettings(settingsPath, error);
    if (!settings) {
        std::cerr << "lumo-player: " << error << "\n";
        return 2;
    }
    if (*cache) {
        // The bar is drawn with carriage returns and an erase sequence, so it is kept out of
        // output that goes to a file or a pipe.
        cacheOptions.progressBar = ::isatty(STDOUT_FILENO) == 1;
        // Has to come before the command, which does not return until its work is over.
        Lumo::App::InstallCacheInterruptHandler();
        return Lumo::App::RunCacheCommand(*settings, cacheOptions, std::cout);
    }
    if (*heatmapCommand)
        return Lumo::App::RunHeatmap(*settings, heatmap);
    if (menu->parsed()) {
        // The menus have no headless form, so a negative code ends the program here instead of
        // falling through as the viewer does.
        const int code = Lumo::App::RunMenuWindowed(*settings, {.softwareCursor = softwareCursor}, error);
        if (code >= 0)
            return code;
        std::cerr << "lumo-player: the menus need a window: " << error << "\n";
        return 2;
    }
    Lumo::App::HeadlessRunOptions options;
    // The demo steps go in first and stay when --steps is absent, since the empty test then skips
    // the parser. Bad steps end the program even when a window would have been used.
    options.steps = Lumo::App::DemoSteps();
    if (!steps.empty() && !Lumo::App::ParseSteps(steps, options.steps, error)) {
        std::cerr << "lumo-player: " << error << "\n";
        return 2;
    }
    if (!headless) {
#ifdef LUMO_HAVE_SDL_GL
        Lumo::App::WindowRunOptions windowOptions;
        windowOptions.screenshotPath = screenshot;
        windowOptions.tryHeadset = tryHeadset;
        if (settings->preloadScreen) {
            windowOptions.firstScene = Lumo::App::kPreloadSceneName;
            // The scene builder keeps its own copy of the settings, because the engine calls it
            // later, when the reference passed in here may be gone.
            windowOptions.registerScenes = [](Lumo::Engine& engine, const Lumo::App::PlayerSettings& s) {
                engine.RegisterScene(Lumo::App::kPreloadSceneName, [s](Lumo::Engine& e) {
                    Lumo::App::BuildPreloadScene(e, s, Lumo::App::kPlayerSceneName);
                });
            };
        }
        // Left unset when the option is absent, so the minus one is not handed on as a time.
        if (quitAfter >= 0)
            windowOptions.quitAfter = quitAfter;
        const int code = Lumo::App::RunWindowed(*settings, windowOptions, error);
        // Zero and up is the window run's own exit code. A negative code means there was no
        // window, with the reason in error.
        if (code >= 0)
            return code;
        Lumo::Log::Info("No window (" + error + "); running headless");
#else
        Lumo::Log::Info("No window backend in this build; running headless");
#endif
    }
    // Reached only when nothing ran in a window. A screenshot or a timed quit cannot be honoured
    // here, so the program refuses instead of playing the tour without them. With both options
    // given, the message names --screenshot.
    if (!screenshot.empty() || quitAfter >= 0) {
        std::cerr << "lumo-player: " << (screenshot.empty() ? "--quit-after" : "--screenshot")
                  << " needs a window\n";
        return 2;
    }
    // Only a warning, since the option promises to carry on without a headset.
    if (tryHeadset)
        Lumo::Log::Warning(std::string(Lumo::App::WindowHeadset::kNotUsed) + "a headset needs a window");
    return Lumo::App::RunHeadless(*settings, options);
}
