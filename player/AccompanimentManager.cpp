/*
 * Loads and plays one narration clip for the current set and swaps a play and a stop button to
 * match. A new URL leads to PlayAccompaniment, whose routine either replays the clip already in
 * the source or calls LoadClip. That asks the asset cache first and falls back to a file loader;
 * both end in StartClip, which starts the sound and two timers, one for the end and one that
 * counts a listen. Each load has a number from loadCount_, so late answers are ignored, and
 * pausing or stopping cancels whatever is pending.
 */
#include "player/AccompanimentManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include "delivery/AssetsCacheController.h"
#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Url.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

namespace {

// Keys of the delayed activations, by which CancelInvoke withdraws a pending one.
constexpr const char* kPlayButtonActivation = "ActivatePlayButton";
constexpr const char* kStopButtonActivation = "ActivateStopButton";

bool IsWebUrl(const std::string& url) {
    auto startsWith = [&url](std::string_view scheme) {
        if (url.size() < scheme.size())
            return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            // The cast matters for bytes above 127: std::tolower is undefined for a negative char.
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// The group that decides whether a button reacts to rays; made on the button when it has none.
UI::CanvasGroup& InputGroup(SceneObject& button) {
    if (auto* group = button.GetComponent<UI::CanvasGroup>())
        return *group;
    return button.AddComponent<UI::CanvasGroup>();
}

// Both flags change together, so a button that does not react does not catch rays either.
void SetReacts(SceneObject& button, bool reacts) {
    UI::CanvasGroup& group = InputGroup(button);
    group.interactable = reacts;
    group.blocksRaycasts = reacts;
}

}  // namespace

// Uses the assigned source if there is one, then one on the same object, and makes a new one only
// as a last resort.
void AccompanimentManager::Awake() {
    ClaimInstance();
    if (!audioPlayer) {
        audioPlayer = GetComponent<Media::AudioSource>();
        if (!audioPlayer) {
            auto& source = gameObject().AddComponent<Media::AudioSource>();
            source.playOnAwake = false;
            audioPlayer = &source;
        }
    }
}

void AccompanimentManager::OnNewVideoSetLoaded(const std::string& _newOnlineAccompanimentURL) {
    newAccompanimentOnlineURL = _newOnlineAccompanimentURL;
    newAccompanimentUrlIsGood = !newAccompanimentOnlineURL.empty();
    if (newAccompanimentUrlIsGood) {
        // Must come before the calls below: PlayAccompaniment returns at once while the status is
        // NoAccompaniment.
        if (accompanimentPlaybackStatus == AccompanimentPlaybackStatus::NoAccompaniment)
            accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Stopped;
        if (autoPlay) {
            // Marks this start as automatic. PlayRoutine applies the listened limit and the delay
            // only when it finds this flag.
            isAutoplayTriggered = true;
            PlayAccompaniment(true);
        } else {
            PauseAccompaniment(false);
        }
    } else {
        Log::Info("No accompaniment for this audio");
        // A load still in flight belongs to an earlier set.
        CancelPendingWork();
        accompanimentPlaybackStatus = AccompanimentPlaybackStatus::NoAccompaniment;
        TurnOffButtons();
    }
    // Raised last, for good and empty URLs alike, so listeners find the status and buttons already
    // updated. An exception from a listener is logged.
    accompanimentDetected.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); },
                                       newAccompanimentUrlIsGood);
}

void AccompanimentManager::PlayAccompaniment(bool _autoplay) {
    // Remembered even when nothing can be played now.
    autoPlay = _autoplay;
    if (accompanimentPlaybackStatus == AccompanimentPlaybackStatus::NoAccompaniment || !IsActiveAndEnabled())
        return;
    // True from here on, before any sound, so that a mute during the delay or the load still sees
    // a narration to hold back.
    isPlaying = true;
    TurnOnStopButton();
    // A second call replaces a start that is still waiting for its delay.
    StopRoutine(playRoutine_);
    playRoutine_ = StartRoutine(PlayRoutine());
}

