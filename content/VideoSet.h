// One video set of an experience: a 360-degree video (with an optional alternative video and
// narration track) and the pins that float in it.
//
// gazableModels is the pin list that all logic reads and edits. pinInfos is its obsolete older
// name, still written for older readers: a set made in memory writes its current pins under both
// names (the two names are one list there), while a set read from a file writes pinInfos back as
// it was read. gotVisited, VisitsCounter and isPlayingAltVideo are run-time state, never stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/GazableModel.h"
#include "platform/core/Math.h"

namespace Lumo::Media {
struct VideoClip;
}

namespace Lumo {

class VideoSet {
public:
    std::string videoName = "video";
    std::int32_t videoID = 0;
    // The view direction recorded in the tool; the player turns to its yaw (format 4 and later).
    Quaternion cameraRotation;
    // Obsolete name of the pin list, see above.
    std::vector<GazableModel> pinInfos;
    std::vector<GazableModel> gazableModels;
    float pinSetYRotation = 0;
    std::string onlineVideoURL;
    std::string onlineAltVideoURL;
    std::string onlineAccompanimentURL;
    std::int32_t toolVideoPathType = 0;
    std::string toolVideoPath;
    std::int32_t toolScreenshotPathType = 0;
    std::string toolScreenshotPath;
    bool gotVisited = false;
    std::int32_t VisitsCounter = 0;
    bool isPlayingAltVideo = false;
    bool lowerMusic = false;

    // For the file reader, which fills the fields from the text; code makes sets with the other.
    VideoSet() = default;
    // A new set with a random videoID and the pins in both lists.
    VideoSet(std::string name, std::string onlineURL, std::vector<GazableModel> pins = {});

    // The URL being played: the alternative one while isPlayingAltVideo, else onlineVideoURL.
    std::string ActiveURL() const;
    // The location to play the active URL from: the cached file or the URL itself.
    std::string VideoURL() const;
    // A clip packed into the application for the active URL, or null.
    std::shared_ptr<Media::VideoClip> VideoClip() const;

    GazableModel* GetGazableModelWithID(std::int32_t id);
    // Removes the first pin with that id from gazableModels.
    bool RemoveGazableModelWithID(std::int32_t id);
    // Called each time the set starts playing.
    void ActivateSet();
    void DeactivateSet() {}

    template <class V>
    void Visit(V&& v) {
        v("videoName", videoName);
        v("videoID", videoID);
        v("cameraRotation", cameraRotation);
        v("pinInfos", pinListsAreOne_ ? gazableModels : pinInfos);
        v("gazableModels", gazableModels);
        v("pinSetYRotation", pinSetYRotation);
        v("onlineVideoURL", onlineVideoURL);
        v("onlineAltVideoURL", onlineAltVideoURL);
        v("onlineAccompanimentURL", onlineAccompanimentURL);
        v("toolVideoPathType", toolVideoPathType);
        v("toolVideoPath", toolVideoPath);
        v("toolScreenshotPathType", toolScreenshotPathType);
        v("toolScreenshotPath", toolScreenshotPath);
        v("lowerMusic", lowerMusic);
    }

    // Compares what a set holds, the pins under "pinInfos" taken as they would be written.
    bool operator==(const VideoSet& other) const;

private:
    // Made in memory: "pinInfos" is written from gazableModels, as the two names are one list.
    bool pinListsAreOne_ = false;
};

}  // namespace Lumo
