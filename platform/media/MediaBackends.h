// MediaBackends: the process-wide factories that give each VideoPlayer and AudioSource its
// backend.
//
// The headless backends (platform/backends/headless) are the defaults; the program installs the
// real ones at start-up, before it builds its scenes:
//
//     MediaBackends::SetVideoFactory([] { return std::make_unique<MpvVideoBackend>(); });
//
// A component asks for its backend once, when it is created.
#pragma once

#include <functional>
#include <memory>

#include "platform/media/AudioBackend.h"
#include "platform/media/VideoBackend.h"

namespace Lumo::Media {

class MediaBackends {
public:
    using VideoFactory = std::function<std::unique_ptr<VideoBackend>()>;
    using AudioFactory = std::function<std::unique_ptr<AudioBackend>()>;

    // An empty factory restores the headless default.
    static void SetVideoFactory(VideoFactory factory);
    static void SetAudioFactory(AudioFactory factory);

    // May answer null when the installed factory fails.
    static std::unique_ptr<VideoBackend> CreateVideoBackend();
    static std::unique_ptr<AudioBackend> CreateAudioBackend();
};

}  // namespace Lumo::Media
