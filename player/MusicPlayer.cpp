#include "player/MusicPlayer.h"

#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"

namespace Lumo::Player {

void MusicPlayer::Awake() {
    if (!ClaimLastingInstance()) return;
    if (autoPlay) StartPlaying(0);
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
