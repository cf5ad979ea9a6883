// lumo-tool: the authoring tool. It opens the editor for experiences (or, with --playlist, for
// playlists) in a window of the player's window stack; `lumo-tool check FILE...` checks tour
// files for authors and CI.
#include <unistd.h>

#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/PlayerEnvironment.h"
#include "app/PlayerSettings.h"
#include "app/ToolScene.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "tool/ToolController.h"
#include "tool/ToolKeys.h"

#ifdef LUMO_HAVE_SDL_GL
#include "app/WindowRun.h"
#endif
#if __has_include("tool/check/TourCheck.h")
#include "tool/check/TourCheck.h"
// Defined only when the header was found, so a source tree without the checker still builds and
// main answers "check" with an error.
#define LUMO_HAVE_TOUR_CHECK 1
#endif

// Either hands the arguments to the tour checker or opens the editor in a window. For the editor
// it loads the player's settings, overrides those that clash with editing, and registers the
// tool's scenes with the window run. There is no headless fallback: a missing window gives exit
// code 1, and settings that do not load give 2.
int main(int argc, char** argv) {
    // Tested before CLI11 sees the arguments, so the checker gets its list untouched. "lumo-tool
    // check a.lumo" reaches it as two arguments, with "check" in the place of the program name.
    if (argc >= 2 && std::string(argv[1]) == "check") {
#ifdef LUMO_HAVE_TOUR_CHECK
        return Lumo::Tool::RunTourCheck(argc - 1, argv + 1);
#else
        std::cerr << "lumo-tool: this build has no check command\n";
        return 2;
#endif
    }
    CLI::App cli{"Lumo tool: edits immersive 360-degree video tours and playlists"};
    std::string settingsPath = LUMO_DEFAULT_SETTINGS;
    Lumo::App::ToolSceneOptions options;
    cli.add_option("--settings", settingsPath, "TOML settings file")->capture_default_str();
    cli.add_flag("--playlist", options.isPlaylistTool, "edit a playlist (.lumopl) instead of an experience");
    cli.add_option("--preview-folder", options.previewFolderUrl,
                   "content store base URL the preview reads from (its Experiences/ folder)")
        ->capture_default_str();
    cli.add_option("file", options.openFile, "experience (or, with --playlist, playlist) file to open");
    CLI11_PARSE(cli, argc, argv);

    std::string error;
    auto settings = Lumo::App::LoadPlayerSettings(settingsPath, error);
    if (!settings) {
        std::cerr << "lumo-tool: " << error << "\n";
        return 2;
    }
    // The editor drags pins with the left button and turns the view with the middle one.
    settings->dragTurnsView = false;
    // These overrides come after the load, so they win over whatever the settings file says.
    settings->keyTurnSpeed = 0;
    settings->windowTitle = "Lumo tool";
#ifdef LUMO_HAVE_SDL_GL
    Lumo::App::WindowRunOptions windowOptions;
    windowOptions.firstScene = Lumo::Tool::kToolSceneName;
    // Captures by reference, which holds because settings and options outlive the RunWindowed call
    // below. The settings parameter is ignored in favour of the local ones.
    windowOptions.registerScenes = [&](Lumo::Engine& engine, const Lumo::App::PlayerSettings&) {
        Lumo::App::RegisterToolScenes(engine, *settings, options);
    };
    // A running tool controller decides what closing the window does. The engine is told to quit
    // directly only when there is no controller.
    windowOptions.onCloseRequested = [] {
        if (Lumo::Tool::ToolController* tool = Lumo::Tool::ToolController::instance())
            tool->OnClickQuit();
        else if (Lumo::Engine* engine = Lumo::Engine::Current())
            engine->Quit();
    };
    const int code = Lumo::App::RunWindowed(*settings, windowOptions, error);
    if (code >= 0)
        return code;
    std::cerr << "lumo-tool: no window: " << error << "\n";
#else
    std::cerr << "lumo-tool: this build has no window backend\n";
#endif
    return 1;
}
