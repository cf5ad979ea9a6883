#include "player/MultiMediaController.h"

#include <algorithm>

#include "content/ToolRuntime.h"
#include "delivery/CacheUtils.h"
#include "delivery/TourLocations.h"
#include "menus/SeasonsButtonStatesController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/FileUrl.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Material.h"
#include "platform/ui/Text.h"
#include "menus/docks/ExperienceButtonsController.h"
#include "player/BaseMusicPlayer.h"
#include "player/AccompanimentManager.h"
#include "player/MainController.h"
#include "player/SFX.h"
#include "player/pins/PinsController.h"
#include "player/StatusTextView.h"
#include "player/VideoDimmer.h"

namespace Lumo {

namespace {

// Listener failures of the UI events: the message, then the full chain.
void ReportUiListenerError(const std::exception& e) {
    Log::Error(e.what());
    StatusTextView::LogException(e);
}

}  // namespace

void MultiMediaController::Awake() {
    ClaimInstance();
    if (Media::VideoPlayer* player = nativeVideoPlayer.Get()) {
        player->ReleaseTargetTexture();
        Ref<MultiMediaController> self(this);
        errorToken_ = player->errorReceived.Add([self](const std::string& message) {
            if (self) self->OnVideoError(message);
        });
        preparedToken_ = player->prepareCompleted.Add([self] {
            if (self) self->OnPrepared();
        });
        endToken_ = player->loopPointReached.Add([self] {
            if (self) self->OnVideoEnd();
        });
    }
    uiMaterialsColorPropertyIds.clear();
    for (size_t i = 0; i < UIMaterials.size(); ++i) {
        uiMaterialsColorPropertyIds.push_back(UI::Material::PropertyToID(ColorPropertyName));
    }
    TuroOffUI();
}

void MultiMediaController::OnDestroy() {
    if (Media::VideoPlayer* player = nativeVideoPlayer.Get()) {
        player->errorReceived.Remove(errorToken_);
        player->prepareCompleted.Remove(preparedToken_);
        player->loopPointReached.Remove(endToken_);
    }
}

namespace {

bool SameExperience(const std::weak_ptr<Experience>& noted, const std::shared_ptr<Experience>& current) {
    return !noted.expired() && !noted.owner_before(current) && !current.owner_before(noted);
}

}  // namespace

float MultiMediaController::ExperienceFormatVersion() const {
    if (!currentExperience) return 0;
    return SameExperience(formatOf_, currentExperience) ? formatVersion_ : currentExperience->toolVersion;
}

void MultiMediaController::StartSetChange() {
    if (!currentExperience || !currentExperience->CurrentSet()) {
        Log::Warning("No video set to load");
        return;
    }
    if (!SameExperience(formatOf_, currentExperience)) {
        formatOf_ = currentExperience;
        formatVersion_ = currentExperience->toolVersion;
    }
    // The latest request wins: the change in progress is stopped where it waits, so it can
    // neither wait for a first frame that the new change takes nor play its set later.
    setChange_.Stop();
    setChange_ = StartRoutine(SetChange(++setChangeGeneration_, currentExperience));
}

void MultiMediaController::LoadSet(int videoID, bool _autoPlayVideo) {
    if (!currentExperience) {
        Log::Warning("No video set to load");
        return;
    }
    autoPlayVideo = _autoPlayVideo;
    currentExperience->LoadSet(videoID);
    StartSetChange();
}

void MultiMediaController::LoadSet(const VideoSet& v) { LoadSet(v.videoID, true); }

void MultiMediaController::LoadPrevSet() {
    if (!currentExperience) return;
    if (VideoSet* previous = currentExperience->PreviousSet()) {
        currentExperience->LoadSet(previous->videoID);
        StartSetChange();
    }
}

void MultiMediaController::LoadNextSet() {
    if (!currentExperience) return;
    if (VideoSet* next = currentExperience->NextSet()) {
        currentExperience->LoadSet(next->videoID);
        StartSetChange();
    }
}

void MultiMediaController::LoadAltSet() {
    if (!currentExperience) return;
    VideoSet* set = currentExperience->CurrentSet();
    if (!set) return;
    set->isPlayingAltVideo = !set->isPlayingAltVideo;
    altVideoLoadIsTriggered = true;
    StartSetChange();
}

void MultiMediaController::LoadHomeSet() {
    if (!currentExperience || currentExperience->videoSets.empty()) {
        Log::Warning("LoadHomeSet failed");
        return;
    }
    const auto& sets = currentExperience->videoSets;
    auto home = std::find_if(sets.begin(), sets.end(),
                             [this](const VideoSet& s) { return !HomeVideoSetName.empty() && s.videoName == HomeVideoSetName; });
    LoadSet(home != sets.end() ? home->videoID : sets.front().videoID, true);
}

bool MultiMediaController::IsLatestSetChange(std::uint64_t generation,
                                             const std::shared_ptr<Experience>& experience) const {
    return generation == setChangeGeneration_ && experience == currentExperience;
}

Routine MultiMediaController::SetChange(std::uint64_t generation, std::shared_ptr<Experience> experience) {
    // A change belongs to the experience it was asked for: after every wait it ends when a
    // newer change was asked for or another experience became current, so it never plays into
    // a later load.
    // 1. Show that something loads; the old set's pins go, and its narration pauses unless
    // only the set's other video is asked for (the narration belongs to the set, not the video).
    if (loadingIndicator) loadingIndicator->SetActive(true);
    const bool altOnly = std::exchange(altVideoLoadIsTriggered, false);
    if (PinsController* pins = PinsController::instance()) pins->ClearPins();
    if (!altOnly) {
        if (Player::AccompanimentManager* a = Player::AccompanimentManager::instance()) {
            a->PauseAccompaniment(a->autoPlay);
        }
    }
    // 2. Stop what plays, each step at the end of a frame, so the picture shown goes dark in
    // step with the indicator. With nothing loaded (the tour's first set) there is nothing to
    // stop or hide, and the video is asked for at once.
    if (nativeVideoPlayer && nativeVideoPlayer->hasSource()) {
        co_await EndOfFrame();
        if (!IsLatestSetChange(generation, experience)) co_return;
        transitionTimer = 0;
        if (nativeVideoPlayer) nativeVideoPlayer->Stop();
        co_await EndOfFrame();
        if (!IsLatestSetChange(generation, experience)) co_return;
    }
    if (!experience) co_return;
    VideoSet* set = experience->CurrentSet();
    if (!set) co_return;
    Media::VideoPlayer* player = nativeVideoPlayer.Get();

    // 3. Choose the source.
    onlineFallback_ = set->ActiveURL();
    if (auto clip = set->VideoClip()) {
        playedLocation_ = clip->path;
        if (player) {
            player->source = Media::VideoSource::VideoClip;
            player->clip = clip;
        }
    } else {
        playedLocation_ = set->VideoURL();
        if (std::string refusal = Cache::TourLocations::RefusalOf(playedLocation_); !refusal.empty()) {
            StatusTextView::TryWriteText(refusal, 5, LogType::Error);
            // A refused local copy (the tool's own path) still leaves the online URL.
            if (onlineFallback_ == playedLocation_ || !Cache::TourLocations::RefusalOf(onlineFallback_).empty()) {
                playedLocation_.clear();
                onlineFallback_.clear();
                if (loadingIndicator) loadingIndicator->SetActive(false);
                // The controls come back, so the viewer can go on to another set.
                CallTurnOnUI();
                co_return;
            }
            playedLocation_ = onlineFallback_;
        }
        if (player) {
            player->source = Media::VideoSource::Url;
            player->url = playedLocation_;
        }
    }
    if (playedLocation_ == onlineFallback_) onlineFallback_.clear();

    // 4. Announce the set, turn the rig, prepare.
    onVideoSetChanged.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); }, *set);
    if (Player::MainController* main = Player::MainController::instance()) main->SetCameraInitialRotation();
    // Only this change's own prepare may end its wait.
    newVideoIsLoaded = false;
    if (player) {
        player->ReleaseTargetTexture();
        player->Prepare();
    }
    if (vDimmer) vDimmer->SetDimLevel(VideoDimLevel::black);

    // 5. Waiting step, first pass.
    if (Player::ExperienceButtonsController* row = Player::ExperienceButtonsController::instance()) row->UpdateView();
    for (VideoSet& each : experience->videoSets) each.DeactivateSet();
    TuroOffUI();
    UpdateSeasonSwitch(*set);
    if (PinsController* pins = PinsController::instance()) pins->UpdatePins();

    // 6. Wait for the first frame.
    while (!newVideoIsLoaded) {
        co_await NextFrame();
        if (!IsLatestSetChange(generation, experience)) co_return;
    }
    if (player) player->Play();
    if (loadingIndicator) loadingIndicator->SetActive(false);
    // The set may have been replaced while we waited; count the visit on the one now current.
    if (VideoSet* current = experience->CurrentSet()) {
        current->ActivateSet();
        set = current;
    }
    newVideoIsLoaded = false;

    // 7. Fade in.
    if (musicPlayer) musicPlayer->SetVolume(set->lowerMusic ? lowerMusicAudio : higherMusicAudio);
    if (player) player->SetDirectAudioVolume(0, allAudioMuted_ ? 0 : videoVolume);
    if (experienceTitleText) experienceTitleText->text = set->videoName;
    if (VideoSet* next = experience->NextSet(); next && nextExperienceTitleText) {
        nextExperienceTitleText->text = next->videoName;
    }
    if (VideoSet* previous = experience->PreviousSet(); previous && prevExperienceTitleText) {
        prevExperienceTitleText->text = previous->videoName;
    }
    if (vDimmer) vDimmer->SetDimLevel(VideoDimLevel::lit);
    if (!altOnly) {
        if (Player::AccompanimentManager* a = Player::AccompanimentManager::instance()) {
            a->OnNewVideoSetLoaded(set->onlineAccompanimentURL);
        }
    }
    if (!turnOnUi_.IsRunning()) turnOnUi_ = StartRoutine(TurnOnUI());
    co_await WaitForRoutine(turnOnUi_);
}

