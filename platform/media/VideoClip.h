// VideoClip: a video packed with the application (built-in or in an asset bundle), played by
// a VideoPlayer whose source is VideoSource::VideoClip.
#pragma once

#include <string>

namespace Lumo::Media {

struct VideoClip {
    std::string name{};
    std::string path{};  // where the backend reads the packed video from
    double length = 0;   // seconds, when known
};

}  // namespace Lumo::Media
