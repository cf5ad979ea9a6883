#include "platform/backends/sdl_gl/FramePacer.h"

#include <algorithm>

namespace Lumo::SdlGl {

FramePacer::FramePacer(FramePacerOptions options) : options_(options) {
    if (!(options_.frameRate > 0))
        options_.frameRate = 60;
}

FramePacer::Wait FramePacer::After(const FrameReport& frame) {
    const double nextFrame = frame.start + 1.0 / options_.frameRate;
    if (options_.drawEveryFrame || frame.drew || frame.input)
        lastActive_ = frame.start;
    const bool busy = options_.drawEveryFrame || frame.everyFrame || frame.start - lastActive_ < options_.linger;
    // At the full rate events wait for the frame: a mouse sends far more of them than there
    // are frames, and each would otherwise start one.
    if (busy)
        return {nextFrame, false};
    const double latest = frame.start + std::max(options_.longestSleep, 1.0 / options_.frameRate);
    return {std::clamp(frame.nextDue, nextFrame, latest), true};
}

}  // namespace Lumo::SdlGl
