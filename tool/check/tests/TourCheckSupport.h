// Small fixtures for the tour check tests: tours and playlists made as records and written by the
// project's own writer, and the command run on a list of arguments with its output caught.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/Experience.h"
#include "content/Playlist.h"
#include "platform/io/Json.h"

namespace Lumo::Testing {

inline GazableModel Pin(std::int32_t id, std::int32_t type, std::int32_t target = 0, std::string url = {},
                        float version = 4.1f) {
    GazableModel pin;
    pin.pinID = id;
    pin.gazableType = type;
    pin.transitionToID = target;
    pin.customUrl = std::move(url);
    pin.toolVersion = version;
    return pin;
}

inline VideoSet Set(std::int32_t id, std::vector<GazableModel> pins, std::string video = "http://store.test/a.mp4") {
    VideoSet set;
    set.videoName = "set " + std::to_string(id);
    set.videoID = id;
    set.gazableModels = std::move(pins);
    set.onlineVideoURL = std::move(video);
    return set;
}

inline std::string TourText(std::vector<VideoSet> sets, float version = 4.1f) {
    Experience experience("tour");
    experience.toolVersion = version;
    experience.videoSets = std::move(sets);
    return IO::Json::Write(experience, IO::JsonStyle::Pretty);
}

inline ExperienceSet Entry(std::string name, std::int32_t id, std::string icon = {}) {
    ExperienceSet entry;
    entry.name = std::move(name);
    entry.experienceID = id;
    entry.iconURL = std::move(icon);
    return entry;
}

inline std::string PlaylistText(std::vector<ExperienceSet> entries, std::string icon = {}) {
    Player::LumoPlayList playlist("tours");
    playlist.iconURL = std::move(icon);
    playlist.experienceSets = std::move(entries);
    return IO::Json::Write(playlist, IO::JsonStyle::Pretty);
}

struct CheckRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `lumo-tool check` with these arguments (the program name is added).
CheckRun RunCheck(const std::vector<std::string>& arguments);

}  // namespace Lumo::Testing
