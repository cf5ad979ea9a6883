/*
 * Takes one audio clip from download through decoding to playback, with flags that hand each step
 * over to the next. PlayAudio, when no clip is loaded, records the request and starts the load;
 * the download callback leads through OnDownloaded and the DecodeClip routine to OnClipDecoded,
 * which calls PlayAudio again if the request still stands. PlayAudio checks
 * m_LoadAudioClipIsTriggered so as not to start a second load, and the failure paths clear it so
 * that a later play can retry. During playback a timed routine brings the stopped icon back.
 */
#include "player/pins/AudioInfoController.h"

#include "delivery/FileDownloadEvents.h"
#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/pins/InfoPinsDataController.h"
#include "player/pins/PinDestination.h"

namespace Lumo::Player {

void AudioInfoController::SetupGazable(const GazableModel& newModel) {
    GazableBase::SetupGazable(newModel);
    const std::string title = Trimmed(model.customText);
    if (UI::Text* label = labelUIText.Get()) {
        label->text = title;
        if (title.empty() && label->gameObject().parent())
            label->gameObject().parent()->SetActive(false);
    }
    ShowIcon(AudioStoppedIcon);
    m_LoadAudioClipIsTriggered = false;
    InfoPinsDataController::AddAudioInfoController(this);
}

// The flag is raised before the request is made, so a callback that reports failure can clear it
// without being overwritten afterwards. With no download manager it is dropped at once, which
// leaves the next PlayAudio free to try again.
void AudioInfoController::StartLoadingAudioFile() {
    m_LoadAudioClipIsTriggered = true;
    auto* downloads = Cache::FileDownloadManager::instance();
    if (!downloads) {
        m_LoadAudioClipIsTriggered = false;
        return;
    }
    Ref<AudioInfoController> self(this);
    downloads->LoadFromCacheOrDownload(model.customUrl, [self](Cache::DownloadResult result, const std::string& path) {
        // The download can outlast the pin, so the callback holds a Ref and tests it before
        // touching any member.
        if (!self)
            return;
        Log::Info(std::string("DownloadResult: ") + Cache::DownloadResultName(result));
        self->OnDownloaded(result == Cache::DownloadResult::Success, path);
    });
}

void AudioInfoController::OnDownloaded(bool success, const std::string& path) {
    if (!success) {
        // A later play asks again.
        m_LoadAudioClipIsTriggered = false;
        return;
    }
    // An inactive pin cannot run the decode; a later play asks again.
    if (!IsActiveAndEnabled()) {
        m_LoadAudioClipIsTriggered = false;
        return;
    }
    // Set before the routine starts, because DecodeClip clears it; the other order could leave it
    // true after the decode has ended.
    decoding_ = true;
    StartRoutine(DecodeClip(path));
}

// The path is taken by value so that it lives in the coroutine's own frame; a reference to the
// callback's string could dangle once the routine is suspended.
Routine AudioInfoController::DecodeClip(std::string path) {
    auto request = Media::AudioClipRequest::Load(std::move(path));
    co_await request->Wait();
    // Cleared before the result is examined, so that a later OnDisable does not mistake a finished
    // load for an interrupted one and drop the load flag.
    decoding_ = false;
    if (!request->clip()) {
        Log::Error("could not load audio clip :( " + request->error());
        m_LoadAudioClipIsTriggered = false;
        co_return;
    }
    OnClipDecoded(request->clip());
}

void AudioInfoController::OnClipDecoded(std::shared_ptr<Media::AudioClip> clip) {
    Log::Info("AudioClip loaded successfully");
    m_audioClip = std::move(clip);
    if (Media::AudioSource* source = audioSource.Get()) {
        source->spatial = false;
        source->clip = m_audioClip;
    }
    // Must be set before the PlayAudio call below, which would otherwise take its not-loaded
    // branch and merely record the request again.
    audioClipIsloaded = true;
    if (audioClipIsTriggered)
        PlayAudio();
}

void AudioInfoController::PlayAudio() {
    Log::Info("PlayAudio is invoked");
    if (!audioClipIsloaded) {
        Log::Warning("Can't play audio. AudioClip isn't loaded yet");
        // Remembers the request for OnClipDecoded. OnEndGaze clears the same flag, so a gaze that
        // leaves during the load withdraws the play.
        audioClipIsTriggered = true;
        ShowIcon(AudioStoppedIcon);
        if (!m_LoadAudioClipIsTriggered)
            StartLoadingAudioFile();
        return;
    }
    // The others are paused before this source starts, since the registered pins can include this
    // one and a later pause would silence it too.
    if (shouldBeSolo)
        PauseAllInfoAudios();
    Media::AudioSource* source = audioSource.Get();
    if (source) {
        SceneObject& object = source->gameObject();
        // The world position is saved on the first move alone. A second play at the camera would
        // otherwise record the camera's place as the original, and the branch below could not put
        // the source back.
        if (shouldBeAtCamera) {
            if (!audioSourceHasBeenMoved)
                audioSourceOriginalPosition = object.transform.Position();
            audioSourceHasBeenMoved = true;
            Vector3 camera;
            if (UI::Camera* main = UI::Camera::main())
                camera = main->transform().Position();
            // Both positions are world positions while localPosition is relative to the parent,
            // hence the conversion when there is a parent.
            object.transform.localPosition =
                object.parent() ? UI::InverseTransformPoint(*object.parent(), camera) : camera;
        } else if (audioSourceHasBeenMoved) {
            object.transform.localPosition =
                object.parent() ? UI::InverseTransformPoint(*object.parent(), audioSourceOriginalPosition)
                                : audioSourceOriginalPosition;
            audioSourceHasBeenMoved = false;
        }
        source->Stop();
        source->Play();
    }
    // An earlier watcher would still be counting: with a 10 s clip replayed after 4 s, it would
    // show the stopped icon 6 s into the new run.
    endWatcher_.Stop();
    endWatcher_ = StartRoutine(WatchEnd(m_audioClip ? m_audioClip->length : 0));
    audioClipIsTriggered = false;
    ShowIcon(AudioPlayingIcon);
}

Routine AudioInfoController::WatchEnd(double length) {
    co_await WaitForSeconds(length);
    ShowIcon(AudioStoppedIcon);
}

void AudioInfoController::PauseAudio() {
    endWatcher_.Stop();
    ShowIcon(AudioStoppedIcon);
    if (Media::AudioSource* source = audioSource.Get())
        source->Pause();
}

// Without a data controller nothing is paused, and a solo play still goes ahead.
void AudioInfoController::PauseAllInfoAudios() {
    if (!InfoPinsDataController::instance()) {
        Log::Warning("Can't Stop all the info audio sources, InfoPinsDataController instance is absent");
        return;
    }
    for (AudioInfoController* pin : InfoPinsDataController::GetAudioInfoSources())
        pin->PauseAudio();
}

// Does not start playback itself; it leaves a request that OnClipDecoded honours if the clip is
// still loading.
void AudioInfoController::OnTriggerGaze() {
    audioClipIsTriggered = true;
    if (!gazableGotActivated)
        GazableBase::ActivateGazable();
}

// Withdraws a play that is still waiting for its clip; a clip already playing goes on.
void AudioInfoController::OnEndGaze() {
    audioClipIsTriggered = false;
    GazableBase::OnEndGaze();
}

// Deals with an interrupted decode only. A download still running keeps its load flag, and
// OnDownloaded settles it by checking whether the pin is active.
void AudioInfoController::OnDisable() {
    // The decode ended with the pin's routines; a later play starts it again.
    if (decoding_) {
        decoding_ = false;
        m_LoadAudioClipIsTriggered = false;
    }
}

void AudioInfoController::ShowIcon(const std::shared_ptr<UI::Sprite>& icon) {
    if (UI::Image* image = uiRenderer.Get())
        image->sprite = icon;
}

}  // namespace Lumo::Player
