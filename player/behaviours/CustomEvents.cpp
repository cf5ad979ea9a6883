/*
 * Turns load notices into change-only events. Start subscribes to the two controllers, a loaded
 * name goes to every experience entry, and a loaded set goes on only to entries whose experience
 * is detected at that moment, together with its index. The name therefore has to arrive before the
 * set, or the set reaches no video-set entry. Both kinds of entry keep their own detected flag and
 * change it through ChangeDetection.
 */
#include "player/behaviours/CustomEvents.h"

#include "content/Experience.h"
#include "platform/core/Log.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

namespace {

// The one rule of both kinds of entry: a change raises "lost" when it was detected and
// "discovered" when it was not; no change raises nothing.
void ChangeDetection(bool& stored, bool value, Event<>& discovered, Event<>& lost) {
    if (stored == value) return;
    const bool wasDetected = stored;
    // Stored before the event is raised, so a listener that reads IsDetected sees the new state,
    // and one that sets the same value again raises nothing.
    stored = value;
    auto report = [](const std::exception& e) { StatusTextView::LogException(e); };
    if (wasDetected) {
        lost.RaiseGuarded(report);
    } else {
        discovered.RaiseGuarded(report);
    }
}

}  // namespace

void CustomEventForVideoSet::SetIsDetected(bool value) {
    ChangeDetection(_isDetected, value, OnVideoSetDiscoveredEvent, OnVideoSetLostEvent);
}

bool CustomEventForVideoSet::CheckLoadedVideoSet(const VideoSet& loadedVideoSet, int indexInExperience) {
    // A set that was not found in the experience comes with index -1, which matches only an entry
    // whose videoSetIndex is -1.
    const bool byIndex = indexInExperience == videoSetIndex;
    const bool byName = loadedVideoSet.videoName == videoSetName;
    const bool byId = loadedVideoSet.videoID == videoSetID;
    // Stays false for a recognition type outside the enum. Example: with indexOrName,
    // videoSetIndex 0 and videoSetName "B", a set "B" at index 2 gives byIndex false and byName
    // true, so it is detected.
    bool detected = false;
    switch (recognitionType) {
        case CustomEventForVideoSetRecognitionType::Index: detected = byIndex; break;
        case CustomEventForVideoSetRecognitionType::Name: detected = byName; break;
        case CustomEventForVideoSetRecognitionType::ID: detected = byId; break;
        case CustomEventForVideoSetRecognitionType::indexOrName: detected = byIndex || byName; break;
        case CustomEventForVideoSetRecognitionType::IndexOrID: detected = byIndex || byId; break;
        case CustomEventForVideoSetRecognitionType::NameOrId: detected = byName || byId; break;
        case CustomEventForVideoSetRecognitionType::IndexOrNameOrId: detected = byIndex || byName || byId; break;
    }
    SetIsDetected(detected);
    return IsDetected();
}

void CustomEventForExperience::SetIsDetected(bool value) {
    ChangeDetection(_isDetected, value, OnExperienceDiscoveredEvent, OnExperienceLostEvent);
}

bool CustomEventForExperience::CheckLoadedExperienceName(const std::string& loadedExperienceName) {
    // The empty check keeps an entry without a configured name from matching an empty loaded name.
    SetIsDetected(!loadedExperienceName.empty() && loadedExperienceName == experienceName);
    return IsDetected();
}

void CustomEventForExperience::CheckLoadedVideoSet(const VideoSet* loadedVideoSet, int indexInExperience) {
    if (!loadedVideoSet) return;
    for (CustomEventForVideoSet& entry : videoSetsToDetect) entry.CheckLoadedVideoSet(*loadedVideoSet, indexInExperience);
}

void CustomEventForExperienceVideoSetEmissionController::Awake() { ClaimInstance(); }

void CustomEventForExperienceVideoSetEmissionController::Start() {
    // References already assigned are kept; the singletons only fill gaps. A controller that is
    // still null here gets no listener, as Start does not try again.
    if (!multimediaController) multimediaController = MultiMediaController::instance();
    if (!mainController) mainController = MainController::instance();
    // The listeners capture a handle instead of `this` and test it before each call.
    Ref<CustomEventForExperienceVideoSetEmissionController> self(this);
    if (autoAssigneExperienceDetectionListener && mainController) {
        experienceListener_ = ListenerSubscription<MainController, std::string>(
            *mainController, &MainController::onExperienceLoaded, [self](const std::string& name) {
                if (self) self->CheckLoadedExperienceName(name);
            });
    }
    if (autoAssigneVideoSetDetectionListener && multimediaController) {
        videoSetListener_ = ListenerSubscription<MultiMediaController, VideoSet&>(
            *multimediaController, &MultiMediaController::onVideoSetChanged, [self](VideoSet& set) {
                if (self) self->CheckLoadedVideoSet(&set);
            });
    }
}

void CustomEventForExperienceVideoSetEmissionController::OnDestroy() {
    experienceListener_.Remove();
    videoSetListener_.Remove();
}

void CustomEventForExperienceVideoSetEmissionController::CheckLoadedExperienceName(
    const std::string& loadedExperienceName) {
    // An empty name is dropped before the entries see it, so a detected experience stays detected.
    if (loadedExperienceName.empty()) {
        Log::Warning("CustomEventForExperienceVideoSetController->CheckLoadedExperienceName(null or emptry)");
        return;
    }
    // Events follow the order of the entries: with A listed before B, going from B to A raises A's
    // discovered event before B's lost event.
    for (CustomEventForExperience& entry : customEvents) entry.CheckLoadedExperienceName(loadedExperienceName);
}

void CustomEventForExperienceVideoSetEmissionController::CheckLoadedVideoSet(const VideoSet* loadedVideoSet) {
    if (!loadedVideoSet) {
        Log::Warning("CustomEventForExperienceVideoSetController->CheckLoadedVideoSet(null)");
        return;
    }
    MultiMediaController* media = multimediaController ? multimediaController.Get() : MultiMediaController::instance();
    // Without a controller or a current experience the index is -1, and entries that go by name or
    // ID can still match.
    const int index =
        getLoadedVideoSetIndexInCurrentExperience(media ? media->currentExperience.get() : nullptr, loadedVideoSet);
    for (CustomEventForExperience& entry : customEvents) {
        if (entry.IsDetected()) entry.CheckLoadedVideoSet(loadedVideoSet, index);
    }
}

int CustomEventForExperienceVideoSetEmissionController::getLoadedVideoSetIndexInCurrentExperience(
    const Experience* currentExperience, const VideoSet* loadedVideoSet) {
    if (!currentExperience || !loadedVideoSet) return -1;
    const auto& sets = currentExperience->videoSets;
    for (size_t i = 0; i < sets.size(); ++i) {
        // Compared by ID, so another copy of the set is found too. The first match wins: for IDs
        // 7, 9, 9 a set with ID 9 gives 1.
        if (sets[i].videoID == loadedVideoSet->videoID) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Lumo::Player
