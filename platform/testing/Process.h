// Runs helper programs for tests (ffmpeg, mpv) without a shell, so no argument is ever parsed
// as shell syntax.
#pragma once

#include <string>
#include <vector>

namespace Lumo::Testing {

// Runs argv[0] (looked up on PATH) with its output discarded; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& argv);
// Whether an executable of that name is on PATH.
bool HaveProgram(const std::string& name);

}  // namespace Lumo::Testing
