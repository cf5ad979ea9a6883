// BenchProcess: runs one program as a measured child process, the way every whole-process
// comparison in the benchmarks takes its samples.
//
// No shell is involved: argv goes to the program as it is. The result holds the wall time from
// just before the spawn to the moment the child was reaped, the child's own user and system CPU
// time and peak resident size (from wait4), its exit status and what it printed on stdout.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Lumo::Bench {

struct ProcessCommand {
    explicit ProcessCommand(std::vector<std::string> program) : argv(std::move(program)) {}

    std::vector<std::string> argv;
    // Set (or replaced) in the child's environment; the rest is inherited.
    std::vector<std::pair<std::string, std::string>> env;
    // Asked to quit with SIGTERM after this many seconds (0: never); a child that then exits on
    // its own still counts as a normal run.
    double stopAfterSeconds = 0;
    // Killed with SIGKILL after this many seconds; the run has then failed.
    double timeoutSeconds = 300;
};

struct ProcessRun {
    bool ok = false;  // exited by itself (or after the asked-for stop) with status 0
    int exitCode = -1;
    double wallSeconds = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
    long maxRssKiB = 0;
    std::string output;   // stdout
    std::string errors;   // stderr
    std::string problem;  // why it failed, with the end of stderr
};

ProcessRun RunProcess(const ProcessCommand& command);

// The value of "key=value" on a line of a runner's output; empty when absent.
std::string OutputValue(const std::string& output, const std::string& key);

}  // namespace Lumo::Bench
