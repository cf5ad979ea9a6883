// What a caching line needs to know of an experience's files: the URLs of everything the
// experience needs, in download order, and how many of its videos are in the cache.
#pragma once

#include <string>
#include <vector>

#include "content/Experience.h"

namespace Lumo::Menus {

// The icon, the screenshot, then per set its video, alternative video and narration, each set
// followed by its pins' custom URLs. Empty entries stay in the list (a set without narration),
// pins without a custom URL add nothing.
std::vector<std::string> ExperienceContentUrls(const Experience& experience);

// The sets whose video is cached plus the sets whose alternative video is. Only file presence
// is checked: nothing is read or parsed.
int CountCachedVideos(const Experience& experience);

// Whether the URL is in the cache; false for text that is no absolute URL.
bool IsUrlCached(const std::string& url);

// The last segment of the URL's decoded path; the text itself when it is no URL.
std::string UrlFileName(const std::string& url);

}  // namespace Lumo::Menus
