// `lumo-tool check FILE...`: the tour linter for authors and CI.
//
// Checks each experience (".lumo") or playlist (".lumopl") file (see TourChecker.h) and
// reports every problem with the file and the member it lies in. Options:
//   --online               also probe every file the tours name: reachable, and decodable by
//                          the player's own decoders
//   --json                 one JSON report on stdout instead of lines
//   --media-folder DIR     a folder outside the cache whose files a tour may name (as the
//                          player's [paths] mediaFolders); repeatable
//   --cache-root DIR, --streaming-assets DIR
//                          the player's cache root and packed content, where local files may lie
//   --verbose              keep the log on stderr
// Exit status: 0 clean, 1 problems, 2 a file could not be read (or the command line is wrong).
#pragma once

#include <ostream>

namespace Lumo::Tool {

int RunTourCheck(int argc, char** argv);

// The same, writing the report to `out` and usage errors to `err`.
int RunTourCheck(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace Lumo::Tool
