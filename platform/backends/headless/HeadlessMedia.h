// HeadlessMedia: what the headless video backend pretends each source is, and what it was asked
// to open.
//
// Tests describe a source by its URL or path: how long it takes to prepare, how long it plays,
// or the error it fails with. A source without a description plays with the default one. The
// location itself is told apart by the rule every video backend shares (IO::MediaLocation), so
// a refused location, or a local file that is missing or unreadable, fails as it would with a
// real decoder, described or not. The registry is process-wide; tests call Reset() first.
//
//     HeadlessMedia::SetVideo("http://store/v.mp4", {.prepareSeconds = 0.5, .length = 3});
//     HeadlessMedia::SetVideo("http://store/bad.mp4", {.error = "codec not supported"});
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Lumo::Headless {

struct HeadlessVideoProfile {
    double prepareSeconds = 0.1;  // game time from Open to the first frame
    double length = 10;           // seconds; 0 or less plays without end
    std::string error{};          // non-empty: fails with this message instead of preparing
    int width = 64, height = 32;
    double frameRate = 30;
};

class HeadlessMedia {
public:
    static void SetVideo(const std::string& urlOrPath, HeadlessVideoProfile profile);
    static void SetDefaultVideo(HeadlessVideoProfile profile);
    static const HeadlessVideoProfile& DefaultVideo();
    // Forgets every description and record and restores the default description.
    static void Reset();

    // The description registered for exactly this URL or path, if any.
    static std::optional<HeadlessVideoProfile> FindVideo(const std::string& urlOrPath);

    // Every location a headless video backend opened, in order.
    static const std::vector<std::string>& OpenedVideos();
    static void RecordOpenedVideo(const std::string& location);
};

}  // namespace Lumo::Headless
