// HeadlessAudioBackend: silent audio voices that keep time on the game clock.
//
// A voice plays its clip for the clip's length in game seconds: a clip that does not loop stops
// by itself at its end, a looping one wraps. Nothing is heard; the position, volume and
// placement are kept so that tests can read them.
#pragma once

#include <memory>

#include "platform/media/AudioBackend.h"

namespace Lumo::Headless {

class HeadlessAudioVoice : public Media::AudioVoice {
public:
    explicit HeadlessAudioVoice(std::shared_ptr<Media::AudioClip> clip) : clip_(std::move(clip)) {}

    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsPaused() const override { return paused_; }

    double Time() const override;
    void Seek(double seconds) override;

    void SetVolume(float volume) override { volume_ = volume; }
    void SetLooping(bool looping) override;
    void SetPlacement(bool spatial, const Vector3& position) override {
        spatial_ = spatial;
        position_ = position;
    }

    float volume() const { return volume_; }
    bool spatial() const { return spatial_; }
    Vector3 position() const { return position_; }

private:
    double Length() const { return clip_ ? clip_->length : 0; }
    // Whether a clip that does not loop has run out by game time `now`.
    bool EndedAt(double now) const;
    double PositionAt(double now) const;
    // Commits the position up to now, stopping the voice when its clip has ended.
    void Settle();

    std::shared_ptr<Media::AudioClip> clip_;
    bool playing_ = false;
    bool paused_ = false;
    bool looping_ = false;
    double offset_ = 0;  // seconds into the clip, as of stamp_
    double stamp_ = 0;
    float volume_ = 1;
    bool spatial_ = false;
    Vector3 position_;
};

class HeadlessAudioBackend : public Media::AudioBackend {
public:
    std::unique_ptr<Media::AudioVoice> CreateVoice(std::shared_ptr<Media::AudioClip> clip) override {
        return std::make_unique<HeadlessAudioVoice>(std::move(clip));
    }
};

}  // namespace Lumo::Headless