void MultiMediaController::UpdateSeasonSwitch(const VideoSet& set) {
    if (!seasonSwitchButton) return;
    const bool hasAlt = !set.onlineAltVideoURL.empty();
    if (auto* seasons = seasonSwitchButton->GetComponent<UI::Controllers::SeasonsButtonStatesController>()) {
        seasons->UpdateState(hasAlt, set.isPlayingAltVideo);
    } else {
        seasonSwitchButton->SetActive(hasAlt);
    }
}

void MultiMediaController::OnPrepared() {
    Log::Info("VIDEO: First Frame Ready");
    newVideoIsLoaded = true;
    if (!autoPlayVideo) StartRoutine(HoldFirstFrame());
}

Routine MultiMediaController::HoldFirstFrame() {
    co_await EndOfFrame();
    if (Media::VideoPlayer* player = nativeVideoPlayer.Get()) {
        player->Pause();
        player->StepForward();
    }
}

void MultiMediaController::OnVideoError(const std::string& message) {
    Log::Error(message);
    const bool fromCache = IO::IsFileUrl(playedLocation_);
    StatusTextView::TryWriteText(fromCache ? "Cache is corrupted. Deleting file. Will try to stream video online"
                                           : "Unknown error. Trying to stream video online",
                                 5, LogType::Error);
    newVideoIsLoaded = false;

    // Do what the message announces, once per set change: drop a damaged cached copy and
    // stream the online URL instead. An online URL that fails is not retried.
    // The file is the one the location decodes to, and it goes only when it lies in the cache.
    if (fromCache) {
        const IO::FileUrlPath file = IO::FileUrlToPath(playedLocation_);
        if (!file.path.empty()) Cache::CacheUtils::ClearFileFromCache(file.path);
    }
    Media::VideoPlayer* player = nativeVideoPlayer.Get();
    if (!onlineFallback_.empty() && player) {
        playedLocation_ = std::exchange(onlineFallback_, {});
        player->source = Media::VideoSource::Url;
        player->url = playedLocation_;
        player->Prepare();
    }
}

