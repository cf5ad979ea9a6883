// The online half of the tour linter: whether a file a tour names can be had and decoded, asked
// the way the player asks for it.
//
// An http(s) URL is first asked for its first byte ("Range: bytes=0-0") through the platform's
// HTTP client; no answer, or an answer other than 200 or 206, makes it unreachable (redirects
// are not followed, as the player's downloads do not follow them). Then the file is probed with
// the player's own decoders (delivery/CachedFileCheck.h): pictures and sounds are fetched whole
// into a private temporary folder and decoded; a video's container is checked without fetching
// the video, an MP4 by walking its top-level boxes through ranged requests for their headers, a
// Matroska or WebM file by its first four bytes (a server that ignores ranges gets the video
// fetched whole instead). A local file (a "file://" URL or a plain path the tour may name) is
// probed where it lies. Each location is probed once per run.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::Tool {

struct MediaProblem {
    std::string_view code;  // FindingCode::kUnreachable or kUndecodable
    std::string message;
};

class MediaProbe {
public:
    // Seconds allowed for making a connection and for a transfer that receives nothing.
    explicit MediaProbe(double connectSeconds = 10, double noDataSeconds = 30);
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
    // Fetches the whole file into the temporary folder under a name with `extension`; empty
    // and `problem` set when that fails.
    std::string FetchWhole(const std::string& url, const std::string& extension, std::optional<MediaProblem>& problem);
    const std::string& TempFolder();

    double connectSeconds_;
    double noDataSeconds_;
    std::string tempFolder_;
    std::map<std::string, std::optional<MediaProblem>> probed_;
};

}  // namespace Lumo::Tool
