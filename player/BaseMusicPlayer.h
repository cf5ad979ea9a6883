// Background music players. BaseMusicPlayer is what the video controller talks to;
// LoopedClipPlayer holds the loop that both real players share: play a list of clips in
// order, start over after the last, stop while muted and restart from the first clip after.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Component.h"

namespace Lumo::Media {
struct AudioClip;
class AudioSource;
}  // namespace Lumo::Media

namespace Lumo::Player {

class BaseMusicPlayer : public Component {
public:
    virtual void StartPlaying(int loopIndex) { (void)loopIndex; }
    virtual void StopPlaying() {}
    virtual void SetVolume(float newVolume) { (void)newVolume; }
    virtual void Mute(bool shouldMute) { (void)shouldMute; }
};

class LoopedClipPlayer : public BaseMusicPlayer {
public:
    bool autoPlay = true;

    void StartPlaying(int loopIndex) override;
    void StopPlaying() override;
    void SetVolume(float newVolume) override;
    void Mute(bool shouldMute) override;
    void Update() override;

    int ClipIndex() const { return clipIndex; }
    bool IsPlaying() const { return isPlaying; }
    bool IsMuted() const { return isMuted; }

protected:
    virtual const std::vector<std::shared_ptr<Media::AudioClip>>& ActiveClips() const = 0;
    virtual Media::AudioSource* Source() = 0;

    int clipIndex = 0;
    bool isPlaying = false;
    bool wasPlayingBeforeMute = false;
    bool isMuted = false;
};

}  // namespace Lumo::Player