void MultiMediaController::OnVideoEnd() {
    Log::Info("VIDEO: Ended");
    auto report = [](const std::exception& e) { StatusTextView::LogException(e); };
    GenericVideoPlayerOnVideoEndDelegate.RaiseGuarded(report);
    GenericVideoPlayerOnVideoEndEvent.RaiseGuarded(report);
}

void MultiMediaController::ApplyUiAlpha(float alpha) {
    for (auto& group : uiObjects) {
        if (group) group->alpha = alpha;
    }
    for (size_t i = 0; i < UIMaterials.size(); ++i) {
        if (!UIMaterials[i]) continue;
        const int id = i < uiMaterialsColorPropertyIds.size() ? uiMaterialsColorPropertyIds[i]
                                                                 : UI::Material::PropertyToID(ColorPropertyName);
        Color c = UIMaterials[i]->GetColor(id);
        c.a = alpha;
        UIMaterials[i]->SetColor(id, c);
    }
}

Routine MultiMediaController::TurnOnUI() {
    co_await WaitForSeconds(uiTurnOnDelayTime);
    // The fade follows game time: alpha 0 in the frame it starts, 1 once transitionTime has
    // passed, one step per frame.
    transitionTimer = 0;
    ApplyUiAlpha(transitionTime > 0 ? 0.0f : 1.0f);
    while (transitionTimer < transitionTime) {
        co_await NextFrame();
        transitionTimer = std::clamp(transitionTimer + Time().deltaTime, 0.0f, transitionTime);
        ApplyUiAlpha(transitionTimer / transitionTime);
    }
    co_await EndOfFrame();
    for (auto& group : uiObjects) {
        if (!group) continue;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    OnTurnOnUi.RaiseGuarded(ReportUiListenerError);
}

void MultiMediaController::CallTurnOnUI() {
    if (!turnOnUi_.IsRunning()) turnOnUi_ = StartRoutine(TurnOnUI());
}

void MultiMediaController::TuroOffUI() {
    // A fade-in still running would bring the UI back during the load.
    turnOnUi_.Stop();
    for (auto& group : uiObjects) {
        if (!group) continue;
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    ApplyUiAlpha(0);
    OnTurnOffUi.RaiseGuarded(ReportUiListenerError);
}

void MultiMediaController::PauseVideo() {
    if (nativeVideoPlayer) nativeVideoPlayer->Pause();
}

void MultiMediaController::UnpauseVideo() {
    if (nativeVideoPlayer) nativeVideoPlayer->Play();
}

void MultiMediaController::StopVideo() {
    if (nativeVideoPlayer) nativeVideoPlayer->Stop();
}

void MultiMediaController::OnMuteAllAudio() {
    allAudioMuted_ = true;
    if (musicPlayer) musicPlayer->Mute(true);
    if (SFX* sfx = SFX::instance()) sfx->Mute(true);
    if (Player::AccompanimentManager* a = Player::AccompanimentManager::instance()) a->MuteAccompaniment(true);
    if (nativeVideoPlayer) nativeVideoPlayer->SetDirectAudioVolume(0, 0);
}

void MultiMediaController::OnUnmuteAllAudio() {
    allAudioMuted_ = false;
    if (musicPlayer) musicPlayer->Mute(false);
    if (SFX* sfx = SFX::instance()) sfx->Mute(false);
    if (Player::AccompanimentManager* a = Player::AccompanimentManager::instance()) a->MuteAccompaniment(false);
    if (nativeVideoPlayer) nativeVideoPlayer->SetDirectAudioVolume(0, videoVolume);
}

double MultiMediaController::VideoTimeStamp() const {
    return nativeVideoPlayer ? nativeVideoPlayer->time() : -1;
}

}  // namespace Lumo
