// VideoDecodeProbe: whether a video gives its first picture to the player's own video backend
// (libmpv, with no picture or sound output), for the tour linter.
//
// The backend is made for the first video and kept for the run. Each video is opened and waited
// on until libmpv reports its first frame decoded, an error or the end of the file, or until the
// time allowed has passed; then it is closed. The backend is told not to read ahead, so a remote
// video is read by libmpv's range requests from the start only as far as its first frame needs.
//
//     VideoDecodeProbe videos(15);
//     std::string problem = videos.Check("https://store.example/tour/harbour.mp4");
#pragma once

#include <memory>
#include <string>

namespace Lumo::Mpv {
class MpvVideoBackend;
}

namespace Lumo::Tool {

class VideoDecodeProbe {
public:
    // `seconds`: how long a video may take to give its first frame.
    explicit VideoDecodeProbe(double seconds);
    ~VideoDecodeProbe();
    VideoDecodeProbe(const VideoDecodeProbe&) = delete;
    VideoDecodeProbe& operator=(const VideoDecodeProbe&) = delete;

    // Empty when the first frame of the video at `location` (an absolute path or an http(s)
    // URL) was decoded in time; otherwise "does not decode: " and libmpv's reason.
    std::string Check(const std::string& location);

private:
    double seconds_;
    std::unique_ptr<Mpv::MpvVideoBackend> backend_;
};

}  // namespace Lumo::Tool
