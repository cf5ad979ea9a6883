// An experience: the unit of content the player shows, a named, ordered list of video sets, and
// its ".lumo" file (indented JSON of the stored fields).
//
// The video controller holds the current experience and moves between its sets with
// CurrentSet, NextSet, PreviousSet and LoadSet; the authoring tool creates, edits and saves
// experiences. Loading by URL tries the packed streaming assets, then the cache, then the
// network.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/VideoSet.h"

namespace Lumo {

// The platform an experience was made for; stored and carried, read by no logic.
enum class PlatformID : std::int32_t { Windows = 0, Android = 1, IOS = 2, Linux = 3 };

class Experience;

// Hears the loaded experience, or null when nothing could be loaded; then `failure` names the
// file or URL that was tried and why it gave nothing ("<location>: <reason>"), else it is empty.
using ExperienceLoadFromURLCallback =
    std::function<void(std::shared_ptr<Experience> loadedExperience, const std::string& failure)>;

class Experience {
public:
    using ExperienceLoadFromURLCallback = Lumo::ExperienceLoadFromURLCallback;

    std::string name = "experience";
    std::int32_t platformID = 0;
    // The format version the file was written with; the current one is 4.1.
    float toolVersion = 4.1f;
    // A PathIsRelativeTo value for iconURL, used by the tool while editing; not stored.
    std::int32_t iconPathType = 0;
    std::string iconURL;
    std::string screenshotURL;
    std::vector<std::string> tags;
    std::vector<VideoSet> videoSets;

    Experience() = default;
    explicit Experience(std::string experienceName) : name(std::move(experienceName)) {}

    // The set whose videoID is the current id, else the first set; null without sets.
    VideoSet* CurrentSet();
    const VideoSet* CurrentSet() const;
    // The set after the current one, the first after the last (and when no set is current).
    VideoSet* NextSet();
    const VideoSet* NextSet() const;
    // The set before the current one, the last before the first (and when no set is current).
    VideoSet* PreviousSet();
    const VideoSet* PreviousSet() const;
    // Makes videoID current; -1 stands for the first set. An unknown id leaves CurrentSet on the
    // first set.
    void LoadSet(std::int32_t videoID);
    std::int32_t CurrentVideoSetID() const { return currentVideoSetID; }

    // List index of the first set with that id, or -1.
    int GetVideoIndexWithID(std::int32_t id) const;
    VideoSet* GetVideoWithID(std::int32_t id);
    const VideoSet* GetVideoWithID(std::int32_t id) const;

    // Loads the experience at an online URL (".lumo" appended when missing) from the streaming
    // assets, the cache or the network; the callback hears it, or null and why.
    static void LoadExperienceFromURL(std::string url, ExperienceLoadFromURLCallback callback,
                                      bool forceDownload);
    // The downloader's answer for `url`: on Success the file at localPath is read, else null is
    // passed on.
    static void DidDownLoadExperienceFromURL(int result, const std::string& localPath,
                                             ExperienceLoadFromURLCallback callback,
                                             const std::string& url = {});
    // Reads and parses the file (".lumo" appended when missing); raises IO::IOError or
    // IO::JsonError.
    static Experience LoadExperienceFromLocalFile(const std::string& path);

    // Updates the pin distances, then writes the indented file (".lumo" appended when missing),
    // replacing the old one atomically. Raises IO::IOError when it cannot be written.
    void SaveExperience(const std::string& path);
    // In the tool only: every pin of every set moves to the tool's pin distance in its own
    // direction and takes the tool's pin format version.
    void UpdatePinDistances();

    template <class V>
    void Visit(V&& v) {
        v("name", name);
        v("platformID", platformID);
        v("toolVersion", toolVersion);
        v("iconURL", iconURL);
        v("screenshotURL", screenshotURL);
        v("tags", tags);
        v("videoSets", videoSets);
    }

    bool operator==(const Experience&) const = default;

private:
    int CurrentIndex() const;
    void ReportSaved(const std::string& path);

    // videoID of the set being shown; run-time state, 0 after loading.
    std::int32_t currentVideoSetID = 0;
};

// Appends ".lumo" unless the path already ends with it.
std::string WithExperienceExtension(std::string path);

}  // namespace Lumo
