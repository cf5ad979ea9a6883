/*
 * Runs the trailer as two layers: the introduction (tap listener, hidden objects, finished event)
 * and the media (video, narration and the routine that starts them). Initialize sets up the
 * players and then loads the video; PlayIntroduction serves both a first start and a resume, and
 * MediaRoutine tells them apart by the paused flag it is given. The video's end goes through
 * OnVideoEnd to _OnVideoLoopPointReached, whose own listener finishes the introduction. Release
 * drops the clips and the video player handle, and released_ makes the next play initialize again.
 */
#include "player/intro/TrailerVideoIntroductionController.h"

#include <algorithm>
#include <utility>

#include "delivery/AssetsCacheController.h"
#include "delivery/CacheUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/FileUrl.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Material.h"
#include "player/MainController.h"
#include "player/StatusTextView.h"
#include "player/intro/ObjectStates.h"

namespace Lumo::Player {

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Exceptions handed over by the guarded raise go to the status text's log.
void RaiseLogged(Event<>& event) {
    event.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); });
}

}  // namespace

void TrailerVideoIntroductionController::Awake() {
    Initialize();
    if (_playOnAwake)
        PlayIntroduction();
    _introductionIsPaused = false;
}

void TrailerVideoIntroductionController::OnEnable() {
    // A pause leaves _introductionIsPlaying true, so a paused introduction comes back only through
    // the first condition. The second starts one that has not begun, or starts it again after it
    // was finished or stopped.
    if ((_pauseAndResumeOnDisable && _introductionIsPaused) || (_startOnEnableIfNotPlaying && !_introductionIsPlaying))
        PlayIntroduction();
}

void TrailerVideoIntroductionController::OnDisable() {
    // An introduction that is already paused is left alone, so its tap listener and kept times are
    // not handled twice.
    if (_introductionIsPlaying && !_introductionIsPaused && _pauseAndResumeOnDisable)
        PauseIndroduction();
}

void TrailerVideoIntroductionController::OnDestroy() { Release(); }

void TrailerVideoIntroductionController::Initialize() {
    released_ = false;
    // The players come first because LoadVideo needs videoPlayer_ to take the clip or the URL.
    SetUpPlayers();
    LoadVideo();
}

void TrailerVideoIntroductionController::SetUpPlayers() {
    if (!videoPlayer_) {
        // A player already on the object keeps its own looping, texture and playOnAwake settings;
        // only a player made here gets the values below.
        if (auto* existing = gameObject().GetComponent<Media::VideoPlayer>()) {
            Log::Info("videoPlayer is not null");
            videoPlayer_ = existing;
        } else {
            auto& player = gameObject().AddComponent<Media::VideoPlayer>();
            player.source = Media::VideoSource::VideoClip;
            player.isLooping = _shouldLoopVideo;
            player.playOnAwake = false;
            player.targetTexture = std::make_shared<Media::Texture>();
            player.audioOutputMode = Media::VideoAudioOutputMode::AudioSource;
            videoPlayer_ = &player;
        }
    }
    Ref<TrailerVideoIntroductionController> self(this);
    // Assigning a new subscription removes the one held before, so repeated setups leave a single
    // end listener and OnVideoEnd runs once for each end.
    videoEndListener_ = ListenerSubscription<Media::VideoPlayer>(*videoPlayer_, &Media::VideoPlayer::loopPointReached,
                                                                 [self] {
                                                                     if (self)
                                                                         self->OnVideoEnd();
                                                                 });
    SetUpVideoSound();

    if (!narration_) {
        narration_ = gameObject().GetComponent<Media::AudioSource>();
        if (!narration_)
            narration_ = &gameObject().AddComponent<Media::AudioSource>();
        narration_->playOnAwake = false;
    }
    // Release clears the source's clip but keeps the source, so a setup after a release has to
    // hand the clip over again.
    if (_introAudioClip) {
        narration_->clip = _introAudioClip;
        narration_->SetTime(0);
    }

    if (_targetRenderer && _targetRenderer->sharedMaterial) {
        // The colour is recorded once and kept until StopMedia gives it back. A setup after a
        // release would otherwise record the white set below as the original.
        if (!targetColorKept_) {
            targetColorBefore_ = _targetRenderer->sharedMaterial->GetColor("_Color");
            targetColorKept_ = true;
        }
        _targetRenderer->sharedMaterial->SetColor("_Color", Color::White());
    }
}

