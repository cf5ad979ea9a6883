/*
 * Hands out the current frame time through one process-wide pointer, and holds real frames to a
 * rate by sleeping until a deadline counted from the last clock read.
 */
#include "platform/core/Time.h"

#include <thread>

namespace Lumo {

namespace {
const FrameTime kNoTime{};
const FrameTime* gCurrent = nullptr;
}  // namespace

const FrameTime& Time() { return gCurrent ? *gCurrent : kNoTime; }

void Detail::SetCurrentFrameTime(const FrameTime* time) { gCurrent = time; }

SystemClock::SystemClock(double targetFrameRate)
    : start_(std::chrono::steady_clock::now()), frameStart_(start_), targetFrameRate_(targetFrameRate) {}

double SystemClock::Now() {
    frameStart_ = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(frameStart_ - start_).count();
}

void SystemClock::EndFrame() {
    if (targetFrameRate_ <= 0) return;
    auto frame = std::chrono::duration<double>(1.0 / targetFrameRate_);
    // The clock counts in its own tick type, hence the cast. At a target of 50 the deadline is 20
    // ms after the frame's start.
    auto until = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    std::this_thread::sleep_until(until);
}

}  // namespace Lumo
