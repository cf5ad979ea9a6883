/*
 * Works out which files an experience needs, and from that which cache paths the experiences
 * already on disk still need. FilesOfExperience passes the URLs of sets, pictures and pins through
 * a FileList, which drops empty and repeated ones. CachePathsUsedByCachedExperiences walks the
 * cache root, loads each .lumo file it finds, runs the same listing on it and turns the URLs into
 * cache paths. No state is kept between calls, so the answer reflects the disk at that moment.
 */
#include "delivery/ExperienceFiles.h"

#include <filesystem>

#include "delivery/CacheUtils.h"
#include "platform/core/Log.h"
#include "platform/io/Url.h"

namespace Lumo::Cache {

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class FileList {
public:
    void Add(ExperienceFile::Kind kind, const std::string& url, const std::string& setName) {
        // insert(...).second is false for a URL seen before, so a video shared by two sets keeps
        // the kind and set name of its first naming.
        if (url.empty() || !seen_.insert(url).second)
            return;
        files_.push_back(ExperienceFile{kind, url, setName});
    }
    std::vector<ExperienceFile> Take() { return std::move(files_); }

private:
    std::vector<ExperienceFile> files_;
    std::set<std::string> seen_;
};

}  // namespace

std::vector<ExperienceFile> FilesOfExperience(const Experience& experience) {
    using Kind = ExperienceFile::Kind;
    FileList list;
    for (const VideoSet& set : experience.videoSets) {
        list.Add(Kind::Video, set.onlineVideoURL, set.videoName);
        list.Add(Kind::AltVideo, set.onlineAltVideoURL, set.videoName);
        list.Add(Kind::Narration, set.onlineAccompanimentURL, set.videoName);
    }
    list.Add(Kind::Picture, experience.iconURL, {});
    list.Add(Kind::Picture, experience.screenshotURL, {});
    // A second pass over the sets puts pin media after all videos and pictures; a pin that repeats
    // a set's video URL adds nothing.
    for (const VideoSet& set : experience.videoSets) {
        for (const GazableModel& pin : set.gazableModels) {
            // Teleportation pins name no file; info pins a picture or a clip, experience pins an icon.
            if (pin.gazableType != static_cast<int>(GazableType::Pin))
                list.Add(Kind::PinMedia, pin.customUrl, set.videoName);
        }
    }
    return list.Take();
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
        // Paths in except are compared as text with what the iterator builds from the root, so
        // callers must spell them the same way.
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
