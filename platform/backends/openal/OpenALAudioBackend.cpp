/*
 * Plays clips through OpenAL sources, one per voice, and creates those voices for the media layer.
 * The source itself holds the playing state and position; the voice adds what OpenAL does not
 * keep, such as a start offset asked for while stopped. Operations make the device current before
 * touching the source, which on a silent device also advances playback. CreateVoice decodes the
 * clip if needed, reserves a source and hands it to a voice, which attaches a buffer and later
 * frees both.
 */
#include "platform/backends/openal/OpenALAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/openal/AudioClipLoader.h"
#include "platform/core/Log.h"
#include "platform/media/MediaBackends.h"

namespace Lumo::OpenAL {

// For a clip of 1 s at 44100 Hz the limit is 1 - 1/44100, about 0.99998, so a seek to 5 lands
// there. NaN, infinity and negative values give 0, as does a clip shorter than one sample.
double OpenALAudioVoice::Clamped(double seconds) const {
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // The last sample's own position is the furthest OpenAL accepts.
    const double last = clip_->length - 1.0 / std::max(1, clip_->frequency);
    return std::min(seconds, std::max(0.0, last));
}

OpenALAudioVoice::OpenALAudioVoice(std::shared_ptr<AudioDevice> device,
                                   std::shared_ptr<Media::AudioClip> clip, ALuint source)
    : device_(std::move(device)), clip_(std::move(clip)), source_(source) {
    device_->MakeCurrent();
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    AttachBuffer();
}

// The source must let go of its buffer before buffer_ is released, because OpenAL refuses to
// delete a buffer that a source still uses. Members are destroyed after this body, so the order
// holds.
OpenALAudioVoice::~OpenALAudioVoice() {
    device_->MakeCurrent();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
}

ALint OpenALAudioVoice::State() const {
    device_->MakeCurrent();
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

// A one-channel clip never asks for a mix, so changing its placement keeps the same buffer. When
// BufferFor fails, the earlier buffer and mono_ stay as they were.
void OpenALAudioVoice::AttachBuffer() {
    const bool mono = spatial_ && clip_->channels != 1;
    if (buffer_ && mono == mono_)
        return;
    std::shared_ptr<AlBuffer> buffer = device_->BufferFor(clip_, mono);
    if (!buffer)
        return;
    device_->MakeCurrent();
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer->name()));
    buffer_ = std::move(buffer);
    mono_ = mono;
}

void OpenALAudioVoice::Play() {
    const ALint state = State();
    if (state == AL_PLAYING)
        return;
    // A paused source skips this block and resumes where it was. Otherwise the rewind returns it
    // to the initial state, where the buffer may be swapped and an offset takes effect at the next
    // play.
    if (state != AL_PAUSED) {
        alSourceRewind(source_);
        AttachBuffer();
        if (pendingOffset_ > 0)
            alSourcef(source_, AL_SEC_OFFSET, static_cast<ALfloat>(pendingOffset_));
    }
    pendingOffset_ = 0;
    if (buffer_)
        alSourcePlay(source_);
}

void OpenALAudioVoice::Pause() {
    if (State() == AL_PLAYING)
        alSourcePause(source_);
}

void OpenALAudioVoice::Stop() {
    device_->MakeCurrent();
    alSourceStop(source_);
    alSourceRewind(source_);
    pendingOffset_ = 0;
}

bool OpenALAudioVoice::IsPlaying() const {
    return State() == AL_PLAYING;
}

bool OpenALAudioVoice::IsPaused() const {
    return State() == AL_PAUSED;
}

// A source that was never started or was rewound reports the offset waiting for Play; one that ran
// to its end reports 0.
double OpenALAudioVoice::Time() const {
    const ALint state = State();
    if (state == AL_INITIAL)
        return pendingOffset_;
    if (state == AL_STOPPED)
        return 0;
    ALfloat seconds = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

// Rewinding a source that has ended moves it from stopped to initial, so Time() then reports the
// remembered offset instead of 0.
void OpenALAudioVoice::Seek(double seconds) {
    seconds = Clamped(seconds);
    const ALint state = State();
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcef(source_, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
        return;
    }
    // A stopped source keeps no position: remember it for the next Play.
    alSourceRewind(source_);
    pendingOffset_ = seconds;
}

void OpenALAudioVoice::SetVolume(float volume) {
    device_->MakeCurrent();
    // OpenAL rejects negative gain, so negative and non-finite volumes become silence. Values
    // above 1 pass through.
    alSourcef(source_, AL_GAIN, std::isfinite(volume) ? std::max(0.0f, volume) : 0.0f);
}

void OpenALAudioVoice::SetLooping(bool looping) {
    device_->MakeCurrent();
    alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void OpenALAudioVoice::SetPlacement(bool spatial, const Vector3& position) {
    device_->MakeCurrent();
    spatial_ = spatial;
    if (spatial) {
        const Vector3 p = ToOpenAL(position);
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
    } else {
        // A relative position of zero puts the source on the listener, so moving the listener
        // changes nothing.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
    }
    // A buffer cannot be swapped while the source plays or is paused. The new placement then
    // applies at once, but the matching buffer waits for a Play that starts from the beginning.
    const ALint state = State();
    if (state == AL_INITIAL || state == AL_STOPPED)
        AttachBuffer();
}

OpenALAudioBackend::OpenALAudioBackend() : device_(AudioDevice::SharedDefault()) {}

std::unique_ptr<Media::AudioVoice> OpenALAudioBackend::CreateVoice(std::shared_ptr<Media::AudioClip> clip) {
    if (!clip || !device_)
        return nullptr;
    if (clip->samples.empty()) {
        std::string error;
        // The samples are stored in the shared clip, so later voices of it skip the decode.
        if (!DecodeInto(*clip, error)) {
            Log::Error(error);
            return nullptr;
        }
    }
    device_->MakeCurrent();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Could not play " + clip->name + ": no audio voice is left");
        return nullptr;
    }
    auto voice = std::make_unique<OpenALAudioVoice>(device_, std::move(clip), source);
    // Dropping the voice here also frees its source through the destructor.
    if (!voice->HasBuffer())
        return nullptr;
    return voice;
}

void OpenALAudioBackend::Install(std::shared_ptr<AudioDevice> device) {
    Media::MediaBackends::SetAudioFactory(
        [device = std::move(device)]() -> std::unique_ptr<Media::AudioBackend> {
            return std::make_unique<OpenALAudioBackend>(device);
        });
}

}  // namespace Lumo::OpenAL
