// HeadlessVideoBackend: a video "decoder" without pictures from a file, for tests and the
// headless program.
//
// It prepares, plays, loops and fails on the game clock as HeadlessMedia describes the source,
// so every timing of the video player can be checked frame by frame with the virtual clock.
// Rendering fills the target texture with a colour that changes with the frame number.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/media/VideoBackend.h"

namespace Lumo::Headless {

class HeadlessVideoBackend : public Media::VideoBackend {
public:
    void Open(const std::string& location, const Media::VideoClip* clip) override;
    void Close() override;

    void Play() override;
    void Pause() override;
    void StepForward() override;
    void Seek(double seconds) override;
    void SetLooping(bool looping) override { looping_ = looping; }
    void SetAudioTrackVolume(std::uint16_t track, float volume) override { trackVolumes_[track] = volume; }

    double Time() const override;
    double Length() const override;
    std::uint64_t Frame() const override;

    void Poll(std::vector<Media::VideoBackendEvent>& events) override;
    void Render(Media::Texture& texture) override;

private:
    enum class Phase { Closed, Preparing, Ready, Failed };

    // Playback position at game time `now`, without committing anything.
    double PositionAt(double now) const;
    // Commits playback up to the current game time, noting loop points and the end.
    void Advance();
    double FrameRate() const { return profile_.frameRate > 0 ? profile_.frameRate : 30; }

    Phase phase_ = Phase::Closed;
    HeadlessVideoProfile profile_;
    std::string openError_;  // reported in the first frame after Open, like a missing file
    double openedAt_ = 0;
    std::int64_t openedFrame_ = 0;

    bool playing_ = false;
    bool looping_ = false;
    double position_ = 0;  // seconds, as of stamp_
    double stamp_ = 0;     // game time at which position_ was committed
    std::vector<Media::VideoBackendEvent> events_;
    std::map<std::uint16_t, float> trackVolumes_;
    std::uint64_t renderedFrame_ = 0;
    const Media::Texture* renderedTexture_ = nullptr;
};

}  // namespace Lumo::Headless
