// AudioBackend: the sound output behind one AudioSource component.
//
// The AudioSource asks its backend for one voice per sound it plays: the main voice for its
// clip, and one more for each one-shot, so one-shots overlap. A voice plays one clip; it keeps
// its position while paused, goes back to the start when stopped or when a clip that does not
// loop has ended, and reports IsPlaying() false from then on by itself.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/media/AudioClip.h"

namespace Lumo::Media {

class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    // Plays from the current position.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Stops and goes back to the start.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;

    virtual double Time() const = 0;
    virtual void Seek(double seconds) = 0;

    virtual void SetVolume(float volume) = 0;
    virtual void SetLooping(bool looping) = 0;
    // Where the sound comes from; a voice that is not spatial ignores the position.
    virtual void SetPlacement(bool spatial, const Vector3& position) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioVoice> CreateVoice(std::shared_ptr<AudioClip> clip) = 0;
};

}  // namespace Lumo::Media