void TrailerVideoIntroductionController::SetUpVideoSound() {
    Media::VideoPlayer* player = videoPlayer_.Get();
    if (!player)
        return;
    // Written as a negated comparison so that NaN also counts as no sound, like zero and negative
    // volumes. No track objects are made in that case.
    if (!(_videoAudioVolume > 0)) {
        player->audioOutputMode = Media::VideoAudioOutputMode::None;
        return;
    }
    if (_audioTrackCount == 0)
        return;
    player->audioOutputMode = Media::VideoAudioOutputMode::AudioSource;
    // Setting the sound up again (after a load) routes the same track objects again.
    std::erase_if(trackObjects_, [](const Ref<SceneObject>& o) { return !o; });
    // Slots are track numbers. Erasing gone objects moves the later ones down: with two tracks and
    // object 0 gone, the old object 1 serves track 0 and a new one is made for track 1. A new
    // object is made only when the list's size equals the track, so it lands in the right slot.
    for (std::uint16_t track = 0; track < _audioTrackCount; ++track) {
        Media::AudioSource* source = nullptr;
        if (track < trackObjects_.size()) {
            source = trackObjects_[track]->GetComponent<Media::AudioSource>();
        } else {
            SceneObject& child = engine().CreateObject("audioSource " + std::to_string(track), &gameObject());
            source = &child.AddComponent<Media::AudioSource>();
            trackObjects_.emplace_back(&child);
        }
        // A track object that lost its audio source keeps its slot, and only its track is skipped.
        if (!source)
            continue;
        player->EnableAudioTrack(track, true);
        player->SetTargetAudioSource(track, source);
        source->volume = _videoAudioVolume;
    }
}

// Tries the asset bundle first and the cache file second. True means that the player has a source,
// not that the video is ready: the URL way only starts the preparation.
bool TrailerVideoIntroductionController::LoadVideo() {
    videoClipLoadInProgress = true;
    std::shared_ptr<Media::VideoClip> clip;
    if (Cache::AssetsCacheController* assets = Cache::AssetsCacheController::instance())
        clip = assets->TryGetVideoClipFromObbAssetBundle(_videoAssetEndpointPath);
    if (clip && videoPlayer_) {
        videoPlayer_->source = Media::VideoSource::VideoClip;
        videoPlayer_->clip = std::move(clip);
        Log::Info(std::string("VideoClip successufllyyyyy loadded, playback status ") +
                  TrueFalse(videoPlayer_->isPlaying()) + "  " + TrueFalse(videoPlayer_->playOnAwake));
        SetUpVideoSound();
        videoClipLoadSucceeded = true;
    } else {
        videoClipLoadSucceeded = false;
        Log::Warning(
            "TrailerVideoIntroductionController, failed to load cycled VideoClip from assets trying to read directly "
            "using urlFormat");
        videoClipLoadSucceeded = SetupUrlPlayback();
    }
    // Cleared on both ways out, because MediaRoutine waits for as long as this flag is set.
    videoClipLoadInProgress = false;
    return videoClipLoadSucceeded;
}

bool TrailerVideoIntroductionController::SetupUrlPlayback() {
    if (!videoPlayer_ || _videoAssetEndpointPath.empty()) {
        Log::Warning(std::string("Can not SetupUrlPlayback for TrailerVideoIntroduction, ") +
                     (!videoPlayer_ ? "videoPlayer is null" : "_videoAsset endpoint path is null or empty"));
        return false;
    }
    // Below the cache root whatever the endpoint says.
    const std::string path = Cache::CacheUtils::CacheEndpointPath(_videoAssetEndpointPath);
    // Checked before the player is touched, so a missing file leaves its source and URL as they
    // were.
    if (!Cache::CacheUtils::CacheFileExists(path)) {
        Log::Warning("Can not SetupUrlPlayback for TrailerVideoIntroduction, local file on path " + path +
                     " doesnt exist or can't be loaded.");
        return false;
    }
    videoPlayer_->Stop();
    videoPlayer_->source = Media::VideoSource::Url;
    videoPlayer_->url = IO::PathToFileUrl(path);
    // This listener only logs; MediaRoutine calls Play without waiting for the preparation.
    preparedListener_ = ListenerSubscription<Media::VideoPlayer>(*videoPlayer_, &Media::VideoPlayer::prepareCompleted,
                                                                 [] { Log::Info("Trailer video preparation complete"); });
    videoPlayer_->Prepare();
    return true;
}

