/*
 * Maps online URLs and cache endpoints to paths below the persistent data directory, and checks,
 * prepares and deletes files there. A URL goes through EndpointOf, which takes its path, decodes
 * it and confines it; the root is then put in front. CacheEndpointPath confines a given endpoint
 * in the same way but does not decode it. The checks and deletions by URL use this one mapping
 * before they touch the disk, so they agree on the file that belongs to a URL.
 */
#include "delivery/CacheUtils.h"

#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/FileUrl.h"
#include "platform/io/Files.h"
#include "platform/io/Url.h"

namespace Lumo::Cache {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Tells Confine whether to rebuild the path: it is empty, lacks the leading slash, or holds a
// backslash or a segment that is exactly "." or "..". Doubled slashes and names that merely
// contain dots do not count, so "/a//b" and "/a..b" stay as they are.
bool NeedsConfining(std::string_view path) {
    if (path.empty() || path.front() != '/')
        return true;
    size_t start = 0;
    // Runs one step past the end so that the last segment, which no slash closes, is tested too;
    // the ".." of "/a/.." is found there.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] == '\\')
            return true;
        if (i == path.size() || path[i] == '/') {
            std::string_view segment = path.substr(start, i - start);
            if (segment == "." || segment == "..")
                return true;
            start = i + 1;
        }
    }
    return false;
}

// A path below the cache root whatever the text holds. Ordinary paths pass unchanged; a path
// with backslashes or dot segments is rebuilt from its segments, a ".." removing the segment
// before it and never more than there are.
std::string Confine(std::string_view path) {
    if (!NeedsConfining(path))
        return std::string(path);
    std::vector<std::string_view> segments;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i]))
            continue;
        std::string_view segment = path.substr(start, i - start);
        start = i + 1;
        if (segment.empty() || segment == ".")
            continue;
        // For "/a/../../b\c" the first ".." removes a, the second finds nothing to remove, and the
        // result is "/b/c".
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string confined;
    for (std::string_view segment : segments) {
        confined += '/';
        confined += segment;
    }
    // A directory stays a directory.
    if (confined.empty() || IsSeparator(path.back()))
        confined += '/';
    return confined;
}

// Confining comes last because it must judge the text that will really form the path. Its result
// begins with "/", so callers can append it straight to the root.
std::string EndpointOf(const std::string& onlineUrl) {
    return Confine(CacheUtils::DecodeUrl(IO::Url::ParseOrThrow(onlineUrl).path()));
}

}  // namespace

std::string CacheUtils::Root() {
    return IO::Application::persistentDataPath();
}

bool CacheUtils::IsInsideCacheRoot(const std::string& path) {
    return IO::IsInsideFolder(path, Root());
}

std::string CacheUtils::CacheEndpointPath(const std::string& cacheEndpoint) {
    return Root() + Confine(cacheEndpoint);
}

std::string CacheUtils::OnlineUrlToCachePath(const std::string& onlineUrl, bool addFilePrefix) {
    if (onlineUrl.empty())
        return {};
    std::string path = Root() + EndpointOf(onlineUrl);
    return addFilePrefix ? AddPrefix(path) : path;
}

std::string CacheUtils::OnlineURLToEndpointPath(const std::string& onlineUrl) {
    if (onlineUrl.empty())
        return {};
    return EndpointOf(onlineUrl);
}

std::string CacheUtils::AddPrefix(const std::string& path) {
    return IO::PathToFileUrl(path);
}

std::string CacheUtils::DecodeUrl(const std::string& url) {
    std::string decoded;
    decoded.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        // compare takes no more characters than are left, so a "%2" at the very end is copied as
        // it stands. On a match i moves by two here and by one more in the loop header.
        if (url.compare(i, 3, "%20") == 0) {
            decoded += ' ';
            i += 2;
        } else {
            decoded += url[i];
        }
    }
    return decoded;
}

bool CacheUtils::PrepareDirectoriesForCachingOnlineFile(const std::string& onlineUrl) {
    // The directory of the file is what "." resolves to against the URL; taken from the
    // confined path so that it is the directory the file will really be written to.
    std::string endpoint = EndpointOf(onlineUrl);
    // For "/videos/a.mp4" this keeps "/videos/". A slash is found in every case, since a confined
    // path begins with one.
    return CheckAndCreateDirectory(Root() + endpoint.substr(0, endpoint.rfind('/') + 1));
}

bool CacheUtils::CheckAndCreateDirectory(const std::string& directoryPath) {
    try {
        if (!IO::Files::DirectoryExists(directoryPath)) {
            Log::Info("Creating dir: " + directoryPath);
            IO::Files::CreateDirectories(directoryPath);
        }
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Could not create directory for cache: ") + e.what());
        return false;
    }
}

bool CacheUtils::IsFileFromUrlCached(const std::string& onlineUrl) {
    if (onlineUrl.empty())
        return false;
    return CacheFileExists(OnlineUrlToCachePath(onlineUrl));
}

bool CacheUtils::CacheFileExists(const std::string& cachePath) {
    return IO::Files::FileLength(cachePath) > 10;
}

std::int64_t CacheUtils::CachedOnlineFileSize(const std::string& onlineUrl) {
    if (onlineUrl.empty())
        return 0;
    return IO::Files::FileLength(OnlineUrlToCachePath(onlineUrl));
}

void CacheUtils::ClearCachedFileFromUrl(const std::string& onlineUrl) {
    if (onlineUrl.empty())
        return;
    ClearFileFromCache(OnlineUrlToCachePath(onlineUrl));
}

void CacheUtils::ClearFileFromCache(const std::string& cachePath) {
    if (!IO::Files::FileExists(cachePath))
        return;
    // Callers may pass a path that did not come through Confine, so the location is tested here,
    // right before the deletion.
    if (!IsInsideCacheRoot(cachePath)) {
        Log::Warning("Not deleting " + cachePath + ": it lies outside the cache");
        return;
    }
    IO::Files::DeleteFile(cachePath);
}

void CacheUtils::ClearFileFromCacheEndpoint(const std::string& cacheEndpoint) {
    ClearFileFromCache(CacheEndpointPath(cacheEndpoint));
}

}  // namespace Lumo::Cache
