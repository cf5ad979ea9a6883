// The scheduler that owns running routines and delayed calls, and resumes them in the phases
// of the frame the engine gives it.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace Lumo {

struct RoutineTask {
    std::uint64_t id = 0;
    Routine root;
    const RoutineOwner* owner = nullptr;
    std::weak_ptr<const void> ownerLife;
    bool hasOwner = false;

    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    double target = 0;
    std::function<bool()> condition;
    std::int64_t parkedFrame = 0;
    std::uint64_t parkedEndPhase = 0;

    bool running = false;
    bool finished = false;
    Scheduler* scheduler = nullptr;
};

class Scheduler : public Trackable {
public:
    explicit Scheduler(const FrameTime& time) : time_(time) {}
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine (owned by `owner` when given) and runs it up to its first wait.
    RoutineHandle Start(Routine routine, const RoutineOwner* owner = nullptr);
    void Stop(std::uint64_t id);
    void StopAll(const RoutineOwner* owner);
    bool IsRunning(std::uint64_t id) const;
    size_t RunningCount() const;

    // Frame phases, called by the engine in this order.
    void RunRoutinePhase();
    void RunDelayedCalls();
    void RunEndOfFramePhase();

    // Delayed calls by name (game time).
    void Invoke(const RoutineOwner* owner, std::string name, double delay, std::function<void()> fn);
    void CancelInvoke(const RoutineOwner* owner, const std::string& name);
    void CancelAllInvokes(const RoutineOwner* owner);
    bool IsInvoking(const RoutineOwner* owner, const std::string& name) const;

    // What the scheduler waits for, so that a frame loop which sleeps while nothing happens
    // knows when it must run a frame again: every frame while a routine waits for the next
    // frame, the end of one or a condition; else at the earliest game or real time at which a
    // timed wait or a delayed call is due (infinity when none is).
    struct Upcoming {
        bool everyFrame = false;
        double gameTime = std::numeric_limits<double>::infinity();
        double realTime = std::numeric_limits<double>::infinity();
    };
    Upcoming NextDue() const;

    // Used by the awaitables.
    void Park(RoutineTask& task, WaitKind kind, double seconds, std::function<bool()> condition,
              std::coroutine_handle<> at);

private:
    struct DelayedCall {
        const RoutineOwner* owner;
        std::weak_ptr<const void> ownerLife;
        std::string name;
        double target;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(RoutineTask& task);
    void Finish(RoutineTask& task);
    bool OwnerAllows(const RoutineTask& task) const;
    void Prune();
    template <class Ready>
    void RunPhase(Ready ready);
    template <class Match>
    void StopWhere(Match match);

    const FrameTime& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<DelayedCall> delayed_;
    std::uint64_t nextId_ = 0;
    std::uint64_t endPhaseSerial_ = 0;
    bool inEndPhase_ = false;
    int depth_ = 0;
};

}  // namespace Lumo
