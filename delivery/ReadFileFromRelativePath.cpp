/*
 * Turns a stored path and the directory it is relative to into a full path, and reads the file
 * found there as text or as bytes. Both read methods go through ReadIfPresent, which resolves the
 * path, checks that the file exists and turns an exception into a logged empty result. Resolution
 * asks Application for the base directory on each call and keeps no state between calls.
 */
#include "delivery/ReadFileFromRelativePath.h"

#include <filesystem>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"

namespace Lumo::Cache {

namespace {

using IO::Application;

// Splits at "/" and "\" alike and keeps empty parts: "/a/b" gives "", "a" and "b", and an empty
// path gives one empty part.
std::vector<std::string> SplitParts(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the end so that the last part is added too. The size test comes first, so
    // path[i] is not read at that step.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Empties the part instead of erasing it, because the join in AllUsersPath skips empty parts. A
// later part of the same name stays.
void ClearFirst(std::vector<std::string>& parts, std::string_view name) {
    for (auto& part : parts) {
        if (part == name) {
            part.clear();
            return;
        }
    }
}

template <class Read>
auto ReadIfPresent(const std::string& relativePath, PathIsRelativeTo base, Read read)
    -> std::optional<decltype(read(std::string()))> {
    const std::string path = ReadFileFromRelativePath::GetFinalPathFromRelative(relativePath, base);
    if (!IO::Files::FileExists(path))
        return std::nullopt;
    try {
        return read(path);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return std::nullopt;
    }
}

}  // namespace

// For example, "C:\Users\ann\AppData\LocalLow\Co\App" becomes "C:/Users/All Users/Co/App": the
// join writes "/" whatever the separators were.
std::string ReadFileFromRelativePath::AllUsersPath(const std::string& perUserPath) {
    std::vector<std::string> parts = SplitParts(perUserPath);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "Users") {
            if (i + 1 < parts.size())
                parts[i + 1] = "All Users";
            break;
        }
    }
    ClearFirst(parts, "AppData");
    ClearFirst(parts, "LocalLow");
    // Joining skips empty parts; an absolute path stays absolute.
    std::string joined = !perUserPath.empty() && perUserPath.front() == '/' ? "/" : "";
    for (const auto& part : parts) {
        if (part.empty())
            continue;
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        joined += part;
    }
    return joined;
}

std::string ReadFileFromRelativePath::GetFinalPathFromRelative(const std::string& relativePath,
                                                               PathIsRelativeTo pathIsRelativeTo) {
    std::string base;
    switch (pathIsRelativeTo) {
        case PathIsRelativeTo::UserLocalLow:
            base = Application::persistentDataPath();
            break;
        case PathIsRelativeTo::AllUsersWindows:
            base = AllUsersPath(Application::persistentDataPath());
            break;
        case PathIsRelativeTo::AppData:
            base = Application::dataPath();
            break;
        case PathIsRelativeTo::StreamingAssets:
            base = Application::streamingAssetsPath();
            break;
        case PathIsRelativeTo::Assets: {
            base = Application::streamingAssetsPath();
            constexpr std::string_view kSuffix = "/StreamingAssets";
            // "/opt/app/StreamingAssets" gives "/opt/app"; a base without this ending is used
            // whole.
            if (base.ends_with(kSuffix))
                base.erase(base.size() - kSuffix.size());
            break;
        }
        case PathIsRelativeTo::Absolute:
        default:
            return relativePath;
    }
    std::string_view path = relativePath;
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    // Joining an empty path would add a separator at the end of the base, so the base is returned
    // as it stands.
    if (path.empty())
        return base;
    return (std::filesystem::path(base) / std::filesystem::path(path)).string();
}

std::optional<std::string> ReadFileFromRelativePath::GetFileStringFromPath(
    const std::string& relativePath, PathIsRelativeTo pathIsRelativeTo) {
    return ReadIfPresent(relativePath, pathIsRelativeTo,
                         [](const std::string& path) { return IO::Files::ReadAllText(path); });
}

std::optional<std::vector<std::uint8_t>> ReadFileFromRelativePath::GetFileBytesFromPath(
    const std::string& relativePath, PathIsRelativeTo pathIsRelativeTo) {
    return ReadIfPresent(relativePath, pathIsRelativeTo,
                         [](const std::string& path) { return IO::Files::ReadAllBytes(path); });
}

}  // namespace Lumo::Cache
