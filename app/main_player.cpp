// lumo-player: the viewer's player. Until the window backend exists it runs headless.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/HeadlessRun.h"
#include "app/PlayerSettings.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    CLI::App cli{"Lumo player: plays immersive 360-degree video tours"};
    bool headless = false;
    std::string settingsPath = LUMO_DEFAULT_SETTINGS;
    std::string steps;
    cli.add_flag("--headless", headless, "run without a window on the virtual clock");
    cli.add_option("--settings", settingsPath, "TOML settings file")->capture_default_str();
    cli.add_option("--steps", steps, "comma-separated steps: next, prev, alt, home, wait:<seconds>");
    CLI11_PARSE(cli, argc, argv);

    std::string error;
    auto settings = Lumo::App::LoadPlayerSettings(settingsPath, error);
    if (!settings) {
        std::cerr << "lumo-player: " << error << "\n";
        return 2;
    }
    Lumo::App::HeadlessRunOptions options;
    options.steps = Lumo::App::DemoSteps();
    if (!steps.empty() && !Lumo::App::ParseSteps(steps, options.steps, error)) {
        std::cerr << "lumo-player: " << error << "\n";
        return 2;
    }
    if (!headless) Lumo::Log::Info("No window backend in this build; running headless");
    return Lumo::App::RunHeadless(*settings, options);
}
