// AudioSource: the component that plays audio clips from its object's position.
//
// `clip` is the main sound: Play() starts it (again from the start when it already plays, from
// the kept position after Pause or SetTime), and isPlaying() turns false by itself when a clip
// that does not loop has ended. PlayOneShot() plays another clip on top, as many at once as are
// asked for, without touching `clip` or isPlaying(). Pause, UnPause and Stop act on both; the
// volume applies to both (one-shots scaled by their own factor). Assigning another clip stops
// the main sound. Disabling the component stops everything.
//
// The sound output is a backend from MediaBackends; this component holds the state.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/media/AudioBackend.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Component.h"

namespace Lumo::Media {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0 to 1
    bool loop = false;
    bool playOnAwake = false;  // plays `clip` when the component starts and when it is enabled again
    bool spatial = false;      // heard from the object's position rather than everywhere alike

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Pause();
    void UnPause();
    void Stop();

    bool isPlaying() const;
    // Seconds into the main clip.
    double time() const;
    void SetTime(double seconds);

    // One-shots still sounding (or paused).
    size_t ActiveOneShots() const;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        float scale;
    };

    // The voice of the current clip, made when the clip has none yet; null without a clip.
    AudioVoice* MainVoice();
    // The main voice when it still belongs to `clip`.
    AudioVoice* CurrentVoice() const;
    void Apply(AudioVoice& voice, float scale, bool looping) const;
    bool CanPlay() const;

    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<AudioVoice> voice_;
    std::shared_ptr<AudioClip> voiceClip_;
    std::vector<OneShot> oneShots_;
    bool started_ = false;
};

}  // namespace Lumo::Media
