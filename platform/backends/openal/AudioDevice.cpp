/*
 * Opens OpenAL device and context pairs, tracks which context is current, and turns clip samples
 * into cached OpenAL buffers. The ways to open a real, loopback or silent output converge on
 * Finish, which wraps the pair in a shared AudioDevice or closes the device again. Buffer and
 * listener calls act on the current context, so they go through MakeCurrent first, and on a silent
 * device that same call moves the mixer forward. Buffers hold a shared reference to their device,
 * so the context outlives them, while the device's cache refers back to them only weakly.
 */
#include "platform/backends/openal/AudioDevice.h"

#include <AL/alext.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace Lumo::OpenAL {

namespace {

// OpenAL keeps one current context per process; a device only becomes current when used.
AudioDevice* gCurrent = nullptr;

// The result is null when the library lacks the function, so callers test it before use. A null
// device looks up functions that are needed before any device is open.
template <typename F>
F Extension(ALCdevice* device, const char* name) {
    // OpenAL hands extension functions out as void pointers.
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

// alcGetError clears the error it returns, so the code is read once and kept. With no error
// pending, `what` comes back alone.
std::string AlcError(ALCdevice* device, const std::string& what) {
    const ALCenum code = alcGetError(device);
    const ALCchar* text = code != ALC_NO_ERROR ? alcGetString(device, code) : nullptr;
    return what + (text ? std::string(": ") + text : std::string());
}

// Averages the interleaved channels of each frame: a stereo frame of 200 and 101 sums to 301 and
// gives 150, as integer division drops the fraction. The sum is an int because two 16-bit samples
// can already exceed the 16-bit range. Samples after the last whole frame are dropped.
std::vector<std::int16_t> Mono(const Media::AudioClip& clip) {
    const size_t channels = static_cast<size_t>(std::max(1, clip.channels));
    std::vector<std::int16_t> mono(clip.samples.size() / channels);
    for (size_t frame = 0; frame < mono.size(); ++frame) {
        int sum = 0;
        for (size_t c = 0; c < channels; ++c) sum += clip.samples[frame * channels + c];
        mono[frame] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
    }
    return mono;
}

}  // namespace

// Negating z switches handedness: the engine's forward (0, 0, 1) becomes (0, 0, -1), the way an
// OpenAL listener faces by default.
Vector3 ToOpenAL(const Vector3& v) {
    return {v.x, v.y, -v.z};
}

// A buffer name means something only to its own device, so that device must be current for the
// delete. device_ is released after this body, so the context still exists here.
AlBuffer::~AlBuffer() {
    device_->MakeCurrent();
    alDeleteBuffers(1, &name_);
}

AudioDevice::AudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, int frequency)
    : device_(device), context_(context), loopback_(loopback), frequency_(frequency) {}

// A context must not be current when it is destroyed, so it is released first. Clearing gCurrent
// keeps a later device at the same address from passing for the current one.
AudioDevice::~AudioDevice() {
    if (gCurrent == this || alcGetCurrentContext() == context_) {
        alcMakeContextCurrent(nullptr);
        gCurrent = nullptr;
    }
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Takes over `device`: it ends up owned by the returned AudioDevice or closed here, so callers
// never close it after this call.
AudioDevice::Opened AudioDevice::Finish(ALCdevice* device, const ALCint* attributes, bool loopback) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        std::string error = AlcError(device, "Could not create an OpenAL context");
        alcCloseDevice(device);
        return {nullptr, error};
    }
    ALCint frequency = 0;
    // The rate is read back from the device because Open passes no attributes and so does not know
    // it.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    std::shared_ptr<AudioDevice> opened(new AudioDevice(device, context, loopback, frequency));
    opened->MakeCurrent();
    return {std::move(opened), {}};
}

AudioDevice::Opened AudioDevice::Open(const char* deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        return {nullptr, deviceName ? "Could not open the audio output device \"" + std::string(deviceName) + "\""
                                    : std::string("Could not open the audio output device")};
    }
    return Finish(device, nullptr, false);
}

std::shared_ptr<AudioDevice> AudioDevice::SharedDefault() {
    // A static local is initialized once even when threads race for it. A null result is kept as
    // well, so a failure is not retried.
    static const std::shared_ptr<AudioDevice> shared = OpenOrSilent(nullptr);
    return shared;
}

std::shared_ptr<AudioDevice> AudioDevice::OpenOrSilent(const char* deviceName) {
    Opened opened = Open(deviceName);
    if (opened.device)
        return opened.device;
    Opened silent = OpenSilent();
    if (!silent.device) {
        Log::Error(opened.error + ", nor a silent one: " + silent.error + "; there is no sound");
        return nullptr;
    }
    Log::Warning(opened.error + "; sound plays silently");
    return silent.device;
}

AudioDevice::Opened AudioDevice::OpenSilent(int frequency) {
    Opened opened = OpenLoopback(frequency);
    if (opened.device) {
        // Finish has already called MakeCurrent, but with silent_ still false, so nothing was
        // mixed against an unset start time. Setting the flag and the start together makes the
        // next MakeCurrent count from now.
        opened.device->silent_ = true;
        opened.device->silentStart_ = std::chrono::steady_clock::now();
    }
    return opened;
}

