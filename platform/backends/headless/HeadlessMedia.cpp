#include "platform/backends/headless/HeadlessMedia.h"

#include "platform/io/Url.h"

#include <filesystem>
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

std::optional<std::string> HeadlessMedia::LocalPathOf(const std::string& location) {
    static const std::string kFileScheme = "file://";
    if (location.compare(0, kFileScheme.size(), kFileScheme) == 0) {
        std::string path = location.substr(kFileScheme.size());
        // "file:///" followed by an absolute path gives extra slashes; one is enough.
        while (path.size() > 1 && path[0] == '/' && path[1] == '/') path.erase(0, 1);
        // Locations are often built by plain concatenation, so a path that exists as written
        // is taken as it is; otherwise it is read as percent-encoded.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            if (auto decoded = IO::PercentDecode(path)) path = *decoded;
        }
        return path;
    }
    if (location.find("://") != std::string::npos)
        return std::nullopt;
    return location;
}

}  // namespace Lumo::Headless