Routine AccompanimentManager::PlayRoutine() {
    if (accompanimentPlaybackStatus == AccompanimentPlaybackStatus::NoAccompaniment || !newAccompanimentUrlIsGood) {
        Log::Error("The accompaniment play routine was called while there is no accompaniment");
        co_return;
    }
    if (isAutoplayTriggered) {
        // Used up here, so a later press on the play button skips both the limit and the delay.
        isAutoplayTriggered = false;
        if (ListenedCount(newAccompanimentOnlineURL) >= ListenedEnoughtTimesThreshold) {
            // Heard often enough: it does not start by itself, but the play button comes back.
            // Passing autoPlay on leaves the setting as it was for the next set.
            PauseAccompaniment(autoPlay);
            co_return;
        }
        if (autoplayedAccompanimentDelay > 0)
            co_await WaitForSeconds(autoplayedAccompanimentDelay);
    }

    Media::AudioSource* source = audioPlayer.Get();
    // The same narration counts only while its clip is in the source: a load that a pause cut
    // short left none, and the clip of an earlier narration must not play for this one.
    const bool sameNarration = !currentAccompanimentsonlineURL.empty() &&
                               currentAccompanimentsonlineURL == newAccompanimentOnlineURL &&
                               sourceClipURL_ == currentAccompanimentsonlineURL && source && source->clip;
    if (sameNarration) {
        Log::Info("This VideoSet has got the same Accompaniment");
        const double length = ClipLength();
        switch (accompanimentPlaybackStatus) {
        case AccompanimentPlaybackStatus::Stopped:
        case AccompanimentPlaybackStatus::DonePlaying:
            source->SetTime(0);
            // The setting is used as a fraction of the length: at 0.5, a 60 second clip counts as
            // listened to after 30 seconds.
            StartListenedEnoughTimer(length * ListenedEnoughtTimepercent);
            StartEndWatcher(length);
            break;
        case AccompanimentPlaybackStatus::Paused: {
            const double now = source->time();
            // Steps back one second, but not past the start: 21 becomes 20, and 0.4 becomes 0.
            const double t = std::clamp(now - 1, 0.0, now);
            source->SetTime(t);
            isPlaying = true;
            isPaused = false;
            // Only the remaining time counts. For 60 seconds, a fraction of 0.5 and a resume at
            // 20, that is 10 seconds to the listened mark and 40 to the end. Past the mark the
            // result is zero or less and no timer starts.
            StartListenedEnoughTimer(length * ListenedEnoughtTimepercent - t);
            StartEndWatcher(length - t);
            break;
        }
        // Already playing: the source and its timers carry on untouched.
        case AccompanimentPlaybackStatus::Playing:
            playRoutine_ = {};
            co_return;
        case AccompanimentPlaybackStatus::Loading:
        case AccompanimentPlaybackStatus::LoadingError:
        case AccompanimentPlaybackStatus::NoAccompaniment:
            LoadClip();
            playRoutine_ = {};
            co_return;
        }
        // Shared by the cases that reuse the clip, each of which has set the position and the
        // timers by now.
        source->Play();
        playRoutine_ = {};
        accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Playing;
        co_return;
    }
    LoadClip();
    playRoutine_ = {};
}

void AccompanimentManager::LoadClip() {
    // Fixes the URL this load is for. A later set changes only newAccompanimentOnlineURL, while
    // the file loader, StartClip and the listen counter go by this one.
    currentAccompanimentsonlineURL = newAccompanimentOnlineURL;
    accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Loading;
    const std::uint64_t load = ++loadCount_;
    // The answer may come after the manager is gone, so the callback goes through a reference that
    // it checks first.
    Ref<AccompanimentManager> self(this);
    const bool asked = Cache::AssetsCacheController::LoadAudioFile(
        currentAccompanimentsonlineURL,
        [self, load](std::shared_ptr<Media::AudioClip> clip) {
            if (AccompanimentManager* manager = self.Get())
                manager->OnClipAnswer(load, std::move(clip));
        },
        true);
    // Without asset sources nobody would ever answer: the file loader takes over at once.
    if (!asked)
        StartFileLoader();
}