void TrailerVideoIntroductionController::ListenToSingleClick() {
    MainController* main = MainController::instance();
    if (!main)
        return;
    Ref<TrailerVideoIntroductionController> self(this);
    // Replaces the subscription of an earlier play, so a tap finishes the introduction once even
    // if play was called repeatedly. Without a main controller there is no tap to listen to.
    singleClickListener_ = ListenerSubscription<MainController>(*main, &MainController::onScreenSingleClick, [self] {
        if (self)
            self->FinalizeIntroduction();
    });
}

void TrailerVideoIntroductionController::PlayIntroduction() {
    // Played again after a release: the players are set up afresh, never the released ones used.
    if (released_)
        Initialize();
    if (_skipTrailerOnClick)
        ListenToSingleClick();
    StartPlayingMedia();
    // On a resume the objects are hidden already and this call returns early, which keeps the
    // recorded states.
    if (_shouldHideObjectsWhenPlaying)
        ToggleObjectsToHide(true);
    if (_endIntroWhenVideoEnds) {
        Ref<TrailerVideoIntroductionController> self(this);
        // The controller listens to its own event, so the end of the video and a raise of that
        // event by other code finish the introduction the same way.
        loopPointListener_ = ListenerSubscription<TrailerVideoIntroductionController>(
            *this, &TrailerVideoIntroductionController::_OnVideoLoopPointReached, [self] {
                if (self)
                    self->FinalizeIntroduction();
            });
    }
    _introductionIsPaused = false;
    _introductionIsPlaying = true;
}

void TrailerVideoIntroductionController::StartPlayingMedia() {
    Log::Info("StartPlayingMedia");
    // Only one routine may drive the players; a second would start the narration on a schedule of
    // its own.
    if (mediaRoutine_.IsRunning())
        StopRoutine(mediaRoutine_);
    // The flag is passed by value because the routine clears the member while it still needs to
    // know whether it resumes.
    mediaRoutine_ = StartRoutine(MediaRoutine(_mediaPlaybackIsPaused));
}

Routine TrailerVideoIntroductionController::MediaRoutine(bool resuming) {
    while (videoClipLoadInProgress) co_await NextFrame();
    // A load that failed earlier is tried once more here. If it fails again, the narration still
    // runs without the video.
    if (videoClipLoadSucceeded || LoadVideo()) {
        if (Media::VideoPlayer* player = videoPlayer_.Get()) {
            // Playing first: a player that was stopped (its object disabled) must load its
            // source again before it can seek.
            player->Play();
            player->SetTime(resuming ? _mediaPlaybackVideoTimeBeforePause : 0);
        }
    }
    Media::AudioSource* narration = narration_.Get();
    if (narration)
        narration->SetTime(resuming ? narrationTimeBeforePause_ : 0);
    // A fresh run forgets the narration of the last one, or a later resume could take it for
    // already started.
    if (!resuming) {
        narrationStarted_ = false;
        narrationWasPlaying_ = false;
    }
    _mediaIsPlaying = true;
    _mediaPlaybackIsPaused = false;
    if (!narration || !narration->clip)
        co_return;
    if (resuming && narrationStarted_) {
        // The narration had begun before the pause: it goes on now, unless it had played out.
        if (narrationWasPlaying_)
            narration->Play();
        co_return;
    }
    if (_introAudioDelay > 0) {
        // A positive time left comes from a pause during the wait; -1 means that there is none and
        // the full delay applies.
        delayInEffect_ = _introAudioDelayTimeLeft > 0 ? _introAudioDelayTimeLeft : _introAudioDelay;
        // A start time of 0 or more marks a wait in progress, and PauseMedia works out the
        // remaining delay from it. Both marks go back to -1 once the wait is over.
        _introAudioDelayStartTime = static_cast<float>(Time().time);
        co_await WaitForSeconds(delayInEffect_);
        _introAudioDelayTimeLeft = -1;
        _introAudioDelayStartTime = -1;
    }
    // Fetched again from the handle, since the audio source may have gone during the wait.
    if (Media::AudioSource* n = narration_.Get()) {
        n->Play();
        narrationStarted_ = true;
    }
}

