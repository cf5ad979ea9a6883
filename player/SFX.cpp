/*
 * Plays every effect through the one audio source found in Awake, so the two gaze sounds take
 * turns as its clip; without a source each call does nothing.
 */
#include "player/SFX.h"

#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"

namespace Lumo {

void SFX::Awake() {
    if (!ClaimLastingInstance()) return;
    source_ = GetComponent<Media::AudioSource>();
}

void SFX::Mute(bool shouldMute) {
    if (!source_) return;
    if (shouldMute) {
        // Muting twice must not record the muted volume as the one to restore.
        if (isMuted) return;
        source_->Stop();
        unmutedVolume = source_->volume;
        source_->volume = 0;
        isMuted = true;
    } else {
        // -1 means no mute has recorded a volume yet, so an early unmute leaves the source alone.
        // A volume of 0.8 goes to 0 when muted and returns to 0.8 here.
        if (unmutedVolume != -1) source_->volume = unmutedVolume;
        isMuted = false;
    }
}

void SFX::PlayPinGazeAudio() {
    if (isMuted || !source_) return;
    source_->clip = pinGazeAudio;
    source_->Play();
}

void SFX::PlayGazeOutAudio() {
    if (isMuted || !source_ || !pinGazeOutAudio) return;
    source_->clip = pinGazeOutAudio;
    source_->Play();
}

void SFX::PlayTransitionAudio() {
    if (isMuted || !source_) return;
    source_->PlayOneShot(transitionAudio);
}

}  // namespace Lumo
