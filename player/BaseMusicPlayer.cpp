/*
 * Loops a clip list by polling: each frame, a player marked as playing whose source has fallen
 * silent starts the next clip. Stopping clears that mark first, so the silence is not taken for a
 * finished clip.
 */
#include "player/BaseMusicPlayer.h"

#include "platform/media/AudioSource.h"

namespace Lumo::Player {

void LoopedClipPlayer::StartPlaying(int loopIndex) {
    if (isMuted) return;
    const auto& clips = ActiveClips();
    Media::AudioSource* source = Source();
    if (clips.empty() || !source) return;
    isPlaying = true;
    const int count = static_cast<int>(clips.size());
    // Wraps negative indexes too: with 3 clips, 3 gives 0, while -1 % 3 is -1 and (-1 + 3) % 3
    // gives 2.
    clipIndex = ((loopIndex % count) + count) % count;
    source->clip = clips[static_cast<size_t>(clipIndex)];
    source->Play();
}

void LoopedClipPlayer::Update() {
    Media::AudioSource* source = Source();
    if (isPlaying && source && !source->isPlaying()) StartPlaying(clipIndex + 1);
}

void LoopedClipPlayer::StopPlaying() {
    isPlaying = false;
    if (Media::AudioSource* source = Source()) source->Stop();
}

void LoopedClipPlayer::SetVolume(float newVolume) {
    if (Media::AudioSource* source = Source()) source->volume = newVolume;
}

void LoopedClipPlayer::Mute(bool shouldMute) {
    if (shouldMute) {
        // A second mute must not overwrite what was playing before the first.
        if (isMuted) return;
        // Read before StopPlaying, which clears isPlaying.
        wasPlayingBeforeMute = isPlaying;
        StopPlaying();
        isMuted = true;
    } else {
        if (!isMuted) return;
        isMuted = false;
        if (wasPlayingBeforeMute) StartPlaying(0);
    }
}

}  // namespace Lumo::Player
