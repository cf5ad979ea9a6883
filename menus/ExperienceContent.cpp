/*
 * Answers questions about an experience's files from its URLs: which ones it has, how many of its
 * videos are cached and what a file is called. CountCachedVideos relies on IsUrlCached to turn
 * empty or malformed URLs into "not cached", so one bad entry does not end the count.
 */
#include "menus/ExperienceContent.h"

#include "delivery/CacheUtils.h"
#include "platform/io/Url.h"

namespace Lumo::Menus {

std::vector<std::string> ExperienceContentUrls(const Experience& experience) {
    // One set with two pins, one of them with a custom URL, gives 2 + 3 + 1 = 6 entries.
    std::vector<std::string> urls{experience.iconURL, experience.screenshotURL};
    for (const VideoSet& set : experience.videoSets) {
        urls.push_back(set.onlineVideoURL);
        urls.push_back(set.onlineAltVideoURL);
        urls.push_back(set.onlineAccompanimentURL);
        for (const GazableModel& pin : set.gazableModels) {
            if (!pin.customUrl.empty()) urls.push_back(pin.customUrl);
        }
    }
    return urls;
}

bool IsUrlCached(const std::string& url) {
    if (url.empty()) return false;
    try {
        return Cache::CacheUtils::IsFileFromUrlCached(url);
    } catch (const IO::UrlError&) {
        return false;
    }
}

int CountCachedVideos(const Experience& experience) {
    int count = 0;
    for (const VideoSet& set : experience.videoSets) {
        // A set with both videos cached counts twice, so the total can reach two per set.
        count += IsUrlCached(set.onlineVideoURL) ? 1 : 0;
        count += IsUrlCached(set.onlineAltVideoURL) ? 1 : 0;
    }
    return count;
}

std::string UrlFileName(const std::string& url) {
    auto parsed = IO::Url::Parse(url);
    if (!parsed) return url;
    // Decoding comes before the split, so "/videos/my%20clip.mp4" gives "my clip.mp4", and an
    // encoded slash also separates. If decoding fails, the raw path is used.
    const std::string path = IO::PercentDecode(parsed->path()).value_or(parsed->path());
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace Lumo::Menus
