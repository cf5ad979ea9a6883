/*
 * Puts the cache's records on disk and reads them back as plain text, and lists the files of a
 * cache folder. Load in the header calls ReadText, parses what comes back and hands whatever was
 * raised on the way to ReportFailure, so ReadText is free to raise. SaveText makes the parent
 * directory before it writes. The folder listing logs its own failures and gives none for each of
 * them.
 */
#include "delivery/CacheRecords.h"

#include <cstdint>
#include <filesystem>

#include "delivery/CacheUtils.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "player/StatusTextView.h"

namespace Lumo::Cache {

namespace CacheRecords {

bool SaveText(std::string_view text, const std::string& path) {
    if (!CacheUtils::CheckAndCreateDirectory(std::filesystem::path(path).parent_path().string()))
        return false;
    IO::Files::WriteAllText(path, text);
    return true;
}

std::optional<std::string> ReadText(const std::string& path, Report report) {
    if (!IO::Files::FileExists(path)) {
        if (report == Report::StatusText) {
            StatusTextView::TryWriteText("Tried to load file from path \"" + path + "\" But it doesn't exist",
                                         3, LogType::Error);
        }
        return std::nullopt;
    }
    // The length is checked before the read, so an oversized file is refused without being brought
    // into memory.
    IO::Json::ThrowIfTooLarge(static_cast<std::uintmax_t>(IO::Files::FileLength(path)));
    return IO::Files::ReadAllText(path);
}

void ReportFailure(const std::exception& e, Report report) {
    if (report == Report::StatusText)
        StatusTextView::TryWriteText(e.what(), 5, LogType::Error);
    else
        StatusTextView::LogException(e);
}

}  // namespace CacheRecords

std::optional<std::vector<std::string>> CacheUtils::GetAllFilesFromCacheEndpoint(
    const std::string& cacheEndpoint, const std::string& filesFilter) {
    const std::string directory = CacheEndpointPath(cacheEndpoint);
    const std::string what = filesFilter == "*" ? "all" : filesFilter;
    if (!IO::Files::DirectoryExists(directory)) {
        Log::Error("Tried to cache " + what + " files from \"" + directory +
                   "\" But directory doesn't exist");
        return std::nullopt;
    }
    std::vector<std::string> files;
    // A failure while listing ends as none too, so callers have one result to test.
    try {
        files = IO::Files::ListFiles(directory, filesFilter);
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
        return std::nullopt;
    }
    // Because an empty listing is turned into none, a returned vector holds at least one path.
    if (files.empty()) {
        Log::Error("Tried to cache " + what + " files from \"" + directory + "\" But there are none");
        return std::nullopt;
    }
    return files;
}

}  // namespace Lumo::Cache
