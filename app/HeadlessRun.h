// Runs the player without a window on the virtual clock: starts the tour of the settings,
// plays a script of steps (next, prev, alt, home, wait:<seconds>), logs each set change and
// reports whether every step completed.
#pragma once

#include <string>
#include <vector>

#include "app/PlayerSettings.h"

namespace Lumo::App {

struct HeadlessRunOptions {
    std::vector<std::string> steps;
    // Game seconds a set change may take before the run fails.
    double stepTimeout = 30;
};

// The steps played when none are given.
std::vector<std::string> DemoSteps();

// Splits "next,next,alt" into steps; an unknown step is an error naming it.
bool ParseSteps(const std::string& text, std::vector<std::string>& steps, std::string& error);

// Returns the process exit code: 0 when the tour started and every step completed. When the
// tour could not be read, the last log line says why:
// "lumo-player: failed to read experience <location>: <reason>".
int RunHeadless(const PlayerSettings& settings, const HeadlessRunOptions& options);

}  // namespace Lumo::App