void AccompanimentManager::OnClipAnswer(std::uint64_t load, std::shared_ptr<Media::AudioClip> clip) {
    // The count has moved on after a pause, a stop or a newer load. If load 3 is paused, the count
    // becomes 4 and the answer to 3 is dropped.
    if (load != loadCount_)
        return;
    if (clip) {
        Log::Info("Starting clip accompaniment...");
        StartClip(std::move(clip));
        return;
    }
    // A null clip is a miss, not the end: the status holds an error until the file loader
    // succeeds.
    accompanimentPlaybackStatus = AccompanimentPlaybackStatus::LoadingError;
    // On Android each miss is logged. Elsewhere only the first is, since the exchange returns the
    // old flag and leaves it true.
    if (IO::Application::platform() == IO::PlatformKind::Android || !std::exchange(bundleMissSaid_, true))
        Log::Error("could not load audio clip :( newMethods");
    StartFileLoader();
}

void AccompanimentManager::StartFileLoader() {
    StopRoutine(fileLoader_);
    // An inactive manager starts no loader, and the load ends as an error.
    if (!IsActiveAndEnabled()) {
        Log::Error("could not load audio clip :(");
        accompanimentPlaybackStatus = AccompanimentPlaybackStatus::LoadingError;
        return;
    }
    fileLoader_ = StartRoutine(FileLoader(loadCount_));
}

// Finds a location for the URL, in order: the cache, a download for web addresses, or the URL
// itself as a local file. It then loads a clip from there. An empty location skips the load and
// ends in the error branch.
Routine AccompanimentManager::FileLoader(std::uint64_t load) {
    // A copy, because the member can change while this routine waits.
    const std::string url = currentAccompanimentsonlineURL;
    std::string location;
    bool cached = false;
    // A URL that cannot be turned into a cache name is treated as not cached, so a local path can
    // still be loaded below.
    try {
        cached = Cache::CacheUtils::IsFileFromUrlCached(url);
        if (cached)
            location = Cache::CacheUtils::OnlineUrlToCachePath(url, true);
    } catch (const IO::UrlError& e) {
        Log::Warning("The accompaniment URL " + url + " names no cache file: " + e.what());
    }
    if (cached) {
        Log::Info("Accompaniment is cached: " + location);
    } else if (IsWebUrl(url)) {
        if (Cache::FileDownloadManager* manager = Cache::FileDownloadManager::instance()) {
            struct Heard {
                bool done = false;
                Cache::DownloadResult result = Cache::DownloadResult::InProgress;
                std::string path;
            };
            // Shared with the download's callback, which may outlive this routine.
            auto heard = std::make_shared<Heard>();
            manager->LoadFromCacheOrDownload(url, [heard](Cache::DownloadResult result, const std::string& path) {
                heard->done = true;
                heard->result = result;
                heard->path = path;
            });
            // The raw pointer stays valid during the wait because `heard` lives in this routine.
            const Heard* waitingFor = heard.get();
            // An answer given before this line is kept in `done`, so the wait ends in that case
            // too.
            co_await WaitUntil([waitingFor] { return waitingFor->done; });
            if (heard->result == Cache::DownloadResult::Success || heard->result == Cache::DownloadResult::AlreadyCached)
                location = heard->path;
        } else {
            Log::Warning("No download manager to fetch the accompaniment " + url);
        }
    } else {
        // A local file named by the set itself (a path or a file URL).
        location = url;
    }

    std::shared_ptr<Media::AudioClip> clip;
    if (!location.empty()) {
        auto request = Media::AudioClipRequest::Load(location);
        co_await request->Wait();
        clip = request->clip();
        if (!clip)
            Log::Warning(request->error());
    }
    fileLoader_ = {};
    // LoadClip raises the count without stopping this routine, so a loader of an earlier load can
    // get this far. Its clip must not replace the newer one.
    if (load != loadCount_)
        co_return;
    if (clip) {
        StartClip(std::move(clip));
    } else {
        Log::Error("could not load audio clip :(");
        accompanimentPlaybackStatus = AccompanimentPlaybackStatus::LoadingError;
    }
}

