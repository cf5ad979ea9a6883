// Custom events: scene events raised when a named experience, or a given video set of it, is
// discovered (loaded) or lost (another one loaded).
//
// CustomEventForExperienceVideoSetEmissionController listens to the main controller's
// onExperienceLoaded and the video controller's onVideoSetChanged and hands each name and set
// to its entries. An entry raises its "discovered" event when a check turns it on and its "lost"
// event when a check turns it off; a check that gives the same answer raises nothing, so loading
// the same experience twice discovers it once. Video-set entries are checked only while their
// experience is discovered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/VideoSet.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/intro/ListenerSubscription.h"

namespace Lumo::Player {

enum class CustomEventForVideoSetRecognitionType : std::int32_t {
    Index = 0,
    Name = 1,
    ID = 2,
    indexOrName = 3,
    IndexOrID = 4,
    NameOrId = 5,
    IndexOrNameOrId = 6,
};

struct CustomEventForVideoSet {
    CustomEventForVideoSetRecognitionType recognitionType = CustomEventForVideoSetRecognitionType::Index;
    int videoSetIndex = 0;
    std::string videoSetName;
    int videoSetID = 0;
    Event<> OnVideoSetDiscoveredEvent;
    Event<> OnVideoSetLostEvent;

    bool CheckLoadedVideoSet(const VideoSet& loadedVideoSet, int indexInExperience);
    bool IsDetected() const { return _isDetected; }
    void SetIsDetected(bool value);

private:
    bool _isDetected = false;
};

struct CustomEventForExperience {
    std::string experienceName;
    std::vector<CustomEventForVideoSet> videoSetsToDetect;
    Event<> OnExperienceDiscoveredEvent;
    Event<> OnExperienceLostEvent;

    bool CheckLoadedExperienceName(const std::string& loadedExperienceName);
    void CheckLoadedVideoSet(const VideoSet* loadedVideoSet, int indexInExperience);
    bool IsDetected() const { return _isDetected; }
    void SetIsDetected(bool value);

private:
    bool _isDetected = false;
};

// The scene's emitter of custom events; the latest one made is `instance`.
class CustomEventForExperienceVideoSetEmissionController
    : public Component,
      public Singleton<CustomEventForExperienceVideoSetEmissionController, SingletonPolicy::LatestWins> {
public:
    Ref<MultiMediaController> multimediaController;
    Ref<MainController> mainController;
    bool autoAssigneExperienceDetectionListener = true;
    bool autoAssigneVideoSetDetectionListener = true;
    std::vector<CustomEventForExperience> customEvents;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CheckLoadedExperienceName(const std::string& loadedExperienceName);
    void CheckLoadedVideoSet(const VideoSet* loadedVideoSet);
    static int getLoadedVideoSetIndexInCurrentExperience(const Experience* currentExperience,
                                                         const VideoSet* loadedVideoSet);

private:
    // The listeners Start added, removed by their own tokens from the controllers they were
    // added to.
    ListenerSubscription<MainController, std::string> experienceListener_;
    ListenerSubscription<MultiMediaController, VideoSet&> videoSetListener_;
};

}  // namespace Lumo::Player
