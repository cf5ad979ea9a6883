// SFX: the player's sound effects (pin gaze, gaze out, transition); lives across scenes and
// only the first instance stays.
#pragma once

#include <memory>

#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo::Media {
struct AudioClip;
class AudioSource;
}  // namespace Lumo::Media

namespace Lumo {

class SFX : public Component, public Singleton<SFX, SingletonPolicy::FirstLives> {
public:
    std::shared_ptr<Media::AudioClip> pinGazeAudio;
    std::shared_ptr<Media::AudioClip> pinGazeOutAudio;
    std::shared_ptr<Media::AudioClip> transitionAudio;
    bool isMuted = false;

    void Awake() override;
    void Mute(bool shouldMute);
    void PlayPinGazeAudio();
    void PlayGazeOutAudio();
    void PlayTransitionAudio();

    float UnmutedVolume() const { return unmutedVolume; }

private:
    Media::AudioSource* source_ = nullptr;
    float unmutedVolume = -1;
};

}  // namespace Lumo
