/*
 * Handlers look their controller up afresh at the click and keep no pointer to it between clicks.
 * The play picture has two writers: the click sets it at once, and Update sets it from the
 * player's real state each frame, so Update has the last word. Next and previous share StepSet,
 * which turns the current set's ID into a list position and loads its neighbour. Confirming
 * interest sends the report first and may then start a routine that hides other objects for a
 * while; clicks and routine share confirmationShown_ as their clock.
 */
#include "menus/BottomCanvasController.h"

#include "accounts/UserManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycasters.h"
#include "platform/xr/VRLayer.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

namespace {

// Folds two cases, no controller and no player in it, into one null, so callers need a single
// check.
Media::VideoPlayer* Video(MultiMediaController* media) { return media ? media->nativeVideoPlayer.Get() : nullptr; }

}  // namespace

void BottomCanvasController::ShowPlayState(bool playing) {
    // The button offers what a click does: pause while playing, play otherwise.
    if (playPauseImage) playPauseImage->sprite = playing ? pauseSprite : playSprite;
}

void BottomCanvasController::Update() {
    // Without a player the picture stays as it was last set.
    if (Media::VideoPlayer* video = Video(MultiMediaController::instance())) ShowPlayState(video->isPlaying());
}

void BottomCanvasController::OnClickPlayPause() {
    MultiMediaController* media = MultiMediaController::instance();
    Media::VideoPlayer* video = Video(media);
    // A non-null video can only have come from a non-null media, so media is used below without
    // its own check.
    if (!video) return;
    if (video->isPlaying()) {
        ShowPlayState(false);
        media->PauseVideo();
    } else {
        ShowPlayState(true);
        media->UnpauseVideo();
    }
}

void BottomCanvasController::OnClickMuteUnmute() {
    // The whole player goes quiet, not only the video: the music and the narration with it.
    // The video controller keeps a new set's video silent while muted.
    MultiMediaController* media = MultiMediaController::instance();
    // mediaMuted still holds the state before this click here: false means the click mutes. It
    // flips only at the end.
    if (!mediaMuted) {
        if (muteImage) muteImage->sprite = mutedSprite;
        if (media) media->OnMuteAllAudio();
    } else {
        if (muteImage) muteImage->sprite = unMutedSprite;
        if (media) media->OnUnmuteAllAudio();
    }
    mediaMuted = !mediaMuted;
}

void BottomCanvasController::StepSet(bool forward) {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media || !media->currentExperience) return;
    const std::vector<VideoSet>& sets = media->currentExperience->videoSets;
    // An empty list would make the modulo below divide by zero, and a step back would give index
    // -1.
    if (sets.empty()) return;
    const int count = static_cast<int>(sets.size());
    // The position is looked up from the ID at each click, so a set loaded by other means is
    // stepped from correctly.
    const int at = media->currentExperience->GetVideoIndexWithID(media->currentExperience->CurrentVideoSetID());
    // A current set that is not in the list counts as standing before the first.
    int next = 0;
    // With three sets, forward from 2 gives (2 + 1) % 3 = 0 and back from 0 gives 2. From -1, a
    // set not in the list, forward gives 0 and back gives 2, the last.
    if (forward) {
        next = at < 0 ? 0 : (at + 1) % count;
    } else {
        next = at <= 0 ? count - 1 : at - 1;
    }
    // A copy, because sets refers into the current experience: the chosen set stays valid whatever
    // LoadSet does to that experience.
    const VideoSet chosen = sets[static_cast<size_t>(next)];
    media->LoadSet(chosen);
}

void BottomCanvasController::OnClickNextVideo() { StepSet(true); }

void BottomCanvasController::OnClickPrevVideo() { StepSet(false); }

void BottomCanvasController::OnClickHome() {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media) {
        Log::Warning("OnClickHome failed, MultiMediaController is not initialized");
        return;
    }
    media->LoadHomeSet();
}

void BottomCanvasController::OnClickBack() {
    // Back resumes the video and leaves the current set as it is.
    if (MultiMediaController* media = MultiMediaController::instance()) media->UnpauseVideo();
}

void BottomCanvasController::OnClickSwitchSeason() {
    if (MultiMediaController* media = MultiMediaController::instance()) media->LoadAltSet();
}

void BottomCanvasController::OnClickSwitchVR() {
    // The new state is the opposite of what the VR layer reports now, not of a flag kept here, so
    // a switch made elsewhere cannot put the button out of step.
    if (MainController* main = MainController::instance()) main->SetVREnabled(!XR::VRLayer::Current().enabled());
}

void BottomCanvasController::OnClickInterestedConfirmed() {
    UserManager* users = UserManager::instance();
    MultiMediaController* media = MultiMediaController::instance();
    // Each step of this chain tolerates null, so without an experience or a current set the names
    // below are empty strings and the report can still go out.
    const Experience* experience = media ? media->currentExperience.get() : nullptr;
    const VideoSet* set = experience ? experience->CurrentSet() : nullptr;
    const std::string experienceName = experience ? experience->name : std::string();
    const std::string videoName = set ? set->videoName : std::string();
    if (users && users->User().Email()) {
        users->UserInterested(experienceName, videoName);
        // A second confirmation while one shows shows it longer; a new display would take
        // the hidden objects for ones that were never shown.
        confirmationShown_ = 0;
        if (!confirmation_.IsRunning()) confirmation_ = StartRoutine(ConfirmationDisplay());
    } else if (users && users->isGuestOrientedBuild && !users->guestEmail.empty()) {
        users->UserInterested(experienceName, videoName);
    } else {
        StatusTextView::TryWriteText("Sorry, you haven't provided your contact info yet :(", 5, LogType::Error);
    }
}

// What was switched off is remembered in the routine's own locals, which live across the frames it
// waits. A second routine beside it would find those objects already off and remember nothing.
Routine BottomCanvasController::ConfirmationDisplay() {
    if (bookingConfirmationObject) bookingConfirmationObject->SetActive(true);
    // Only a hit-test this display switched off is switched on again afterwards.
    Ref<UI::PhysicsRaycaster> gaze;
    if (UI::Camera* camera = UI::Camera::main()) {
        if (auto* raycaster = camera->GetComponent<UI::PhysicsRaycaster>(); raycaster && raycaster->enabled()) {
            gaze = raycaster;
            raycaster->SetEnabled(false);
        }
    }
    std::vector<Ref<SceneObject>> hidden;
    for (const Ref<SceneObject>& object : objectsToHideWhileDisplayingConfirmation) {
        // An object that is already inactive is not remembered, so the end of the display does not
        // turn on something that was off before.
        if (object && object->activeSelf()) {
            object->SetActive(false);
            hidden.push_back(object);
        }
    }
    // The clock is a member so that a click can set it back while the loop runs. With a display
    // time of 3, a second confirmation at 2 seconds resets it to 0 and the display ends at about
    // 5. A time of 0 skips the wait altogether.
    while (confirmationShown_ < bookingConfirmationDisplayTime) {
        co_await NextFrame();
        confirmationShown_ += Time().deltaTime;
    }
    if (bookingConfirmationObject) bookingConfirmationObject->SetActive(false);
    if (gaze) gaze->SetEnabled(true);
    // The references are tested again because objects may have been destroyed during the frames
    // that passed.
    for (const Ref<SceneObject>& object : hidden) {
        if (object) object->SetActive(true);
    }
}

}  // namespace Lumo::Player
