// The files an experience names besides its own: what a cache must hold for the experience to
// play without the network, in the order the experience names them; and, for the tour linter,
// the member that names each of them (also for the pictures of a playlist).
//
// Each set gives its video, its alternative video and its narration; the experience its icon
// and screenshot; info pins their picture or clip and experience pins their icon. Empty URLs
// are left out; every other URL is listed as written, malformed ones too, so callers decide how
// to report them. Used by the bulk downloader (to keep files another cached experience still
// needs), by `lumo-player cache` (to download and check them) and by their tests.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/Experience.h"
#include "content/Playlist.h"

namespace Lumo::Cache {

struct ExperienceFile {
    enum class Kind { Video, AltVideo, Narration, Picture, PinMedia };

    Kind kind = Kind::Video;
    std::string url;
    // The set that names it; empty for the experience's own pictures.
    std::string setName;
};

// One member of an experience or a playlist that names a file.
struct FileNaming {
    ExperienceFile::Kind kind = ExperienceFile::Kind::Video;
    std::string url;
    // The member's name ("onlineVideoURL", "customUrl", ...).
    std::string_view field;
    // Its record: the index in videoSets (experienceSets for a playlist), -1 for the root record;
    // and for a pin its index in the set's gazableModels, else -1.
    int set = -1;
    int pin = -1;
    std::string setName;
};

// Every member that names a file, in the order FilesOfExperience lists them, empty ones left
// out and a URL as often as it is named.
std::vector<FileNaming> FileNamingsOfExperience(const Experience& experience);

// The pictures a playlist names: its icon, then each entry's screenshot and icon.
std::vector<FileNaming> FileNamingsOfPlaylist(const Player::LumoPlayList& playlist);

// Every file the experience names, each URL once (the first naming wins).
std::vector<ExperienceFile> FilesOfExperience(const Experience& experience);

// Whether the text is a well-formed absolute URL (what a download can be asked for).
bool IsWellFormedAbsoluteUrl(const std::string& url);

// The cache paths of the files of every experience file cached below the cache root, except the
// experience files listed in `except` (cache paths). Damaged experience files and malformed URLs
// are left out with a warning.
std::set<std::string> CachePathsUsedByCachedExperiences(const std::set<std::string>& except);

}  // namespace Lumo::Cache
