// A playlist: a named list of experience entries for the library screens, one of them the main
// experience, and its ".lumopl" file (indented UTF-8 JSON of the stored fields).
//
// Playlists are authored in the tool and read by the menus from the cache's "/playlists" folder
// or by URL (cache first, else the network, like experiences). A playlist is a plain value owned
// by the screen that loaded it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/ExperienceSet.h"

namespace Lumo::Player {

class LumoPlayList;

// Hears the loaded playlist, or null when nothing could be loaded; then `failure` names the file
// or URL that was tried and why it gave nothing ("<location>: <reason>"), else it is empty.
using LumoPlayListLoadFromURLCallback =
    std::function<void(std::shared_ptr<LumoPlayList> loadedExperience, const std::string& failure)>;

class LumoPlayList {
public:
    std::string name = "lumoplaylist";
    float playlistToolVersion = 1;
    // The `name` of the main entry; saving fills it with the first entry's when it is empty.
    std::string mainExperience;
    // A PathIsRelativeTo value for iconURL, used by the tool while editing; not stored.
    std::int32_t iconPathType = 0;
    std::string iconURL;
    std::vector<ExperienceSet> experienceSets;

    LumoPlayList() = default;
    explicit LumoPlayList(std::string _name) : name(std::move(_name)) {}

    // The entry whose experienceID is the current id, else the first; null without entries.
    ExperienceSet* CurrentSet();
    const ExperienceSet* CurrentSet() const;
    std::int32_t CurrentVideoSetID() const { return currentVideoSetID; }
    void SetCurrentVideoSetID(std::int32_t experienceID) { currentVideoSetID = experienceID; }

    // Index of the first entry with that experienceID, or -1.
    int GetExperienceIndexWithID(std::int32_t id) const;
    // Gives every entry whose experienceID an earlier entry already has a fresh one, so that
    // whatever finds an entry by its ID finds that entry (hand-written lists often leave every
    // ID at 0). Answers how many entries changed.
    int MakeExperienceIdsDistinct();
    ExperienceSet* GetVideoWithID(std::int32_t id);
    const ExperienceSet* GetVideoWithID(std::int32_t id) const;

    // Loads the playlist at an online URL (".lumopl" appended when missing) from the cache or
    // the network; the callback hears it, or null and why, exactly once per delivery.
    static void LoadLumoPlayListFromURL(std::string url, LumoPlayListLoadFromURLCallback callback,
                                        bool forceDownload);
    // The downloader's answer for `url`: on Success the file at localPath is read, else null is
    // passed on.
    static void DidDownLoadLumoPlaylistFromURL(int result, const std::string& localPath,
                                               LumoPlayListLoadFromURLCallback callback, const std::string& url = {});
    // Reads and parses the file (".lumopl" appended when missing); raises IO::IOError or
    // IO::JsonError.
    static LumoPlayList LoadLumoPlayListFromLocalFile(const std::string& path);

    // Fills an empty mainExperience from the first entry, then writes the indented file
    // (".lumopl" appended when missing), replacing the old one atomically, and says "Saved:" with
    // the path. A file that cannot be written is said on the status text as an error, the old
    // file stays as it was, and the answer is false.
    bool SaveLumoPlayList(const std::string& path);

    template <class V>
    void Visit(V&& v) {
        v("name", name);
        v("playlistToolVersion", playlistToolVersion);
        v("mainExperience", mainExperience);
        v("iconURL", iconURL);
        v("experienceSets", experienceSets);
    }

    bool operator==(const LumoPlayList&) const = default;

private:
    // experienceID of the current entry; run-time state, 0 after loading.
    std::int32_t currentVideoSetID = 0;
};

// Appends ".lumopl" unless the path already ends with it.
std::string WithPlaylistExtension(std::string path);

}  // namespace Lumo::Player
