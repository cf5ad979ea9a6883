// The local cache: where the file of an online URL is kept, and the small presence, size and
// deletion checks on it.
//
// The cache root is the application's persistent data directory; a URL's file lives at the root
// followed by the URL's path, with "%20" turned back into spaces and every other escape kept
// (host, port, query and fragment take no part). A file counts as cached when it exists and is
// longer than 10 bytes. Whatever the URL holds, its cache path stays below the root: "/" and
// "\" both separate segments, "." segments are dropped and ".." never climbs above the root.
// Characters a URL cannot carry raw (spaces, non-ASCII bytes, a "%" that begins no escape)
// are percent-encoded first, so "café.png" and "caf%C3%A9.png" share the file "caf%C3%A9.png",
// and "%2e%2e" stays a literal folder name.
//
// The cache also holds records of the program's own (the playlist configuration, the signed-in
// user, playlist files) at fixed cache endpoints; the record helpers below read and write them
// through the one JSON mapping (see CacheRecords.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "delivery/CacheRecords.h"
#include "platform/io/Json.h"

namespace Lumo::Cache {

struct CacheUtils {
    // The unit in which download sizes are given.
    static constexpr std::int64_t MEGABYTE = 1048576;

    // Root + decoded URL path; empty for an empty URL (also with the prefix). Raises
    // IO::UrlError for text that is not an absolute URL.
    static std::string OnlineUrlToCachePath(const std::string& onlineUrl, bool addFilePrefix = false);
    // The decoded URL path alone, the key of the packed asset sources; empty for an empty URL.
    // Raises IO::UrlError for text that is not an absolute URL.
    static std::string OnlineURLToEndpointPath(const std::string& onlineUrl);
    // The path as a local file URL, by the one rule of platform/io/FileUrl.h (percent-encoded,
    // so the URL decodes back to exactly this path).
    static std::string AddPrefix(const std::string& path);
    // Every "%20" replaced by a space; nothing else changes.
    static std::string DecodeUrl(const std::string& url);

    // Whether the directory that will hold the URL's cache file exists or was created.
    static bool PrepareDirectoriesForCachingOnlineFile(const std::string& onlineUrl);
    // Whether the directory exists or was created; failures are logged, never raised.
    static bool CheckAndCreateDirectory(const std::string& directoryPath);

    static bool IsFileFromUrlCached(const std::string& onlineUrl);
    static bool CacheFileExists(const std::string& cachePath);
    // Size of the URL's cache file; 0 when there is none.
    static std::int64_t CachedOnlineFileSize(const std::string& onlineUrl);

    static void ClearCachedFileFromUrl(const std::string& onlineUrl);
    // Deletes the file only when its real path (symlinks and ".." resolved) lies inside the
    // cache root; anything else is left alone with a warning.
    static void ClearFileFromCache(const std::string& cachePath);
    // Deletes root + endpoint (a fixed path such as "/settings/playlistsSetting.conf").
    static void ClearFileFromCacheEndpoint(const std::string& cacheEndpoint);

    static std::string Root();
    // Whether the real path of `path` (symlinks and ".." resolved, also for a file that does not
    // exist yet) lies inside the cache root.
    static bool IsInsideCacheRoot(const std::string& path);
    // Root + the endpoint, kept below the root like a URL's path.
    static std::string CacheEndpointPath(const std::string& cacheEndpoint);

    // Writes the record compact at root + endpoint; false when its directory could not be made.
    // A failure to write the file itself raises IO::IOError.
    template <class T>
    static bool TrySaveObjectToCacheEndpoint(const T& object, const std::string& cacheEndpoint) {
        return CacheRecords::SaveText(IO::Json::Write(object, IO::JsonStyle::Compact),
                                      CacheEndpointPath(cacheEndpoint));
    }
    // The record at root + endpoint; none when it is missing, or damaged (logged).
    template <class T>
    static std::optional<T> TryLoadObjectFromCacheEndpoint(const std::string& cacheEndpoint) {
        return CacheRecords::Load<T>(CacheEndpointPath(cacheEndpoint), CacheRecords::Report::ExceptionLog);
    }
    // Full paths of the files directly in root + endpoint matching filesFilter ("*" or "*.ext"),
    // in directory order; none (with an error logged) when the folder is missing or has none.
    static std::optional<std::vector<std::string>> GetAllFilesFromCacheEndpoint(
        const std::string& cacheEndpoint, const std::string& filesFilter);
    // The record in that file; none when it is missing or damaged, said on the status text.
    template <class T>
    static std::optional<T> TryLoadFile(const std::string& filePath) {
        return CacheRecords::Load<T>(filePath, CacheRecords::Report::StatusText);
    }
    // The records that could be read, in the order of the paths.
    template <class T>
    static std::vector<T> TryLoadAllFiles(const std::vector<std::string>& filePaths) {
        std::vector<T> records;
        for (const std::string& path : filePaths) {
            if (auto record = TryLoadFile<T>(path))
                records.push_back(std::move(*record));
        }
        return records;
    }

    // Moves a cache kept under the older naming into the current layout (see
    // CacheNamingUpdater.h); whether a folder was moved.
    static bool RunCacheUpdaterFromAWSToAzureNaming(const std::string& oldBucketName);
};

}  // namespace Lumo::Cache
