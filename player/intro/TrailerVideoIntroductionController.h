// TrailerVideoIntroductionController: the short trailer that plays on a surface of the scene
// before the viewer starts, with a narration clip of its own that starts a delay after the
// video.
//
// The trailer comes from the expansion bundles or, failing that, from the cache file below the
// persistent data folder at `_videoAssetEndpointPath`. The controller can hide other objects
// while it plays, lets a single tap finish it, pauses when its object is disabled and resumes
// when it is enabled again, and releases its players when it is done. A pause keeps the
// video's time and what was still left of the narration's delay, so the resume goes on from
// there; played again after a release, it sets its players up afresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Component.h"
#include "platform/ui/Renderer.h"
#include "player/intro/ListenerSubscription.h"

namespace Lumo::Player {

class MainController;

class TrailerVideoIntroductionController : public Component {
public:
    bool _skipTrailerOnClick = false;
    Event<> _OnIntroductionFinished;
    bool _shouldHideObjectsWhenPlaying = false;
    std::vector<Ref<SceneObject>> _objectsToHide;
    Event<> _OnObjectsHide;
    Event<> _OnObjectsShow;
    bool _playOnAwake = true;
    bool _pauseAndResumeOnDisable = true;
    float _videoAudioVolume = 0;  // 0 to 1; 0: the video plays without sound
    std::uint16_t _audioTrackCount = 1;
    bool _startOnEnableIfNotPlaying = true;
    bool _endIntroWhenVideoEnds = true;
    bool _releaseResourcesWhenDone = true;
    bool _shouldLoopVideo = false;
    std::string _videoAssetEndpointPath;
    // The surface whose material shows the video.
    Ref<UI::Renderer> _targetRenderer;
    std::shared_ptr<Media::AudioClip> _introAudioClip;
    float _introAudioDelay = 2;
    Event<> _OnVideoLoopPointReached;

    bool _objectsToHideAreHidden = false;
    bool _introductionIsPaused = false;
    bool _introductionIsPlaying = false;
    bool _mediaIsPlaying = false;
    bool videoClipLoadSucceeded = false;
    bool videoClipLoadInProgress = false;
    bool _mediaPlaybackIsPaused = false;
    double _mediaPlaybackVideoTimeBeforePause = 0;
    float _introAudioDelayTimeLeft = -1;
    float _introAudioDelayStartTime = -1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Sets up the players and loads the video.
    void Initialize();
    void PlayIntroduction();
    void PauseIndroduction();
    void StopIntroduction();
    void FinalizeIntroduction();
    void Release();

    Media::VideoPlayer* videoPlayer() const { return videoPlayer_.Get(); }
    Media::AudioSource* narrationPlayer() const { return narration_.Get(); }
    // The objects made for the video's sound tracks, "audioSource 0" and on.
    const std::vector<Ref<SceneObject>>& audioTrackObjects() const { return trackObjects_; }

private:
    void SetUpPlayers();
    void SetUpVideoSound();
    bool LoadVideo();
    bool SetupUrlPlayback();
    void StartPlayingMedia();
    Routine MediaRoutine(bool resuming);
    void PauseMedia();
    void StopMedia();
    void OnVideoEnd();
    void ToggleObjectsToHide(bool hide);
    void ListenToSingleClick();
    void DestroyTrackObjects();

    Ref<Media::VideoPlayer> videoPlayer_;
    Ref<Media::AudioSource> narration_;
    std::vector<Ref<SceneObject>> trackObjects_;
    std::vector<bool> objectsToHideOriginalActiveStates_;
    Color targetColorBefore_ = Color::White();
    bool targetColorKept_ = false;
    RoutineHandle mediaRoutine_;
    // The wait for the narration that is running now, and whether the narration has started in
    // this run of the media: a resume after that plays it on at once.
    float delayInEffect_ = 0;
    bool narrationStarted_ = false;
    bool narrationWasPlaying_ = false;
    double narrationTimeBeforePause_ = 0;
    bool released_ = false;
    ListenerSubscription<Media::VideoPlayer> videoEndListener_;
    ListenerSubscription<Media::VideoPlayer> preparedListener_;
    ListenerSubscription<MainController> singleClickListener_;
    ListenerSubscription<TrailerVideoIntroductionController> loopPointListener_;
};

}  // namespace Lumo::Player
