/*
 * Makes a video set, finds and removes its pins by id, counts its visits and compares two sets.
 * Lookup and removal touch gazableModels alone, so pinInfos stays as it was filled.
 */
#include "content/VideoSet.h"

#include <algorithm>
#include <tuple>

#include "content/RandomId.h"

namespace Lumo {

// pinInfos must copy the pins before gazableModels takes them by move; members are initialised in
// declaration order, and pinInfos is declared first.
VideoSet::VideoSet(std::string name, std::string onlineURL, std::vector<GazableModel> pins)
    : videoName(std::move(name)),
      videoID(RandomId()),
      pinInfos(pins),
      gazableModels(std::move(pins)),
      onlineVideoURL(std::move(onlineURL)),
      pinListsAreOne_(true) {}

std::string VideoSet::ActiveURL() const {
    return isPlayingAltVideo ? onlineAltVideoURL : onlineVideoURL;
}

// The pointer points into the vector, so adding or removing pins can leave it dangling.
GazableModel* VideoSet::GetGazableModelWithID(std::int32_t id) {
    auto it = std::find_if(gazableModels.begin(), gazableModels.end(),
                           [id](const auto& m) { return m.pinID == id; });
    return it == gazableModels.end() ? nullptr : &*it;
}

bool VideoSet::RemoveGazableModelWithID(std::int32_t id) {
    auto it = std::find_if(gazableModels.begin(), gazableModels.end(),
                           [id](const auto& m) { return m.pinID == id; });
    if (it == gazableModels.end())
        return false;
    gazableModels.erase(it);
    return true;
}

void VideoSet::ActivateSet() {
    gotVisited = true;
    ++VisitsCounter;
}

bool VideoSet::operator==(const VideoSet& other) const {
    auto fields = [](const VideoSet& s) {
        // A made set and its reloaded copy can be equal although pinListsAreOne_ differs.
        const auto& writtenPinInfos = s.pinListsAreOne_ ? s.gazableModels : s.pinInfos;
        return std::tie(s.videoName, s.videoID, s.cameraRotation, writtenPinInfos, s.gazableModels,
                        s.pinSetYRotation, s.onlineVideoURL, s.onlineAltVideoURL, s.onlineAccompanimentURL,
                        s.toolVideoPathType, s.toolVideoPath, s.toolScreenshotPathType, s.toolScreenshotPath,
                        s.gotVisited, s.VisitsCounter, s.isPlayingAltVideo, s.lowerMusic);
    };
    return fields(*this) == fields(other);
}

}  // namespace Lumo
