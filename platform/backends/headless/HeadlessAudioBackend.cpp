/*
 * Keeps a silent voice's position by arithmetic on the game clock: an offset into the clip plus
 * the time since its stamp. Methods that depend on the position so far call Settle() first to
 * bring both up to now, while the const readers compute without changing anything.
 */
#include "platform/backends/headless/HeadlessAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace Lumo::Headless {

namespace {
constexpr double kEpsilon = 1e-9;
double Now() {
    return Lumo::Time().time;
}
}  // namespace

bool HeadlessAudioVoice::EndedAt(double now) const {
    if (!playing_)
        return false;
    if (Length() <= 0)
        return true;
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1, yet must
    // end a clip of 1 s.
    return !looping_ && offset_ + (now - stamp_) + kEpsilon >= Length();
}

double HeadlessAudioVoice::PositionAt(double now) const {
    if (!playing_)
        return offset_;
    if (EndedAt(now))
        return 0;
    const double t = offset_ + (now - stamp_);
    // At 2.5 s a looping clip of 2 s stands at 0.5. EndedAt() has already ruled out a length of 0.
    return looping_ ? std::fmod(t, Length()) : t;
}

void HeadlessAudioVoice::Settle() {
    const double now = Now();
    if (EndedAt(now)) {
        playing_ = false;
        offset_ = 0;
    } else {
        offset_ = PositionAt(now);
    }
    stamp_ = now;
}

void HeadlessAudioVoice::Play() {
    Settle();
    if (playing_ || Length() <= 0)
        return;
    playing_ = true;
    paused_ = false;
    stamp_ = Now();
}

void HeadlessAudioVoice::Pause() {
    Settle();
    if (!playing_)
        return;
    playing_ = false;
    paused_ = true;
}

void HeadlessAudioVoice::Stop() {
    playing_ = false;
    paused_ = false;
    offset_ = 0;
}

bool HeadlessAudioVoice::IsPlaying() const {
    return playing_ && !EndedAt(Now());
}

double HeadlessAudioVoice::Time() const {
    return PositionAt(Now());
}

void HeadlessAudioVoice::Seek(double seconds) {
    Settle();
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    offset_ = std::min(seconds, std::max(0.0, Length()));
    stamp_ = Now();
}

void HeadlessAudioVoice::SetLooping(bool looping) {
    // The position so far was counted under the old rule.
    Settle();
    looping_ = looping;
}

}  // namespace Lumo::Headless
