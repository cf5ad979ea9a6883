/*
 * Simulates video playback as a small state machine on the game clock. Open picks a description
 * and enters the preparing phase; Poll moves it on to ready or failed and hands out the queued
 * events. While playing, the position is a committed value plus the game time since its stamp:
 * Advance commits it and queues loop points or the end, while the const queries compute it without
 * changing anything. Play, StepForward and Render do nothing outside the ready phase, which only
 * Poll can enter.
 */
#include "platform/backends/headless/HeadlessVideoBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/io/MediaLocation.h"

namespace Lumo::Headless {

namespace {

// Game times are sums of frame steps; this absorbs their rounding at exact boundaries.
constexpr double kEpsilon = 1e-9;
// A very short looping video under a long frame would otherwise flood the player.
constexpr std::int64_t kMaxLoopPointsPerFrame = 16;

double Now() {
    return Lumo::Time().time;
}

using Event = Media::VideoBackendEvent;

}  // namespace

// Looks for a description by location, then by the clip's name or, for a local path, by its
// resolved target, and falls back to the default. A problem found here is only stored; Poll
// reports it in a later frame.
void HeadlessVideoBackend::Open(const std::string& location, const Media::VideoClip* clip) {
    Close();
    HeadlessMedia::RecordOpenedVideo(location);

    std::optional<HeadlessVideoProfile> profile = HeadlessMedia::FindVideo(location);
    if (clip) {
        // A packed clip is part of the application: it exists, and its own length counts.
        if (!profile && !clip->name.empty())
            profile = HeadlessMedia::FindVideo(clip->name);
        if (!profile) {
            profile = HeadlessMedia::DefaultVideo();
            if (clip->length > 0)
                profile->length = clip->length;
        }
    } else {
        // A description never stands in for a file: what the real backend would refuse or not
        // find fails here too.
        const IO::MediaLocation source = IO::ResolveMediaLocation(location);
        if (!source.problem.empty())
            openError_ = source.problem;
        else if (!profile && !source.remote)
            profile = HeadlessMedia::FindVideo(source.target);
    }
    profile_ = profile.value_or(HeadlessMedia::DefaultVideo());
    phase_ = Phase::Preparing;
    openedAt_ = Now();
    openedFrame_ = Lumo::Time().frameCount;
}

// Drops events not yet polled, so the closed source reports nothing afterwards. Looping and track
// volumes are kept for the next source. Clearing the texture pointer makes the next Render redraw
// even into the same buffer.
void HeadlessVideoBackend::Close() {
    phase_ = Phase::Closed;
    openError_.clear();
    playing_ = false;
    position_ = 0;
    events_.clear();
    renderedTexture_ = nullptr;
}

void HeadlessVideoBackend::Play() {
    // A second call while playing must not set the stamp again, or the time played since the last
    // commit would be lost.
    if (phase_ != Phase::Ready || playing_)
        return;
    playing_ = true;
    stamp_ = Now();
}

void HeadlessVideoBackend::Pause() {
    Advance();
    playing_ = false;
}

void HeadlessVideoBackend::StepForward() {
    if (phase_ != Phase::Ready || playing_)
        return;
    // Goes to the start of the next frame, not one frame length onwards: at 30 frames a second,
    // position 0.05 lies in frame 1, so the step lands on 2/30.
    double next = static_cast<double>(Frame() + 1) / FrameRate();
    if (profile_.length > 0)
        next = std::min(next, profile_.length);
    position_ = next;
}

void HeadlessVideoBackend::Seek(double seconds) {
    if (phase_ != Phase::Ready && phase_ != Phase::Preparing)
        return;
    // Commits first, so that an end or loop point already reached is queued before the position is
    // overwritten.
    Advance();
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    if (profile_.length > 0)
        seconds = std::min(seconds, profile_.length);
    position_ = seconds;
    stamp_ = Now();
}

double HeadlessVideoBackend::PositionAt(double now) const {
    if (!playing_)
        return position_;
    const double t = position_ + (now - stamp_);
    if (profile_.length <= 0)
        return t;
    if (looping_)
        return std::fmod(t, profile_.length);
    return std::min(t, profile_.length);
}

double HeadlessVideoBackend::Time() const {
    if (phase_ == Phase::Ready)
        return PositionAt(Now());
    return phase_ == Phase::Preparing ? position_ : 0;
}

double HeadlessVideoBackend::Length() const {
    return phase_ == Phase::Ready && profile_.length > 0 ? profile_.length : 0;
}

std::uint64_t HeadlessVideoBackend::Frame() const {
    // The small addition keeps a position summed just short of a boundary in the right frame:
    // 2.9999999 would floor to 2 but counts as 3.
    return static_cast<std::uint64_t>(std::floor(Time() * FrameRate() + 1e-6));
}

void HeadlessVideoBackend::Advance() {
    if (phase_ != Phase::Ready || !playing_)
        return;
    const double now = Now();
    double t = position_ + (now - stamp_);
    stamp_ = now;
    const double length = profile_.length;
    if (length > 0 && t + kEpsilon >= length) {
        if (looping_) {
            // With a length of 3 and t at 7.5, wraps is 2: the position becomes 1.5 and two loop
            // points are queued. The max covers a t slightly short of the length that the
            // tolerance already counts as a full wrap; the subtraction would make it negative.
            const double wraps = std::floor((t + kEpsilon) / length);
            t = std::max(0.0, t - wraps * length);
            const auto count = std::min(static_cast<std::int64_t>(wraps), kMaxLoopPointsPerFrame);
            for (std::int64_t i = 0; i < count; ++i) events_.push_back({Event::Kind::LoopPoint, {}});
        } else {
            t = length;
            playing_ = false;
            events_.push_back({Event::Kind::Finished, {}});
        }
    }
    position_ = t;
}

void HeadlessVideoBackend::Poll(std::vector<Media::VideoBackendEvent>& events) {
    // The first frame comes in a frame after the one that opened the source, never the same.
    if (phase_ == Phase::Preparing && Lumo::Time().frameCount != openedFrame_) {
        if (!openError_.empty()) {
            phase_ = Phase::Failed;
            events_.push_back({Event::Kind::Error, openError_});
        } else if (Now() - openedAt_ + kEpsilon >= profile_.prepareSeconds) {
            if (!profile_.error.empty()) {
                phase_ = Phase::Failed;
                events_.push_back({Event::Kind::Error, profile_.error});
            } else {
                phase_ = Phase::Ready;
                events_.push_back({Event::Kind::Prepared, {}});
            }
        }
    }
    // Runs before the events are handed over, so an end or loop point reached by now is delivered
    // in this call.
    Advance();
    events.insert(events.end(), events_.begin(), events_.end());
    events_.clear();
}

void HeadlessVideoBackend::Render(Media::Texture& texture) {
    if (phase_ != Phase::Ready)
        return;
    if (texture.width <= 0 || texture.height <= 0) {
        texture.width = std::max(1, profile_.width);
        texture.height = std::max(1, profile_.height);
    }
    const size_t size = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4;
    const std::uint64_t frame = Frame();
    // Scene textures can be large; redraw only when the picture or the buffer changed.
    if (texture.rgba.size() == size && frame == renderedFrame_ && &texture == renderedTexture_)
        return;
    texture.rgba.resize(size);
    // The first two bytes carry the low 16 bits of the frame number, low byte first: frame 300
    // gives 44 and 1.
    const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(frame & 0xFF),
                                   static_cast<std::uint8_t>((frame >> 8) & 0xFF), 0x80, 0xFF};
    for (size_t i = 0; i < size; i += 4)
        std::copy(pixel, pixel + 4, texture.rgba.begin() + static_cast<long>(i));
    renderedFrame_ = frame;
    renderedTexture_ = &texture;
}

}  // namespace Lumo::Headless
