// The local cache: where the file of an online URL is kept, and the small presence, size and
// deletion checks on it.
//
// The cache root is the application's persistent data directory; a URL's file lives at the root
// followed by the URL's path, with "%20" turned back into spaces and every other escape kept
// (host, port, query and fragment take no part). A file counts as cached when it exists and is
// longer than 10 bytes. Whatever the URL holds, its cache path stays below the root: "/" and
// "\" both separate segments, "." segments are dropped and ".." never climbs above the root.
#pragma once

#include <cstdint>
#include <string>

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
    // The path as a local file URL.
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
    static void ClearFileFromCache(const std::string& cachePath);
    // Deletes root + endpoint (a fixed path such as "/settings/playlistsSetting.conf").
    static void ClearFileFromCacheEndpoint(const std::string& cacheEndpoint);

    static std::string Root();
};

}  // namespace Lumo::Cache
