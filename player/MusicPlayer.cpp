#include "player/MusicPlayer.h"

#include "platform/core/Log.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"

namespace Lumo::Player {

void MusicPlayer::Awake() {
    if (!ClaimLastingInstance()) return;
    if (autoPlay) StartPlaying(0);
    if (!clipFiles.empty()) {
        loadingFiles_ = true;
        StartRoutine(LoadClipFiles());
    }
}

Routine MusicPlayer::LoadClipFiles() {
    // All files are handed to the decoder at once; it decodes them one after another.
    std::vector<std::shared_ptr<Media::AudioClipRequest>> requests;
    for (const std::string& path : clipFiles) requests.push_back(Media::AudioClipRequest::Load(path));
    for (const auto& request : requests) {
        co_await request->Wait();
        if (request->clip())
            AddClip(request->clip());
        else
            // A missing or broken music file leaves the player without that piece of music
            // only; the tour plays on.
            Log::Warning("Audio clip " + request->Path() + " could not be read: " + request->error());
    }
    loadingFiles_ = false;
}

void MusicPlayer::AddClip(std::shared_ptr<Media::AudioClip> clip) {
    loopedClips.push_back(std::move(clip));
    // The first clip is what autoPlay was waiting for; a mute meanwhile holds it back until
    // the unmute, as it would have stopped music that was playing.
    if (!autoPlay || loopedClips.size() != 1) return;
    if (IsMuted())
        wasPlayingBeforeMute = true;
    else
        StartPlaying(0);
}

Media::AudioSource* MusicPlayer::Source() {
    if (!source_) source_ = GetComponent<Media::AudioSource>();
    return source_;
}

void BiStateMusicPlayer::Awake() {
    source_ = GetComponent<Media::AudioSource>();
    if (!source_) {
        source_ = &gameObject().AddComponent<Media::AudioSource>();
        source_->playOnAwake = false;
    }
    if (autoPlay) StartPlaying(0);
}

void BiStateMusicPlayer::UpdateState(bool newState) {
    if (newState == state1IsActive) return;
    StopPlaying();
    clipIndex = 0;
    state1IsActive = newState;
    StartPlaying(0);
}

}  // namespace Lumo::Player
