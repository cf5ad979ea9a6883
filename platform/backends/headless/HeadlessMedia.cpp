/*
 * Holds the process-wide store behind HeadlessMedia: descriptions keyed by the exact location
 * string, a fallback description and the log of opened locations, so what one test leaves there is
 * seen by the next until Reset.
 */
#include "platform/backends/headless/HeadlessMedia.h"

#include <map>

namespace Lumo::Headless {

namespace {

struct Registry {
    std::map<std::string, HeadlessVideoProfile> videos;
    HeadlessVideoProfile defaultVideo;
    std::vector<std::string> opened;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void HeadlessMedia::SetVideo(const std::string& urlOrPath, HeadlessVideoProfile profile) {
    TheRegistry().videos[urlOrPath] = std::move(profile);
}

void HeadlessMedia::SetDefaultVideo(HeadlessVideoProfile profile) {
    TheRegistry().defaultVideo = std::move(profile);
}

const HeadlessVideoProfile& HeadlessMedia::DefaultVideo() {
    return TheRegistry().defaultVideo;
}

// Assigns into the same static object, so references handed out earlier by DefaultVideo and
// OpenedVideos stay valid and then show the default values and an empty log.
void HeadlessMedia::Reset() {
    TheRegistry() = Registry();
}

std::optional<HeadlessVideoProfile> HeadlessMedia::FindVideo(const std::string& urlOrPath) {
    const auto& videos = TheRegistry().videos;
    auto it = videos.find(urlOrPath);
    if (it == videos.end())
        return std::nullopt;
    return it->second;
}

const std::vector<std::string>& HeadlessMedia::OpenedVideos() {
    return TheRegistry().opened;
}

void HeadlessMedia::RecordOpenedVideo(const std::string& location) {
    TheRegistry().opened.push_back(location);
}

}  // namespace Lumo::Headless