void AccompanimentManager::StartClip(std::shared_ptr<Media::AudioClip> clip) {
    Media::AudioSource* source = audioPlayer.Get();
    if (!source) {
        Log::Error("The accompaniment has no audio source to play on");
        accompanimentPlaybackStatus = AccompanimentPlaybackStatus::LoadingError;
        return;
    }
    source->clip = std::move(clip);
    // Records which URL the clip in the source belongs to; PlayRoutine compares it to decide
    // between replaying and loading.
    sourceClipURL_ = currentAccompanimentsonlineURL;
    source->SetTime(0);
    source->Play();
    // Read only now, because ClipLength() takes the length from the clip in the source.
    const double length = ClipLength();
    StartEndWatcher(length);
    StartListenedEnoughTimer(length * ListenedEnoughtTimepercent);
    isPaused = false;
    isPlaying = true;
    accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Playing;
}

// Gives 0 without a source or a clip, in which case no listen timer is started.
double AccompanimentManager::ClipLength() const {
    const Media::AudioSource* source = audioPlayer.Get();
    return source && source->clip ? source->clip->length : 0;
}

void AccompanimentManager::StartEndWatcher(double seconds) {
    StopRoutine(endWatcher_);
    endWatcher_ = StartRoutine(EndWatcher(seconds));
}

// Goes by elapsed time and does not ask the source. A pause must therefore stop it, and a resume
// must start a new one with the time that is left.
Routine AccompanimentManager::EndWatcher(double seconds) {
    co_await WaitForSeconds(seconds);
    endWatcher_ = {};
    isPlaying = false;
    isPaused = false;
    // Keeps the clip in the source, so the next play of the same URL starts from 0 without
    // loading.
    accompanimentPlaybackStatus = AccompanimentPlaybackStatus::DonePlaying;
    TurnOnPlayButton();
}

void AccompanimentManager::StartListenedEnoughTimer(double seconds) {
    // Nothing left to wait for: playback resumes beyond the mark, or the clip has no length.
    if (seconds <= 0)
        return;
    StopRoutine(listenedEnoughTimer_);
    listenedEnoughTimer_ = StartRoutine(ListenedEnoughTimer(seconds));
}

Routine AccompanimentManager::ListenedEnoughTimer(double seconds) {
    co_await WaitForSeconds(seconds);
    listenedEnoughTimer_ = {};
    // Counts for the URL whose clip was loaded, even if a newer set has been announced since.
    IncreaseListenedCounter(currentAccompanimentsonlineURL);
}

void AccompanimentManager::IncreaseListenedCounter(const std::string& url) {
    if (url.empty()) {
        Log::Info("Something is not right, increaseListenedCounter has been called with url being empty");
        return;
    }
    // The first listen creates the entry at 0 before it is raised to 1.
    std::uint8_t& count = listenedCounter_[url];
    // Saturates: a narration heard 255 times stays heard rather than starting by itself again.
    if (count < 255)
        ++count;
}

std::uint8_t AccompanimentManager::ListenedCount(const std::string& url) const {
    if (url.empty()) {
        Log::Info("Something is not right, increaseListenedCounter has been called with url being empty");
        return 0;
    }
    // Looks up without inserting, so asking about an unheard URL adds no entry.
    auto found = listenedCounter_.find(url);
    return found == listenedCounter_.end() ? 0 : found->second;
}

void AccompanimentManager::CancelPendingWork() {
    StopRoutine(listenedEnoughTimer_);
    StopRoutine(endWatcher_);
    StopRoutine(playRoutine_);
    StopRoutine(fileLoader_);
    // An asset request cannot be stopped like a routine; raising the count makes its answer stale
    // instead.
    ++loadCount_;
}

void AccompanimentManager::PauseAccompaniment(bool _autoplay) {
    isPlaying = false;
    autoPlay = _autoplay;
    Media::AudioSource* source = audioPlayer.Get();
    // Goes by what the source is doing, not by the status: a narration still loading or waiting
    // for its delay has no position to keep and becomes Stopped.
    if (source && source->isPlaying()) {
        isPaused = true;
        source->Pause();
        accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Paused;
    } else if (accompanimentPlaybackStatus != AccompanimentPlaybackStatus::Paused) {
        // A narration that is already paused keeps its place: pausing it again (a set change
        // after the viewer's pause, or a mute) must not send the resume back to the start.
        if (source)
            source->Stop();
        accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Stopped;
    }
    TurnOnPlayButton();
    // The end and listen timers run on while the sound is paused, so they must be stopped here or
    // they would fire too early.
    CancelPendingWork();
}