void TrailerVideoIntroductionController::PauseIndroduction() {
    PauseMedia();
    // Taps do not finish a paused introduction; PlayIntroduction adds the listener again on the
    // resume.
    if (_skipTrailerOnClick)
        singleClickListener_.Remove();
    _introductionIsPaused = true;
}

void TrailerVideoIntroductionController::PauseMedia() {
    if (_mediaPlaybackIsPaused) {
        // Paused already (the video's end after a pause): what was kept stays as it is.
        if (mediaRoutine_.IsRunning())
            StopRoutine(mediaRoutine_);
        return;
    }
    if (Media::VideoPlayer* player = videoPlayer_.Get(); player && player->isPlaying()) {
        _mediaPlaybackVideoTimeBeforePause = player->time();
        player->Pause();
    }
    if (Media::AudioSource* narration = narration_.Get()) {
        // Tells a narration that was interrupted from one that had played out, which the resume
        // must not start again.
        narrationWasPlaying_ = narration->isPlaying();
        if (narrationWasPlaying_) {
            narrationTimeBeforePause_ = narration->time();
            narration->Pause();
        }
    }
    if (mediaRoutine_.IsRunning())
        StopRoutine(mediaRoutine_);
    // The routine may already be gone (a disabled object's routines end first); the delay's
    // marks still tell how much of it was waited.
    if (_introAudioDelayStartTime >= 0) {
        // Measured against the delay in effect, not the configured one. With a delay of 2 begun at
        // time 10, a pause at 11.25 leaves 0.75. The resume waits 0.75, and a pause 0.5 into that
        // leaves 0.25.
        const float left = delayInEffect_ - (static_cast<float>(Time().time) - _introAudioDelayStartTime);
        _introAudioDelayTimeLeft = left > 0 ? left : -1;
        _introAudioDelayStartTime = -1;
        // Nothing left to wait: the narration was due and starts at the resume.
        if (left <= 0) {
            // Both flags together send the resumed MediaRoutine into the branch that plays the
            // narration at once, without another delay.
            narrationStarted_ = true;
            narrationWasPlaying_ = true;
        }
    }
    _mediaIsPlaying = false;
    _mediaPlaybackIsPaused = true;
}

// Ends the media but keeps the players and their clips. All resume marks are reset, so the next
// play starts from the beginning.
void TrailerVideoIntroductionController::StopMedia() {
    if (Media::VideoPlayer* player = videoPlayer_.Get())
        player->Stop();
    if (Media::AudioSource* narration = narration_.Get())
        narration->Stop();
    _introAudioDelayTimeLeft = -1;
    _introAudioDelayStartTime = -1;
    narrationStarted_ = false;
    narrationWasPlaying_ = false;
    narrationTimeBeforePause_ = 0;
    _mediaPlaybackVideoTimeBeforePause = 0;
    if (targetColorKept_ && _targetRenderer && _targetRenderer->sharedMaterial)
        _targetRenderer->sharedMaterial->SetColor("_Color", targetColorBefore_);
    // Lets the next SetUpPlayers record the colour it finds then.
    targetColorKept_ = false;
    if (mediaRoutine_.IsRunning())
        StopRoutine(mediaRoutine_);
    _mediaIsPlaying = false;
    _mediaPlaybackIsPaused = false;
}

// Unlike FinalizeIntroduction, this raises no finished event and releases nothing.
void TrailerVideoIntroductionController::StopIntroduction() {
    StopMedia();
    if (_skipTrailerOnClick)
        singleClickListener_.Remove();
    _introductionIsPaused = false;
    _introductionIsPlaying = false;
}

