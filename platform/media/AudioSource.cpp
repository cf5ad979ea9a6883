/*
 * Plays one main voice, tied to the clip it was made for, and a list of independent one-shot
 * voices, all created by the component's backend. Play, SetTime and PlayOneShot create voices on
 * demand. Update drops a main voice whose clip was replaced and one-shots that have ended, then
 * pushes volume, looping and position to the rest, so a change to the public fields reaches a
 * sounding voice at the next Update.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/media/MediaBackends.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::Media {

namespace {

bool Sounding(const AudioVoice& voice) {
    return voice.IsPlaying() || voice.IsPaused();
}

}  // namespace

AudioSource::AudioSource() : backend_(MediaBackends::CreateAudioBackend()) {
    if (!backend_)
        Log::Error("No audio backend is available");
}

AudioSource::~AudioSource() = default;

AudioVoice* AudioSource::CurrentVoice() const {
    // A voice left from an earlier clip counts as none, so isPlaying() and time() answer false and
    // 0 as soon as clip is reassigned, before Update removes the voice.
    return voice_ && voiceClip_ == clip ? voice_.get() : nullptr;
}

AudioVoice* AudioSource::MainVoice() {
    if (!clip || !backend_)
        return nullptr;
    if (!CurrentVoice()) {
        voice_ = backend_->CreateVoice(clip);
        voiceClip_ = voice_ ? clip : nullptr;
    }
    return voice_.get();
}

void AudioSource::Apply(AudioVoice& voice, float scale, bool looping) const {
    // std::clamp lets NaN through, so NaN is turned into silence first. A volume of 1.5 with a
    // scale of 0.5 gives 1.0 * 0.5 = 0.5; a scale above 1 is not capped.
    const float level = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    voice.SetVolume(level * std::max(0.0f, scale));
    voice.SetLooping(looping);
    voice.SetPlacement(spatial, transform().Position());
}

bool AudioSource::CanPlay() const {
    if (IsActiveAndEnabled())
        return true;
    Log::Warning("Can not play a disabled audio source");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay())
        return;
    AudioVoice* voice = MainVoice();
    if (!voice)
        return;
    // A paused voice is deliberately not stopped here, which lets Play() go on from the kept
    // position.
    if (voice->IsPlaying())
        voice->Stop();
    Apply(*voice, 1, loop);
    voice->Play();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot was called without an audio clip");
        return;
    }
    if (!CanPlay() || !backend_)
        return;
    std::unique_ptr<AudioVoice> voice = backend_->CreateVoice(std::move(oneShot));
    if (!voice)
        return;
    const float scale = std::isnan(volumeScale) ? 0.0f : volumeScale;
    Apply(*voice, scale, false);
    voice->Play();
    if (Sounding(*voice))
        oneShots_.push_back({std::move(voice), scale});
}

void AudioSource::Pause() {
    // Works on voice_ itself, so the sound of a clip replaced since the last Update is paused too;
    // UnPause resumes the main voice only while it still matches clip.
    if (voice_)
        voice_->Pause();
    for (auto& shot : oneShots_) shot.voice->Pause();
}

void AudioSource::UnPause() {
    if (AudioVoice* voice = CurrentVoice(); voice && voice->IsPaused())
        voice->Play();
    for (auto& shot : oneShots_) {
        if (shot.voice->IsPaused())
            shot.voice->Play();
    }
}

void AudioSource::Stop() {
    if (voice_)
        voice_->Stop();
    // One-shots are never started again, so their voices are destroyed; the main voice is kept for
    // the next Play().
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioVoice* voice = CurrentVoice();
    return voice && voice->IsPlaying();
}

double AudioSource::time() const {
    const AudioVoice* voice = CurrentVoice();
    return voice ? voice->Time() : 0;
}

void AudioSource::SetTime(double seconds) {
    if (AudioVoice* voice = MainVoice())
        voice->Seek(seconds);
}

size_t AudioSource::ActiveOneShots() const {
    return static_cast<size_t>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                             [](const OneShot& s) { return Sounding(*s.voice); }));
}

void AudioSource::Start() {
    started_ = true;
    if (playOnAwake)
        Play();
}

void AudioSource::OnEnable() {
    // The first enabling comes before the scene has set the fields; Start plays then.
    if (started_ && playOnAwake)
        Play();
}

void AudioSource::Update() {
    // A clip assigned while another played replaces it: the old sound ends.
    if (voice_ && voiceClip_ != clip) {
        voice_.reset();
        voiceClip_.reset();
    }
    // Paused one-shots count as sounding and stay in the list, where UnPause can still reach them.
    std::erase_if(oneShots_, [](const OneShot& s) { return !Sounding(*s.voice); });
    if (voice_)
        Apply(*voice_, 1, loop);
    for (auto& shot : oneShots_) Apply(*shot.voice, shot.scale, false);
}

void AudioSource::OnDisable() {
    if (voice_)
        voice_->Stop();
    oneShots_.clear();
}

}  // namespace Lumo::Media
