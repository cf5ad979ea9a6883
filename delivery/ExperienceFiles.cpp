#include "delivery/ExperienceFiles.h"

#include <filesystem>

#include "content/ExperienceVersion.h"
#include "delivery/CacheUtils.h"
#include "platform/core/Log.h"
#include "platform/io/Url.h"

namespace Lumo::Cache {

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void Name(std::vector<FileNaming>& namings, FileNaming naming) {
    if (!naming.url.empty())
        namings.push_back(std::move(naming));
}

}  // namespace

std::vector<FileNaming> FileNamingsOfExperience(const Experience& experience) {
    using Kind = ExperienceFile::Kind;
    std::vector<FileNaming> namings;
    const auto& sets = experience.videoSets;
    for (size_t s = 0; s < sets.size(); ++s) {
        const int set = static_cast<int>(s);
        const std::string& name = sets[s].videoName;
        Name(namings, {Kind::Video, sets[s].onlineVideoURL, "onlineVideoURL", set, -1, name});
        Name(namings, {Kind::AltVideo, sets[s].onlineAltVideoURL, "onlineAltVideoURL", set, -1, name});
        Name(namings, {Kind::Narration, sets[s].onlineAccompanimentURL, "onlineAccompanimentURL", set, -1, name});
    }
    Name(namings, {Kind::Picture, experience.iconURL, "iconURL", -1, -1, {}});
    Name(namings, {Kind::Picture, experience.screenshotURL, "screenshotURL", -1, -1, {}});
    for (size_t s = 0; s < sets.size(); ++s) {
        const auto& pins = sets[s].gazableModels;
        for (size_t p = 0; p < pins.size(); ++p) {
            // Teleportation pins name no file; info pins a picture or a clip, experience pins an icon.
            if (!IsTeleportationPin(experience, pins[p]))
                Name(namings, {Kind::PinMedia, pins[p].customUrl, "customUrl", static_cast<int>(s),
                               static_cast<int>(p), sets[s].videoName});
        }
    }
    return namings;
}

std::vector<FileNaming> FileNamingsOfPlaylist(const Player::LumoPlayList& playlist) {
    using Kind = ExperienceFile::Kind;
    std::vector<FileNaming> namings;
    Name(namings, {Kind::Picture, playlist.iconURL, "iconURL", -1, -1, {}});
    const auto& entries = playlist.experienceSets;
    for (size_t e = 0; e < entries.size(); ++e) {
        Name(namings, {Kind::Picture, entries[e].screenshotURL, "screenshotURL", static_cast<int>(e), -1, {}});
        Name(namings, {Kind::Picture, entries[e].iconURL, "iconURL", static_cast<int>(e), -1, {}});
    }
    return namings;
}

std::vector<ExperienceFile> FilesOfExperience(const Experience& experience) {
    std::vector<ExperienceFile> files;
    std::set<std::string> seen;
    for (FileNaming& naming : FileNamingsOfExperience(experience)) {
        if (seen.insert(naming.url).second)
            files.push_back(ExperienceFile{naming.kind, std::move(naming.url), std::move(naming.setName)});
    }
    return files;
}

bool IsWellFormedAbsoluteUrl(const std::string& url) {
    return !url.empty() && IO::Url::Parse(url).has_value();
}

std::set<std::string> CachePathsUsedByCachedExperiences(const std::set<std::string>& except) {
    namespace fs = std::filesystem;
    std::set<std::string> used;
    const std::string root = CacheUtils::Root();
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec))
        return used;
    auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
    for (const auto end = fs::recursive_directory_iterator(); !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        const std::string path = it->path().string();
        if (!EndsWith(path, ".lumo") || !it->is_regular_file(statError) || except.count(path) != 0)
            continue;
        if (!CacheUtils::CacheFileExists(path))
            continue;
        Experience experience;
        try {
            experience = Experience::LoadExperienceFromLocalFile(path);
        } catch (const std::exception& e) {
            Log::Warning("Skipping the unreadable cached experience " + path + ": " + e.what());
            continue;
        }
        for (const ExperienceFile& file : FilesOfExperience(experience)) {
            try {
                used.insert(CacheUtils::OnlineUrlToCachePath(file.url));
            } catch (const std::exception&) {
                // A URL that names no cache file keeps nothing.
            }
        }
    }
    return used;
}

}  // namespace Lumo::Cache
