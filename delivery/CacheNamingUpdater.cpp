/*
 * Moves an older cache layout to new folder names once a start delay has passed, then turns "+"
 * into a space in the names inside. Experiences and videos are separate steps, each skipped when
 * its new folder already exists, so a finished move is not repeated. A whole folder is moved first
 * and its entries are renamed in place afterwards.
 */
#include "delivery/CacheNamingUpdater.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "delivery/AssetsPackedPath.h"
#include "delivery/CacheUtils.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace Lumo::Cache {

namespace fs = std::filesystem;

namespace {

std::string WithoutPluses(std::string name) {
    std::replace(name.begin(), name.end(), '+', ' ');
    return name;
}

// Entries directly inside the folder, sorted so that the renames happen in a fixed order.
std::vector<fs::path> Entries(const std::string& folder, bool directories) {
    // The list is completed before the caller renames anything, because a directory_iterator does
    // not promise what it shows of entries changed during the walk.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code ec;
        // A linked folder is left out, so renaming never descends through a link; a link to a
        // regular file still counts as a file.
        if (directories ? entry.is_directory(ec) && !entry.is_symlink(ec) : entry.is_regular_file(ec))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The new full path after the rename, or none when another entry already has the new name.
std::optional<std::string> RenameWithoutPluses(const fs::path& from, const std::string& folder) {
    // The folder must end in "/", since the name is appended directly. "a+b.mp4" becomes "a
    // b.mp4"; if that name is taken, both entries stay as they are.
    const std::string to = folder + WithoutPluses(from.filename().string());
    if (IO::Files::Exists(to)) {
        Log::Warning("not replacing '+' in " + from.string() + ": " + to + " already exists");
        return std::nullopt;
    }
    IO::Files::Move(from, to);
    return to;
}

void RenameFilesWithPluses(const std::string& folder) {
    for (const fs::path& file : Entries(folder, false)) {
        if (file.filename().string().find('+') == std::string::npos)
            continue;
        if (auto renamed = RenameWithoutPluses(file, folder))
            Log::Info("replacing '+' file: " + *renamed);
    }
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The old experience folder, or none when the bucket name cannot name one.
std::optional<std::string> OldExperiencesFolder(const std::string& oldBucketName) {
    if (oldBucketName.empty()) {
        Log::Info("no old bucket name is set, old experiences are not looked for");
        return std::nullopt;
    }
    // The first test refuses ".." and backslashes but lets "a/b" through, so the second is needed
    // to hold the name to a single segment.
    if (!PackedPath::IsPlainRelative(oldBucketName) || oldBucketName.find('/') != std::string::npos) {
        Log::Warning("old bucket name \"" + oldBucketName +
                     "\" is not a folder name, old experiences are not looked for");
        return std::nullopt;
    }
    return CacheUtils::Root() + "/" + oldBucketName + "/Experiences/";
}

}  // namespace

// Returns true when at least one of the two folders was moved; false also covers having nothing to
// migrate.
bool CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(const std::string& oldBucketName) {
    bool moved = false;
    const std::string experiences = Root() + "/experiences/";
    Log::Info("expDirName: " + experiences);
    if (!IO::Files::DirectoryExists(experiences)) {
        auto old = OldExperiencesFolder(oldBucketName);
        // Nothing under the old name is nothing to migrate, not a failure; the media step
        // still runs.
        if (old && IO::Files::DirectoryExists(*old)) {
            Log::Info("moving exps");
            IO::Files::Move(WithoutTrailingSlash(*old), WithoutTrailingSlash(experiences));
            RenameFilesWithPluses(experiences);
            moved = true;
        }
    }

    const std::string videos = Root() + "/videos/";
    Log::Info("vidDirName: " + videos);
    const std::string oldVideos = Root() + "/lu-mo/";
    // Returning moved rather than false keeps the result of the experiences step.
    if (IO::Files::DirectoryExists(videos) || !IO::Files::DirectoryExists(oldVideos))
        return moved;
    Log::Info("moving vids");
    IO::Files::Move(WithoutTrailingSlash(oldVideos), WithoutTrailingSlash(videos));
    // Files sit one level deeper here than in experiences, so each folder is renamed before its
    // files, which are then reached through the new path. If the folder's rename is refused,
    // current keeps the old path and the files are still handled.
    for (const fs::path& folder : Entries(videos, true)) {
        std::string current = folder.string();
        if (folder.filename().string().find('+') != std::string::npos) {
            if (auto renamed = RenameWithoutPluses(folder, videos)) {
                Log::Info("replacing '+' dir: " + *renamed);
                current = *renamed;
            }
        }
        RenameFilesWithPluses(current + "/");
    }
    return true;
}

void CacheNamingUpdater::Start() {
    StartRoutine(UpdateAfterDelay());
}

Routine CacheNamingUpdater::UpdateAfterDelay() {
    co_await WaitForSeconds(delay);
    // The flag and the bucket name are read after the wait, so changes made during the delay
    // count.
    if (updateCacheNamingOnStart)
        CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(oldBucketName);
}

}  // namespace Lumo::Cache
