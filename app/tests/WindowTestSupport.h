// What the window tests share: the settings of a small window that plays the tour "Tour" from a
// cache in a temporary folder (never from the network), and reading a pixel of a screenshot.
#pragma once

#include <cstddef>
#include <string>

#include "app/PlayerSettings.h"
#include "platform/media/Texture.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

inline constexpr int kWindowWidth = 640;
inline constexpr int kWindowHeight = 360;

inline App::PlayerSettings WindowTestSettings(const TempDir& dir) {
    App::PlayerSettings settings;
    settings.persistentDataPath = dir.Str() + "/cache";
    settings.configPath = dir.Str() + "/config";
    settings.experiencesOnlineFolder = "http://store.test/experiences/";
    settings.experiencePath = "Tour";
    settings.forceDownloadExperiences = false;
    // Play the clip from the cache rather than from the (unreachable) content store.
    settings.useOnline = false;
    settings.windowWidth = kWindowWidth;
    settings.windowHeight = kWindowHeight;
    settings.windowFrameRate = 60;
    settings.vsync = false;
    return settings;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Screenshots are stored bottom row first.
inline Rgb At(const Media::Texture& picture, int x, int yFromBottom) {
    const int y = picture.height - 1 - yFromBottom;
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
}

}  // namespace Lumo::Testing
