// The online half of the tour linter: whether a file a tour names can be had and decoded, asked
// the way the player asks for it.
//
// An http(s) URL is first asked for its first byte ("Range: bytes=0-0") through the platform's
// HTTP client; no answer, or an answer other than 200 or 206, makes it unreachable (redirects
// are not followed, as the player's downloads do not follow them). Then the file is probed with
// the player's own decoders (delivery/CachedFileCheck.h): pictures and sounds are fetched whole
// into a private temporary folder and decoded. A video's container is checked first without
// fetching the video, an MP4 by walking its top-level boxes through ranged requests for their
// headers, a Matroska or WebM file by its first four bytes; a whole container then goes to the
// player's video backend, which must decode its first frame in time (VideoDecodeProbe.h),
// reading the start of the video by range requests. A server that ignores ranges gets the video
// fetched whole instead and the copy probed. A local file (a "file://" URL or a plain path the
// tour may name) is probed where it lies. Each location is probed once per run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::Tool {

class VideoDecodeProbe;

struct MediaProblem {
    std::string_view code;  // FindingCode::kUnreachable or kUndecodable
    std::string message;
};

class MediaProbe {
public:
    // Seconds allowed for making a connection, for a transfer that receives nothing and for a
    // video to give its first frame.
    explicit MediaProbe(double connectSeconds = 10, double noDataSeconds = 30, double decodeSeconds = 15);
    ~MediaProbe();
    MediaProbe(const MediaProbe&) = delete;
    MediaProbe& operator=(const MediaProbe&) = delete;

    // None when the file can be had and decodes. `location` has passed the offline location
    // checks (a well-formed http(s) URL or a local location inside the allowed folders).
    std::optional<MediaProblem> Probe(const std::string& location);

    // Files larger than this are not fetched for decoding (the picture decoder's own limit).
    static constexpr std::int64_t kMaxFetchBytes = std::int64_t{256} << 20;

private:
    std::optional<MediaProblem> ProbeRemote(const std::string& url);
    std::optional<MediaProblem> ProbeLocal(const std::string& location);
    // The decoding check of a local file (or the temporary copy), then, for a video, its first
    // frame; empty when both pass.
    std::string CheckLocalFile(const std::string& path);
    // Whether the video at the location (a path or a URL) gives its first frame; empty when it
    // does.
    std::string CheckFirstFrame(const std::string& location);
    // The first frame of a remote video read by ranges.
    std::optional<MediaProblem> FirstFrameOf(const std::string& url);
    // Fetches the whole file into the temporary folder under a name with `extension`; empty
    // and `problem` set when that fails.
    std::string FetchWhole(const std::string& url, const std::string& extension, std::optional<MediaProblem>& problem);
    const std::string& TempFolder();

    double connectSeconds_;
    double noDataSeconds_;
    double decodeSeconds_;
    std::string tempFolder_;
    std::unique_ptr<VideoDecodeProbe> videos_;
    std::map<std::string, std::optional<MediaProblem>> probed_;
};

}  // namespace Lumo::Tool
