/*
 * Runs the tour check inside the test's own process, as if from a command line, and hands back its
 * exit status and both output streams.
 */
#include "tool/check/tests/TourCheckSupport.h"

#include <sstream>

#include "tool/check/TourCheck.h"

namespace Lumo::Testing {

CheckRun RunCheck(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"lumo-tool check"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // From here on words must not change, as argv points into its strings.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    CheckRun run;
    run.status = Tool::RunTourCheck(static_cast<int>(words.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace Lumo::Testing
