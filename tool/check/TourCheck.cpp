/*
 * Runs the check command: parses the arguments, sets the process-wide paths, checks each file in
 * turn and writes one report for them all. CheckEnvironment holds the changed global state for the
 * length of the run and puts it back when its scope ends, also when an exception unwinds it. The
 * findings of all files are gathered before the report is written, and the exit status is worked
 * out from the whole list.
 */
#include "tool/check/TourCheck.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "delivery/TourLocations.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "tool/check/Reports.h"
#include "tool/check/TourChecker.h"

namespace Lumo::Tool {

namespace {

// The process-wide places that decide which local files a tour may name, set for one run and
// put back afterwards (tests run the command many times in one process).
class CheckEnvironment {
public:
    // The initialisers read the current values before the body changes any of them, and the
    // destructor relies on these copies. An empty path argument leaves the present setting alone.
    CheckEnvironment(const std::string& cacheRoot, const std::string& streamingAssets,
                     const std::vector<std::string>& mediaFolders, bool verbose)
        : cacheRoot_(IO::Application::persistentDataPath()),
          streamingAssets_(IO::Application::streamingAssetsPath()),
          mediaFolders_(Cache::TourLocations::ExtraMediaFolders()),
          verbose_(verbose) {
        if (!cacheRoot.empty())
            IO::Application::SetPersistentDataPath(cacheRoot);
        if (!streamingAssets.empty())
            IO::Application::SetStreamingAssetsPath(streamingAssets);
        // The new folders are added to those already set, so folders allowed before the run stay
        // allowed during it.
        std::vector<std::string> folders = mediaFolders_;
        folders.insert(folders.end(), mediaFolders.begin(), mediaFolders.end());
        Cache::TourLocations::SetExtraMediaFolders(std::move(folders));
        // The report is the output; the decoders' and the HTTP layer's log lines are noise here.
        if (!verbose_)
            Log::SetConsoleEnabled(false);
    }
    ~CheckEnvironment() {
        if (!verbose_)
            Log::SetConsoleEnabled(true);
        Cache::TourLocations::SetExtraMediaFolders(mediaFolders_);
        IO::Application::SetStreamingAssetsPath(streamingAssets_);
        IO::Application::SetPersistentDataPath(cacheRoot_);
    }
    CheckEnvironment(const CheckEnvironment&) = delete;
    CheckEnvironment& operator=(const CheckEnvironment&) = delete;

private:
    // The values found at construction, not the ones in force during the run.
    std::string cacheRoot_;
    std::string streamingAssets_;
    std::vector<std::string> mediaFolders_;
    bool verbose_;
};

constexpr int kUsageError = 2;

}  // namespace

int RunTourCheck(int argc, char** argv) {
    return RunTourCheck(argc, argv, std::cout, std::cerr);
}

int RunTourCheck(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Checks experience (.lumo) and playlist (.lumopl) files", "lumo-tool check"};
    std::vector<std::string> files;
    TourCheckOptions options;
    bool json = false;
    bool verbose = false;
    std::string cacheRoot;
    std::string streamingAssets;
    std::vector<std::string> mediaFolders;
    cli.add_option("files", files, "experience and playlist files")->required();
    cli.add_flag("--online", options.online, "probe every file the tours name: reachable and decodable");
    cli.add_option("--decode-seconds", options.decodeSeconds,
                   "with --online: how long a video may take to give its first frame (15)")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--json", json, "one JSON report instead of lines");
    cli.add_option("--media-folder", mediaFolders, "a folder outside the cache whose files a tour may name");
    cli.add_option("--cache-root", cacheRoot, "the player's cache root");
    cli.add_option("--streaming-assets", streamingAssets, "the player's packed content folder");
    cli.add_flag("--verbose", verbose, "keep the log on stderr");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError, but with code 0: exit prints the help
        // to out and the run counts as a success. Other codes are folded into 2, so the library's
        // own numbers do not reach the caller.
        const int code = cli.exit(e, out, err);
        return code == 0 ? 0 : kUsageError;
    }

    // Made only after parsing has succeeded, so a usage error leaves the global settings
    // untouched, and before the checker, so that the checker is destroyed while the settings still
    // hold.
    CheckEnvironment environment(cacheRoot, streamingAssets, mediaFolders, verbose);
    TourChecker checker(options);
    TourCheckReport report;
    report.files = files;
    for (const std::string& file : files) {
        std::vector<Finding> found = checker.Check(file);
        report.findings.insert(report.findings.end(), std::make_move_iterator(found.begin()),
                               std::make_move_iterator(found.end()));
    }
    report.exitStatus = ExitStatusOf(report.findings);
    if (json)
        WriteJsonReport(report, out);
    else
        WriteTextReport(report, out);
    return report.exitStatus;
}

}  // namespace Lumo::Tool
