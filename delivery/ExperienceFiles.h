// The files an experience names besides its own: what a cache must hold for the experience to
// play without the network, in the order the experience names them.
//
// Each set gives its video, its alternative video and its narration; the experience its icon
// and screenshot; info pins their picture or clip and experience pins their icon. Empty URLs
// are left out; every other URL is listed as written, malformed ones too, so callers decide how
// to report them. Used by the bulk downloader (to keep files another cached experience still
// needs), by `lumo-player cache` (to download and check them) and by their tests.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "content/Experience.h"

namespace Lumo::Cache {

struct ExperienceFile {
    enum class Kind { Video, AltVideo, Narration, Picture, PinMedia };

    Kind kind = Kind::Video;
    std::string url;
    // The set that names it; empty for the experience's own pictures.
    std::string setName;
};

// Every file the experience names, each URL once (the first naming wins).
std::vector<ExperienceFile> FilesOfExperience(const Experience& experience);

// Whether the text is a well-formed absolute URL (what a download can be asked for).
bool IsWellFormedAbsoluteUrl(const std::string& url);

// The cache paths of the files of every experience file cached below the cache root, except the
// experience files listed in `except` (cache paths). Damaged experience files and malformed URLs
// are left out with a warning.
std::set<std::string> CachePathsUsedByCachedExperiences(const std::set<std::string>& except);

}  // namespace Lumo::Cache
