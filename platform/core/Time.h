// Frame time of the running engine, and the clocks that drive it.
//
// The engine advances FrameTime once per frame from a Clock. VirtualClock moves by a fixed
// step and never sleeps, so tests fast-forward and every timing rule is checked to the frame;
// SystemClock reads the monotonic clock for the real program.
#pragma once

#include <chrono>
#include <cstdint>

namespace Lumo {

struct FrameTime {
    double time = 0;                  // game time, scaled
    double unscaledTime = 0;          // game time without scaling
    double realtimeSinceStartup = 0;  // real time since the engine started
    double levelLoadTime = 0;         // game time at which the active scene was loaded
    float deltaTime = 0;              // game seconds of this frame
    float unscaledDeltaTime = 0;      // real seconds of this frame
    float timeScale = 1;
    float maximumDeltaTime = 0.3333333f;
    std::int64_t frameCount = 0;

    double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

// The frame time of the engine that runs now (all zero when none runs).
const FrameTime& Time();

class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds since the clock was made, read once at the start of each frame.
    virtual double Now() = 0;
    // Called after a frame; the system clock uses it to hold the frame rate.
    virtual void EndFrame() {}
};

// Advances by a fixed step on every read; exact to the frame, never sleeps.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double step = 1.0 / 64.0) : step_(step) {}
    double Now() override {
        ++ticks_;
        return static_cast<double>(ticks_) * step_;
    }
    double Step() const { return step_; }
    void SetStep(double step) { step_ = step; }

private:
    double step_;
    std::int64_t ticks_ = 0;
};

// The monotonic clock, optionally holding frames to a target rate.
class SystemClock : public Clock {
public:
    explicit SystemClock(double targetFrameRate = 0);
    double Now() override;
    void EndFrame() override;

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point frameStart_;
    double targetFrameRate_;
};

namespace Detail {
// Set by the engine so Time() reads its frame time.
void SetCurrentFrameTime(const FrameTime* time);
}  // namespace Detail

}  // namespace Lumo
