/*
 * Decides whether a location named by a tour may be played, and gives the reason as text when it
 * may not. RefusalOf passes web URLs at once, turns file URLs into paths and compares the path
 * with a folder list that AllowedFolders builds anew on each call. A change of the extra folders
 * or of the live controller therefore counts from the next check.
 */
#include "delivery/TourLocations.h"

#include <algorithm>
#include <cctype>

#include "delivery/AssetsCacheController.h"
#include "delivery/CacheUtils.h"
#include "platform/io/Application.h"
#include "platform/io/FileUrl.h"

namespace Lumo::Cache {

namespace {

std::vector<std::string>& Extra() {
    static std::vector<std::string> folders;
    return folders;
}

bool IsWebUrl(const std::string& location) {
    std::string scheme = location.substr(0, location.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return location.find("://") != std::string::npos && (scheme == "http" || scheme == "https");
}

}  // namespace

void TourLocations::SetExtraMediaFolders(std::vector<std::string> folders) {
    Extra() = std::move(folders);
}

const std::vector<std::string>& TourLocations::ExtraMediaFolders() {
    return Extra();
}

std::vector<std::string> TourLocations::AllowedFolders() {
    std::vector<std::string> folders{CacheUtils::Root(), IO::Application::streamingAssetsPath()};
    if (AssetsCacheController* assets = AssetsCacheController::instance()) {
        for (std::string& folder : assets->PackedFolders()) folders.push_back(std::move(folder));
    }
    folders.insert(folders.end(), Extra().begin(), Extra().end());
    return folders;
}

std::string TourLocations::RefusalOf(const std::string& location) {
    if (IsWebUrl(location))
        return {};
    std::string path = location;
    if (IO::IsFileUrl(location)) {
        IO::FileUrlPath file = IO::FileUrlToPath(location);
        if (!file.problem.empty())
            return "Video location refused: " + file.problem + ": " + location;
        path = std::move(file.path);
    } else if (location.find("://") != std::string::npos) {
        return "Video location refused: unsupported protocol: " + location;
    }
    for (const std::string& folder : AllowedFolders()) {
        if (IO::IsInsideFolder(path, folder))
            return {};
    }
    return "Video location refused: it lies outside the cache and the packed content: " + location;
}

}  // namespace Lumo::Cache