// Mixes the frames that real time is ahead of the mixer. At 48000 Hz, 0.75 s after the start with
// 24000 frames mixed, 36000 are due and 12000 are rendered. After 3 s, 144000 are due; the gap of
// 120000 exceeds one second, so the count jumps to 96000 and 48000 frames bring it to 144000.
void AudioDevice::CatchUp() {
    // A pause longer than this (a stalled process) is not made up, so one call never mixes more.
    constexpr std::int64_t kMaxCatchUpSeconds = 1;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - silentStart_).count();
    const auto due = static_cast<std::int64_t>(elapsed * frequency_);
    std::int64_t frames = due - silentFrames_;
    if (frames <= 0)
        return;
    if (frames > kMaxCatchUpSeconds * frequency_) {
        silentFrames_ = due - kMaxCatchUpSeconds * frequency_;
        frames = kMaxCatchUpSeconds * frequency_;
    }
    auto render = Extension<LPALCRENDERSAMPLESSOFT>(device_, "alcRenderSamplesSOFT");
    if (!render)
        return;
    silentScratch_.resize(static_cast<size_t>(frames) * 2);
    render(device_, silentScratch_.data(), static_cast<ALCsizei>(frames));
    silentFrames_ += frames;
}

AudioDevice::Opened AudioDevice::OpenLoopback(int frequency) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return {nullptr, "OpenAL has no loopback devices"};
    auto open = Extension<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto supported = Extension<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device)
        return {nullptr, "Could not open an OpenAL loopback device"};
    // The format is checked before a context is made, and a refusal closes the device here because
    // Finish has not yet taken it over.
    if (!supported || !supported(device, frequency, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(device);
        return {nullptr, "OpenAL can not render 16-bit stereo at " + std::to_string(frequency) + " Hz"};
    }
    // Key and value pairs, ended by 0. A loopback device has no hardware to take a format from, so
    // the channels, sample type and rate must be given.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    return Finish(device, attributes, true);
}

std::vector<std::int16_t> AudioDevice::Render(int frames) {
    if (!IsLoopback() || frames <= 0)
        return {};
    auto render = Extension<LPALCRENDERSAMPLESSOFT>(device_, "alcRenderSamplesSOFT");
    if (!render)
        return {};
    std::vector<std::int16_t> out(static_cast<size_t>(frames) * 2);
    MakeCurrent();
    render(device_, out.data(), frames);
    return out;
}

// Catching up runs even when the context was already current, so a source queried after this call
// is where real time has taken it. It comes after the switch.
void AudioDevice::MakeCurrent() {
    if (gCurrent != this) {
        alcMakeContextCurrent(context_);
        gCurrent = this;
    }
    if (silent_)
        CatchUp();
}

std::shared_ptr<AlBuffer> AudioDevice::BufferFor(const std::shared_ptr<Media::AudioClip>& clip, bool mono) {
    if (!clip || clip->samples.empty() || clip->frequency <= 0)
        return nullptr;
    // Only two-channel clips can keep their channels; other counts use the mono format.
    mono = mono || clip->channels != 2;
    // Dead entries go first because the lookup compares raw clip addresses: a new clip may be
    // allocated where a destroyed one was. The sample count in the match separates buffers made
    // before and after a clip's samples changed in number.
    std::erase_if(buffers_, [](const CachedBuffer& b) { return b.clip.expired() || b.buffer.expired(); });
    for (const CachedBuffer& cached : buffers_) {
        if (cached.key == clip.get() && cached.mono == mono && cached.sampleCount == clip->samples.size())
            return cached.buffer.lock();
    }

    MakeCurrent();
    // Drops an error left by an earlier call, which would otherwise be blamed on alGenBuffers.
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Could not make an audio buffer for " + clip->name);
        return nullptr;
    }
    // From here the AlBuffer owns the name, so the early return below deletes it. The cache entry
    // is added only once the data is in.
    auto buffer = std::make_shared<AlBuffer>(shared_from_this(), name);
    const std::vector<std::int16_t> downmix =
        mono && clip->channels != 1 ? Mono(*clip) : std::vector<std::int16_t>{};
    const std::vector<std::int16_t>& samples = downmix.empty() ? clip->samples : downmix;
    const ALenum format = mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(name, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Could not fill an audio buffer for " + clip->name);
        return nullptr;
    }
    buffers_.push_back({clip, clip.get(), mono, clip->samples.size(), buffer});
    return buffer;
}

void AudioDevice::SetListener(const Vector3& position, const Quaternion& rotation) {
    MakeCurrent();
    const Vector3 at = ToOpenAL(rotation.Rotate({0, 0, 1}));
    const Vector3 up = ToOpenAL(rotation.Rotate({0, 1, 0}));
    const Vector3 p = ToOpenAL(position);
    // OpenAL takes the forward vector and then the up vector in one array of six.
    const ALfloat orientation[] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace Lumo::OpenAL
