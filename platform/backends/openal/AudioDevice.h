// AudioDevice: one OpenAL output (a device with its context) shared by every voice that plays
// through it, and the OpenAL buffers made from the clips those voices play.
//
// Open() takes the system's default output. OpenLoopback() makes a device that produces sound
// only when asked through Render(): nothing reaches a speaker and the mixer advances exactly by
// the frames rendered, so tests step the sound as precisely as the virtual clock steps frames.
// OpenSilent() stands in for an output the machine does not have: its mixer keeps up with real
// time and the sound goes nowhere, so clips still play, loop and end as they would be heard.
//
// SharedDefault() is the output of the process: the default one, opened once, or a silent one
// after a single warning when the machine has no sound device (a second attempt would only
// repeat the sound library's complaints).
//
// The listener stands where the camera is: SetListener takes the engine's left-handed pose
// (z forward) and turns it into OpenAL's right-handed one.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/media/AudioClip.h"

namespace Lumo::OpenAL {

class AudioDevice;

// One OpenAL buffer; deleted when the last voice that plays it lets go.
class AlBuffer {
public:
    AlBuffer(std::shared_ptr<AudioDevice> device, ALuint name) : device_(std::move(device)), name_(name) {}
    ~AlBuffer();
    AlBuffer(const AlBuffer&) = delete;
    AlBuffer& operator=(const AlBuffer&) = delete;

    ALuint name() const { return name_; }

private:
    std::shared_ptr<AudioDevice> device_;
    ALuint name_;
};

class AudioDevice : public std::enable_shared_from_this<AudioDevice> {
public:
    struct Opened {
        std::shared_ptr<AudioDevice> device;  // null on failure
        std::string error;
    };

    // The named output, or the system's default one without a name.
    static Opened Open(const char* deviceName = nullptr);
    // The output of the process, opened on first use and kept until it ends: the default one,
    // else a silent one. Null only when OpenAL can make neither.
    static std::shared_ptr<AudioDevice> SharedDefault();
    // The named output (the default without a name); when it cannot be opened, one warning and
    // a silent device instead.
    static std::shared_ptr<AudioDevice> OpenOrSilent(const char* deviceName);
    // Stereo 16-bit output at `frequency` samples per second.
    static Opened OpenLoopback(int frequency = 48000);
    // A device whose sound goes nowhere, mixed in step with real time.
    static Opened OpenSilent(int frequency = 48000);

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsLoopback() const { return loopback_ && !silent_; }
    bool IsSilent() const { return silent_; }
    int Frequency() const { return frequency_; }

    // Mixes the next `frames` stereo frames of a loopback device (interleaved left, right);
    // empty for a device that plays to a speaker or to nowhere.
    std::vector<std::int16_t> Render(int frames);

    // Makes this device's context the one that OpenAL calls go to; a silent device first mixes
    // the time that has passed since it last did.
    void MakeCurrent();

    // The buffer holding `clip`'s samples, made once and shared while voices hold it; `mono`
    // asks for the channels averaged into one, which OpenAL can place in space. Null with a
    // logged error when OpenAL refuses the buffer or the clip has no samples.
    std::shared_ptr<AlBuffer> BufferFor(const std::shared_ptr<Media::AudioClip>& clip, bool mono);

    void SetListener(const Vector3& position, const Quaternion& rotation);

private:
    AudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, int frequency);
    static Opened Finish(ALCdevice* device, const ALCint* attributes, bool loopback);

    struct CachedBuffer {
        std::weak_ptr<Media::AudioClip> clip;
        const Media::AudioClip* key;
        bool mono;
        size_t sampleCount;
        std::weak_ptr<AlBuffer> buffer;
    };

    void CatchUp();

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    int frequency_;
    std::vector<CachedBuffer> buffers_;
    // A silent device: when it started and how many frames it has mixed since.
    bool silent_ = false;
    std::chrono::steady_clock::time_point silentStart_{};
    std::int64_t silentFrames_ = 0;
    std::vector<std::int16_t> silentScratch_;
};

// OpenAL's coordinates of a point given in the engine's.
Vector3 ToOpenAL(const Vector3& v);

}  // namespace Lumo::OpenAL
