/*
 * Switches scene objects and an end-of-video handler on for the entry that names the loaded
 * experience. CheckForSpecialExperience first unloads what is active, then activates the first
 * match, which records the objects' states before showing them. Deactivation uses that record to
 * put them back and removes the handler. Each entry keeps its own record, handler and loaded flag.
 */
#include "player/behaviours/CustomBehaviourController.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "player/intro/ObjectStates.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"

namespace Lumo::CustomBehaviours {

bool DependendExperiences::CheckForExperienceMatch(const std::string& loadedExperienceName) const {
    return CustomBehaviourController::ArrayContainsGivenObject(experienceNames, loadedExperienceName);
}

void DependendExperiences::ActivateDependencies(Media::VideoPlayer* videoPlayer) {
    // Activated twice without a deactivation in between, the first record and handler stand:
    // the record is what the objects were before this entry touched them.
    if (!specialDependenciesAreLoaded) {
        specialObjectsOriginalActiveState.clear();
        // A missing object is recorded as false, which keeps the record in step with
        // specialObjects by position.
        for (const auto& object : specialObjects) specialObjectsOriginalActiveState.push_back(object && object->activeSelf());
    }
    for (const auto& object : specialObjects) {
        if (object) object->SetActive(true);
    }
    if (videoPlayer && !endHandler_.Active()) {
        // The handlers look the controllers up when the video ends, so they never hold stale ones.
        if (autoCycleVideos) {
            endHandler_ = Player::ListenerSubscription<Media::VideoPlayer>(
                *videoPlayer, &Media::VideoPlayer::loopPointReached,
                [videoPlayer = Ref<Media::VideoPlayer>(videoPlayer)] {
                    CustomBehaviourController::PlayNextVideo(videoPlayer.Get());
                });
        } else if (autoGoHome.IsOn()) {
            // The home name is copied into the handler, so later changes to the entry do not
            // affect it.
            endHandler_ = Player::ListenerSubscription<Media::VideoPlayer>(
                *videoPlayer, &Media::VideoPlayer::loopPointReached, [home = autoGoHome.Home()] {
                    if (Player::MainController* main = Player::MainController::instance()) main->LoadExperience(home);
                });
        }
    }
    specialDependenciesAreLoaded = true;
}

void DependendExperiences::DeactivateDependencies(Media::VideoPlayer* /*videoPlayer*/) {
    if (!Player::RestoreActiveStates(specialObjects, specialObjectsOriginalActiveState)) {
        // Without a successful restore, the special objects are all switched off instead.
        for (const auto& object : specialObjects) {
            if (object) object->SetActive(false);
        }
    }
    specialObjectsOriginalActiveState.clear();
    endHandler_.Remove();
    specialDependenciesAreLoaded = false;
}

void CustomBehaviourController::OnDestroy() {
    // The video player may outlive the scene's behaviours; it must not call into entries gone.
    UnloadEverything();
}

void CustomBehaviourController::CheckForSpecialExperience(const std::string& loadedExperienceName) {
    // Must precede activation: if two entries share an object, the second would otherwise record
    // it as active and leave it on when unloaded.
    UnloadEverything();
    for (DependendExperiences& entry : experienceDependencies) {
        if (entry.CheckForExperienceMatch(loadedExperienceName)) {
            entry.ActivateDependencies(videoPlayer.Get());
            // Only the first matching entry is activated, so the order of experienceDependencies
            // decides when several name the same experience.
            return;
        }
    }
}

void CustomBehaviourController::UnloadEverything() {
    for (DependendExperiences& entry : experienceDependencies) {
        // Entries that are not loaded are passed over, so their objects keep the state they have.
        if (entry.specialDependenciesAreLoaded) entry.DeactivateDependencies(videoPlayer.Get());
    }
}

void CustomBehaviourController::PlayNextVideo(Media::VideoPlayer* /*source*/) {
    if (MultiMediaController* media = MultiMediaController::instance()) {
        media->LoadNextSet();
    } else {
        Log::Warning("CustomBehaviourController: no video controller to play the next video");
    }
}

}  // namespace Lumo::CustomBehaviours
