// `lumo-player cache`: the operator's command that fills the cache ahead of a show, and checks it.
//
// `cache URL` downloads an experience (a ".lumo" URL; the extension is added when missing) and
// every file it names (videos, alternative videos, narration, pictures, pin media), or a
// playlist (".lumopl") with every experience in it, into the cache root of the settings, one
// file after another through the download manager, so partial files from an interrupted run
// are continued and complete ones are only confirmed (a 416). A file named twice, also by two
// experiences, is downloaded once. On a terminal a progress bar follows the file in progress;
// otherwise one plain line is printed per file. The run ends with a summary (files done,
// already cached, failed with their reasons) and exits with 1 when anything failed. Ctrl+C
// pauses the download in progress, leaving only its resumable partial file, prints the
// summary and exits with 130.
//
// `cache --check [URL]` verifies, without the network, that the experience (or every experience
// file in the cache) and each file it names is present, complete and decodable (see
// delivery/CachedFileCheck.h); it exits with 1 when any is not.
#pragma once

#include <ostream>
#include <string>

#include "app/PlayerSettings.h"

namespace Lumo::App {

struct CacheCommandOptions {
    std::string url;
    bool check = false;
    // Keep the log on the console (stderr); otherwise only the command's own lines are shown.
    bool verbose = false;
    // A progress bar instead of plain lines; by default when stdout is a terminal.
    bool progressBar = false;
};

// Runs the command and returns the process exit code: 0, 1 when anything failed, 2 for a
// usage error, 130 when interrupted.
int RunCacheCommand(const PlayerSettings& settings, const CacheCommandOptions& options, std::ostream& out);

// Installs the Ctrl+C handler the command stops on (a second Ctrl+C ends the process at once).
void InstallCacheInterruptHandler();

}  // namespace Lumo::App
