// Local paths stored by the authoring tool and a few settings, each relative to one of the
// application's directories, and their resolution to full paths.
//
// The all-users variant moves the persistent data directory to the all-users profile by its
// parts: the part after "Users" becomes "All Users", and "AppData" and "LocalLow" go. A path
// without those parts (the usual case on Linux) is unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Cache {

enum class PathIsRelativeTo : std::int32_t {
    Absolute = 0,
    UserLocalLow = 1,
    AllUsersWindows = 2,
    AppData = 3,
    StreamingAssets = 4,
    Assets = 5,
};

struct ReadFileFromRelativePath {
    // Absolute (or an unknown value) gives the path unchanged; otherwise the base directory
    // joined with the path without its leading "\" (a rooted path replaces the base).
    static std::string GetFinalPathFromRelative(const std::string& relativePath,
                                                PathIsRelativeTo pathIsRelativeTo);
    // The whole file, or none when it does not exist or cannot be read (logged).
    static std::optional<std::string> GetFileStringFromPath(const std::string& relativePath,
                                                            PathIsRelativeTo pathIsRelativeTo);
    static std::optional<std::vector<std::uint8_t>> GetFileBytesFromPath(const std::string& relativePath,
                                                                         PathIsRelativeTo pathIsRelativeTo);

    // The all-users form of a per-user directory.
    static std::string AllUsersPath(const std::string& perUserPath);
};

}  // namespace Lumo::Cache
