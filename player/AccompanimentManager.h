// AccompanimentManager: plays the narration of the current video set along with its video.
//
// The video controller pauses it before every set change and hands it the new set's narration
// URL once the set plays (OnNewVideoSetLoaded); two scene buttons play and pause it; muting all
// audio mutes it. When consecutive sets share one narration it is not loaded again: the next set
// resumes it one second before the point where it was paused. A narration heard long enough
// (ListenedEnoughtTimepercent of its length, ListenedEnoughtTimesThreshold times in this run) no
// longer starts by itself; the play button still plays it.
//
// Clips come from the asset sources first (the in-memory store, then the expansion bundles);
// when they have none, the file loader takes the cached file, or downloads it through the
// download manager, and decodes it on the decoder thread. Every pause, stop, mute and set
// change makes the loads then in flight stale, so a narration that arrives late never starts
// after the viewer paused it, and never over the next set's video.
//
// The end of a narration is watched on the game clock, not on the audio position; so is the
// listened-enough timer. One play routine, one end watcher, one listened-enough timer and one
// file loader run at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "content/LumoHelpers.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo::Media {
struct AudioClip;
class AudioSource;
}  // namespace Lumo::Media

namespace Lumo::Player {

enum class AccompanimentPlaybackStatus : std::int32_t {
    NoAccompaniment = 0,
    Loading = 1,
    Playing = 2,
    Paused = 3,
    Stopped = 4,
    DonePlaying = 5,
    LoadingError = 6,
};

class AccompanimentManager : public Component,
                             public Singleton<AccompanimentManager, SingletonPolicy::LatestWins> {
public:
    // Plays the narration; when not set, the source on the same object, or a new one there that
    // does not play by itself.
    Ref<Media::AudioSource> audioPlayer;
    Ref<SceneObject> playButton;
    Ref<SceneObject> stopButton;
    // Seconds after a button is shown before it reacts to the pointer or the gaze.
    float buttonDelayedActivationTime = 2;
    bool autoPlay = true;
    // Seconds to wait before a narration starts by itself.
    float autoplayedAccompanimentDelay = 0;
    // Playing or about to play.
    bool isPlaying = false;
    float ListenedEnoughtTimepercent = 0.1f;
    std::uint8_t ListenedEnoughtTimesThreshold = 2;
    // Raised after every set change: whether the new set has narration.
    BoolEvent accompanimentDetected;

    void Awake() override;

    void OnNewVideoSetLoaded(const std::string& _newOnlineAccompanimentURL);
    void PlayAccompaniment(bool _autoplay);
    void PauseAccompaniment(bool _autoplay);
    void StopAccompaniment(bool stopAutoplay);
    void MuteAccompaniment(bool shouldMute);

    AccompanimentPlaybackStatus PlaybackStatus() const { return accompanimentPlaybackStatus; }
    bool IsPaused() const { return isPaused; }
    bool IsMuted() const { return isMuted; }
    // How often the narration of the URL was heard long enough; 0 for one never counted.
    std::uint8_t ListenedCount(const std::string& url) const;

private:
    Routine PlayRoutine();
    Routine EndWatcher(double seconds);
    Routine ListenedEnoughTimer(double seconds);
    Routine FileLoader(std::uint64_t load);

    // Asks the asset sources for the current URL's clip; without them the file loader runs.
    void LoadClip();
    void OnClipAnswer(std::uint64_t load, std::shared_ptr<Media::AudioClip> clip);
    void StartFileLoader();
    // Puts a loaded clip into the source and plays it from the start.
    void StartClip(std::shared_ptr<Media::AudioClip> clip);
    void StartEndWatcher(double seconds);
    void StartListenedEnoughTimer(double seconds);
    // Ends the timers and every load in flight; their late answers are dropped.
    void CancelPendingWork();
    void IncreaseListenedCounter(const std::string& url);
    double ClipLength() const;

    void TurnOnPlayButton();
    void TurnOnStopButton();
    void TurnOffButtons();
    // Shows `shown`, hides `hidden`, and lets `shown` react after buttonDelayedActivationTime.
    void ShowButton(SceneObject& shown, SceneObject& hidden);

    std::string currentAccompanimentsonlineURL;
    std::string newAccompanimentOnlineURL;
    bool newAccompanimentUrlIsGood = false;
    bool isPaused = false;
    bool isAutoplayTriggered = false;
    bool isMuted = false;
    bool premuteAutoplayState = false;
    AccompanimentPlaybackStatus accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Stopped;
    std::map<std::string, std::uint8_t> listenedCounter_;

    RoutineHandle endWatcher_;
    RoutineHandle listenedEnoughTimer_;
    RoutineHandle playRoutine_;
    RoutineHandle fileLoader_;
    // The URL whose clip is in the audio source; empty while it holds none.
    std::string sourceClipURL_;
    // Counts loads and everything that makes them stale; an answer for an older count is dropped.
    std::uint64_t loadCount_ = 0;
    // Clips come from expansion bundles, which exist only on Android: elsewhere every lookup
    // misses, and that is said once, not at every set.
    bool bundleMissSaid_ = false;
};

}  // namespace Lumo::Player