void TrailerVideoIntroductionController::FinalizeIntroduction() {
    // Raised first, so listeners still find the players in place and _introductionIsPlaying true.
    RaiseLogged(_OnIntroductionFinished);
    if (_shouldHideObjectsWhenPlaying)
        ToggleObjectsToHide(false);
    if (_releaseResourcesWhenDone)
        Release();
    _introductionIsPaused = false;
    _introductionIsPlaying = false;
}

void TrailerVideoIntroductionController::OnVideoEnd() {
    // Must come before the raise below, which can run FinalizeIntroduction and release the
    // players. It also stops a narration delay that is still running.
    if (_endIntroWhenVideoEnds)
        PauseMedia();
    const Media::AudioSource* narration = narration_.Get();
    // The media counts as playing while the video loops or the narration goes on past the video's
    // end.
    if (!_shouldLoopVideo && !(narration && narration->isPlaying()))
        _mediaIsPlaying = false;
    RaiseLogged(_OnVideoLoopPointReached);
}

void TrailerVideoIntroductionController::ToggleObjectsToHide(bool hide) {
    if (_objectsToHide.empty()) {
        Log::Warning(std::string("TrailerVideoIntroductionController->toggleObjectsToHide(") + TrueFalse(hide) +
                     ") failed, _objectsToHide is null or empty");
        return;
    }
    if (hide) {
        // A second hide would record the already hidden objects as inactive and lose their real
        // states.
        if (_objectsToHideAreHidden)
            return;
        objectsToHideOriginalActiveStates_ = RecordAndHide(_objectsToHide);
        _objectsToHideAreHidden = true;
        RaiseLogged(_OnObjectsHide);
        return;
    }
    if (!_objectsToHideAreHidden)
        return;
    // States are matched by position and only the count is checked, so _objectsToHide must not be
    // reordered while hidden. On a mismatch the records and the hidden flag stay.
    if (!RestoreActiveStates(_objectsToHide, objectsToHideOriginalActiveStates_)) {
        Log::Warning(std::string("TrailerVideoIntroductionController->toggleObjectsToHide(") + TrueFalse(false) +
                     ") failed, _objectsToHideOriginalActiveStates is null or ofWrongLenght");
        return;
    }
    // Cleared before the event, so a listener that hides the objects again starts from a clean
    // record.
    objectsToHideOriginalActiveStates_.clear();
    _objectsToHideAreHidden = false;
    RaiseLogged(_OnObjectsShow);
}

void TrailerVideoIntroductionController::DestroyTrackObjects() {
    for (const Ref<SceneObject>& object : trackObjects_) {
        if (object)
            object->Destroy();
    }
    // Emptied so that the next sound setup makes new objects from track 0 on.
    trackObjects_.clear();
}

// Reached from FinalizeIntroduction and OnDestroy, so it may run twice; the second run finds no
// video player handle and skips that block.
void TrailerVideoIntroductionController::Release() {
    // By the tokens that added them, whatever the flags say by now.
    singleClickListener_.Remove();
    loopPointListener_.Remove();
    if (mediaRoutine_.IsRunning())
        StopRoutine(mediaRoutine_);
    if (Media::AudioSource* narration = narration_.Get()) {
        narration->Stop();
        narration->clip = nullptr;
    }
    if (Media::VideoPlayer* player = videoPlayer_.Get()) {
        player->Stop();
        Log::Info("VideoPlayer Stopped");
        player->clip = nullptr;
        player->url.clear();
        videoEndListener_.Remove();
        preparedListener_.Remove();
        // Only the handle is dropped. The component stays on the object, and the next SetUpPlayers
        // picks it up as an existing player.
        videoPlayer_ = nullptr;
        Log::Info("VideoPlayer Released videoPlayer is null:true");
    }
    DestroyTrackObjects();
    // Makes MediaRoutine load again instead of playing a player without a source.
    videoClipLoadSucceeded = false;
    _mediaIsPlaying = false;
    _mediaPlaybackIsPaused = false;
    _introAudioDelayTimeLeft = -1;
    _introAudioDelayStartTime = -1;
    narrationStarted_ = false;
    released_ = true;
}

}  // namespace Lumo::Player
