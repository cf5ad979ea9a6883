// TourLocations: which video locations a tour file may name.
//
// A tour is data from outside, and a local location it names is opened by a decoder and, when
// the decoder fails on a cached copy, deleted. So only these pass: http and https URLs, and
// local files (a "file://" URL or a plain path) whose real path lies inside the cache root, the
// packed content folders (streaming assets, built-in resources, the folder that extracted
// bundle assets go to) or one of the extra media folders the settings allow for authors who
// work on local files. Everything else is refused with the reason, before anything is opened.
#pragma once

#include <string>
#include <vector>

namespace Lumo::Cache {

struct TourLocations {
    // Extra folders a tour may name files in ([paths] mediaFolders); process-wide, set by the
    // player environment for the run.
    static void SetExtraMediaFolders(std::vector<std::string> folders);
    static const std::vector<std::string>& ExtraMediaFolders();

    // The cache root, the packed content folders and the extra media folders.
    static std::vector<std::string> AllowedFolders();

    // Empty when the tour may play the location; otherwise the error to show.
    static std::string RefusalOf(const std::string& location);
};

}  // namespace Lumo::Cache
