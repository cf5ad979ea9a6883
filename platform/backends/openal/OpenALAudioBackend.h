// OpenALAudioBackend: real sound for AudioSource components, through OpenAL Soft.
//
// Each voice is one OpenAL source playing one clip's buffer. A clip that arrives with only a
// path (a packed asset or a cache file) is decoded on first use and keeps its samples, so the
// next voice of the same clip shares the buffer. The end of a clip that does not loop is seen by
// OpenAL's mixer, so IsPlaying() turns false by itself.
//
// OpenAL only places mono sounds in space. A spatial voice of a stereo clip plays a mono mix of
// it, chosen when the voice starts from the beginning or after a stop; a voice that is not
// spatial plays the clip's own channels, heard alike wherever the listener stands.
//
// A backend made without a device plays on the process's output (AudioDevice::SharedDefault:
// the default one, opened once, or a silent one when the machine has none). Install() hands a
// backend on a given device to every AudioSource made from then on:
//
//     MediaBackends::SetAudioFactory([] { return std::make_unique<OpenAL::OpenALAudioBackend>(); });
//     OpenAL::OpenALAudioBackend::Install(OpenAL::AudioDevice::OpenLoopback().device);
#pragma once

#include <AL/al.h>

#include <memory>

#include "platform/backends/openal/AudioDevice.h"
#include "platform/media/AudioBackend.h"

namespace Lumo::OpenAL {

class OpenALAudioVoice : public Media::AudioVoice {
public:
    OpenALAudioVoice(std::shared_ptr<AudioDevice> device, std::shared_ptr<Media::AudioClip> clip,
                     ALuint source);
    ~OpenALAudioVoice() override;
    OpenALAudioVoice(const OpenALAudioVoice&) = delete;
    OpenALAudioVoice& operator=(const OpenALAudioVoice&) = delete;

    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsPaused() const override;

    double Time() const override;
    void Seek(double seconds) override;

    void SetVolume(float volume) override;
    void SetLooping(bool looping) override;
    void SetPlacement(bool spatial, const Vector3& position) override;

    // Whether the buffer in use is the mono mix made for placing a stereo clip in space.
    bool PlaysMonoMix() const { return mono_ && clip_->channels != 1; }
    // False when OpenAL refused the clip's buffer; such a voice stays silent.
    bool HasBuffer() const { return buffer_ != nullptr; }

private:
    ALint State() const;
    // A position inside the clip that OpenAL accepts.
    double Clamped(double seconds) const;
    // Puts the buffer that fits the placement on the source; only while it is not sounding.
    void AttachBuffer();

    std::shared_ptr<AudioDevice> device_;
    std::shared_ptr<Media::AudioClip> clip_;
    std::shared_ptr<AlBuffer> buffer_;
    ALuint source_;
    bool spatial_ = false;
    bool mono_ = false;
    // Where the next Play starts, asked for while the voice was not sounding.
    double pendingOffset_ = 0;
};

class OpenALAudioBackend : public Media::AudioBackend {
public:
    OpenALAudioBackend();
    explicit OpenALAudioBackend(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}

    // Null (with a logged error) when the clip can not be decoded or OpenAL has no source left.
    std::unique_ptr<Media::AudioVoice> CreateVoice(std::shared_ptr<Media::AudioClip> clip) override;

    // Makes MediaBackends hand out this backend on `device`; the factory keeps the device open
    // until another factory replaces it.
    static void Install(std::shared_ptr<AudioDevice> device);

private:
    std::shared_ptr<AudioDevice> device_;
};

}  // namespace Lumo::OpenAL