// Unlike a pause this forgets the position, so the next play starts at 0. The argument is
// inverted: true turns autoplay off. The clip stays in the source for reuse.
void AccompanimentManager::StopAccompaniment(bool stopAutoplay) {
    isPlaying = false;
    autoPlay = !stopAutoplay;
    isPaused = false;
    accompanimentPlaybackStatus = AccompanimentPlaybackStatus::Stopped;
    if (Media::AudioSource* source = audioPlayer.Get())
        source->Stop();
    TurnOnPlayButton();
    CancelPendingWork();
}

void AccompanimentManager::MuteAccompaniment(bool shouldMute) {
    if (shouldMute) {
        // Only the first mute records the setting. A second one would save the false that the
        // first has put there.
        if (!isMuted)
            premuteAutoplayState = autoPlay;
        isMuted = true;
        // Also a narration about to start (waiting for its delay or its clip) is held back.
        if (accompanimentPlaybackStatus == AccompanimentPlaybackStatus::Playing || isPlaying)
            PauseAccompaniment(false);
        else
            autoPlay = false;
        return;
    }
    // Unmuting what was never muted would turn auto-play off with a never-recorded state.
    if (!isMuted)
        return;
    isMuted = false;
    autoPlay = premuteAutoplayState;
    // Plays again only if autoplay was on before the mute; a narration started by hand with
    // autoplay off stays paused. A paused one resumes about a second back.
    if (autoPlay && newAccompanimentUrlIsGood)
        PlayAccompaniment(true);
}

void AccompanimentManager::TurnOnPlayButton() {
    if (!newAccompanimentUrlIsGood) {
        Log::Info("TurnOnPlayButton newAccompanimentUrl is not good, returning function");
        return;
    }
    if (playButton && stopButton) {
        // A pending activation of the stop button would otherwise make it react too early if it is
        // shown again within the delay.
        CancelInvoke(kStopButtonActivation);
        ShowButton(*playButton.Get(), *stopButton.Get());
        // Captured as a reference and checked on firing, since the button may be destroyed during
        // the delay.
        Ref<SceneObject> shown = playButton;
        // Until the delay has passed the button is visible but does not react, so a quick second
        // press has no effect on it.
        Invoke(kPlayButtonActivation, buttonDelayedActivationTime, [shown] {
            if (SceneObject* button = shown.Get())
                SetReacts(*button, true);
        });
    }
}

void AccompanimentManager::TurnOnStopButton() {
    if (!newAccompanimentUrlIsGood || !playButton || !stopButton)
        return;
    // Mirrors TurnOnPlayButton: the play button's pending activation is withdrawn before the stop
    // button takes its place.
    CancelInvoke(kPlayButtonActivation);
    ShowButton(*stopButton.Get(), *playButton.Get());
    Ref<SceneObject> shown = stopButton;
    Invoke(kStopButtonActivation, buttonDelayedActivationTime, [shown] {
        if (SceneObject* button = shown.Get())
            SetReacts(*button, true);
    });
}

// Leaves the shown button unresponsive; the caller must schedule its activation.
void AccompanimentManager::ShowButton(SceneObject& shown, SceneObject& hidden) {
    shown.SetActive(true);
    hidden.SetActive(false);
    SetReacts(shown, false);
}

void AccompanimentManager::TurnOffButtons() {
    // Both activations are withdrawn, so no hidden button is made to react later. Each button is
    // then handled by itself, so one that is missing does not keep the other on screen.
    CancelInvoke(kPlayButtonActivation);
    CancelInvoke(kStopButtonActivation);
    if (SceneObject* play = playButton.Get())
        play->SetActive(false);
    if (SceneObject* stop = stopButton.Get())
        stop->SetActive(false);
}

}  // namespace Lumo::Player
