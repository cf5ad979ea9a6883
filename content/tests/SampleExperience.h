// A small experience with every stored field set, for the content tests.
#pragma once

#include "content/Experience.h"

namespace Lumo::Testing {

// The id, the type and the target vary by argument; the other fields set here are the same for
// each pin, so tests can tell pins apart by those three.
inline GazableModel SamplePin(std::int32_t id, std::int32_t type, std::int32_t target) {
    GazableModel pin;
    pin.pinID = id;
    // 1.5 and -0.25 are exact in binary, while 69.9999 is not, so a lossy number format would
    // show.
    pin.initialPosition = {1.5f, -0.25f, 69.9999f};
    pin.positionQuaternion = {0.1f, 0.2f, 0.3f, 0.9f};
    pin.gazableType = type;
    pin.gazableTypeIndex = 1;
    pin.toolVersion = 4.1f;
    pin.transitionToID = target;
    // Quotes and letters outside ASCII are characters a text format has to escape or encode.
    pin.customText = "Caption \"quoted\" – ünïcode";
    pin.customUrl = "https://store/videos/Old%20Town/icon.png";
    pin.expandDir = 3;
    pin.scale = 0.75f;
    return pin;
}

inline Experience SampleExperience() {
    Experience experience("Museum tour");
    experience.platformID = 1;
    experience.iconURL = "https://store/videos/icons/museum.png";
    experience.screenshotURL = "https://store/videos/icons/museum-shot.png";
    experience.tags = {"museum", "old town"};
    VideoSet hall("Hall", "https://store/videos/Old%20Town/hall.mp4",
                  {SamplePin(11, 0, 0), SamplePin(12, 1, 0)});
    hall.videoID = 100;
    // The target 0 given to pin 11 is replaced by the garden's id. Pin 21 points back to 100, so
    // the two sets lead to each other.
    hall.gazableModels[0].transitionToID = 200;
    hall.cameraRotation = {0, 0.7071068f, 0, 0.7071068f};
    hall.onlineAltVideoURL = "https://store/videos/Old%20Town/hall-alt.mp4";
    hall.onlineAccompanimentURL = "https://store/videos/Old%20Town/hall.ogg";
    hall.toolVideoPathType = 4;
    hall.toolVideoPath = "videos/hall.mp4";
    hall.toolScreenshotPathType = 1;
    hall.toolScreenshotPath = "shots/hall.png";
    hall.lowerMusic = true;
    VideoSet garden("Garden", "https://store/videos/Old%20Town/garden.mp4", {SamplePin(21, 0, 100)});
    garden.videoID = 200;
    garden.pinSetYRotation = 12.5f;
    // The list takes copies, so changes to hall or garden must come before this line.
    experience.videoSets = {hall, garden};
    return experience;
}

}  // namespace Lumo::Testing
