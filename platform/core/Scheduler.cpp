/*
 * Keeps a list of tasks, one per started routine, and resumes each where it last suspended once
 * its wait is over. An awaitable reaches Park through the task pointer in the promise; Park
 * records the wait and the innermost handle, and a later phase tests that record and calls Resume.
 * Tasks are marked finished first and erased later: depth_ counts the resumes, phases and frame
 * destructions in progress, and Prune does nothing until it is back at zero. Delayed calls live in
 * a second list that is also marked first and erased afterwards.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace Lumo {

namespace {
// Times are sums of frame steps; a wait that ends "at" a frame must not miss it by rounding.
constexpr double kTimeEpsilon = 1e-9;

void LogRoutineError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(DescribeException(e));
    } catch (...) {
        Log::Error("unknown exception in routine");
    }
}
}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A routine awaited by another continues its parent directly; a root has no continuation, so
    // control returns to Resume.
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

void Detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    // An awaited child shares its parent's task, so h may be a nested frame. Parking that handle
    // lets the next resume enter the child without passing through its parents.
    RoutineTask* task = h.promise().task;
    task->scheduler->Park(*task, kind, seconds, std::move(condition), h);
}

bool RoutineHandle::IsRunning() const {
    // The life token is tested before the pointer is used, as the handle may outlive the
    // scheduler.
    return scheduler_ && !schedulerLife_.expired() && scheduler_->IsRunning(id_);
}

void RoutineHandle::Stop() {
    if (scheduler_ && !schedulerLife_.expired()) scheduler_->Stop(id_);
}

Scheduler::~Scheduler() {
    // Destroying a frame runs its locals' destructors, which may start or stop routines; an
    // index loop sees the list as it grows, and nothing is pruned while it runs.
    ++depth_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        tasks_[i]->finished = true;
        tasks_[i]->root = Routine{};
    }
}

RoutineHandle Scheduler::Start(Routine routine, const RoutineOwner* owner) {
    if (!routine.Valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = ++nextId_;
    task->root = std::move(routine);
    task->scheduler = this;
    if (owner) {
        task->owner = owner;
        task->ownerLife = owner->OwnerLife();
        task->hasOwner = true;
    }
    task->root.GetHandle().promise().task = task.get();
    task->resumePoint = task->root.GetHandle();
    // The list holds pointers, so this reference stays valid when the body starts more routines
    // and the list grows.
    RoutineTask& ref = *task;
    tasks_.push_back(std::move(task));
    RoutineHandle handle(ref.id, this, LifeToken());
    // The body runs synchronously up to its first wait. Nothing is pruned until the frame is
    // parked or destroyed: destructors of its parameters and locals may stop other routines.
    ++depth_;
    Resume(ref);
    --depth_;
    Prune();
    return handle;
}

bool Scheduler::OwnerAllows(const RoutineTask& task) const {
    if (!task.hasOwner) return true;
    if (task.ownerLife.expired()) return false;
    return task.owner->RoutinesMayRun();
}

void Scheduler::Resume(RoutineTask& task) {
    // A wait condition may have stopped its own task just before RunPhase calls this.
    if (task.finished) return;
    if (!OwnerAllows(task)) {
        task.finished = true;
        task.root = Routine{};
        return;
    }
    // Park overwrites this during the resume. If it is still None afterwards, the routine
    // suspended without registering a wait and nothing would ever wake it.
    task.wait = WaitKind::None;
    task.condition = nullptr;
    task.running = true;
    ++depth_;
    task.resumePoint.resume();
    --depth_;
    task.running = false;
    // Tested before the stopped case, so a routine that stops itself and then returns or throws
    // still has its error logged.
    if (task.root.GetHandle().done()) {
        Finish(task);
    } else if (task.finished) {
        // Stopped while it was running: destroy it now that it is suspended.
        task.root = Routine{};
    } else if (task.wait == WaitKind::None) {
        Log::Error("A routine suspended on something the scheduler does not know; it is stopped");
        task.finished = true;
        task.root = Routine{};
    }
}

void Scheduler::Finish(RoutineTask& task) {
    // Marked before the frame is destroyed, so destructors that stop or query this routine find it
    // finished. The error is copied out first because it lives in the promise, inside that frame.
    task.finished = true;
    std::exception_ptr error = task.root.GetHandle().promise().error;
    task.root = Routine{};
    if (error) LogRoutineError(error);
}

void Scheduler::Park(RoutineTask& task, WaitKind kind, double seconds, std::function<bool()> condition,
                     std::coroutine_handle<> at) {
    task.wait = kind;
    task.resumePoint = at;
    task.condition = std::move(condition);
    task.parkedFrame = time_.frameCount;
    task.parkedEndPhase = endPhaseSerial_;
    // The target is an absolute time: waiting 0.5 seconds at game time 2.0 gives 2.5.
    if (kind == WaitKind::GameSeconds) task.target = time_.time + seconds;
    if (kind == WaitKind::RealSeconds) task.target = time_.realtimeSinceStartup + seconds;
}

void Scheduler::Stop(std::uint64_t id) {
    StopWhere([id](const RoutineTask& task) { return task.id == id; });
}

void Scheduler::StopAll(const RoutineOwner* owner) {
    // hasOwner keeps a null owner from matching routines started without one.
    StopWhere([owner](const RoutineTask& task) { return task.hasOwner && task.owner == owner; });
}

template <class Match>
void Scheduler::StopWhere(Match match) {
    // Frames are destroyed only after the walk: their locals' destructors may start or stop
    // routines, which changes the list. A running routine is destroyed once it suspends.
    std::vector<Routine> doomed;
    for (auto& task : tasks_) {
        if (task->finished || !match(*task)) continue;
        task->finished = true;
        if (!task->running) doomed.push_back(std::move(task->root));
    }
    ++depth_;
    doomed.clear();
    --depth_;
    Prune();
}

bool Scheduler::IsRunning(std::uint64_t id) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [id](const auto& t) { return t->id == id && !t->finished; });
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

template <class Ready>
void Scheduler::RunPhase(Ready ready) {
    // Routines started during the phase are left for a later one. The list may grow meanwhile but
    // can't shrink while depth_ is raised, so the indices hold.
    const size_t count = tasks_.size();
    ++depth_;
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        if (task.finished || task.running) continue;
        bool go = false;
        try {
            go = ready(task);
        } catch (...) {
            // A condition that throws ends its routine like an error inside it.
            task.finished = true;
            task.root = Routine{};
            LogRoutineError(std::current_exception());
            continue;
        }
        if (go) Resume(task);
    }
    --depth_;
    Prune();
}

void Scheduler::RunRoutinePhase() {
    RunPhase([this](RoutineTask& task) {
        // A routine parked in frame 5 resumes in frame 6 at the earliest, even when it waits for
        // zero seconds.
        if (task.parkedFrame >= time_.frameCount) return false;
        switch (task.wait) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::GameSeconds:
                // Ten steps of 0.1 add up to slightly less than 1.0; the tolerance still ends a
                // one second wait on the tenth.
                return time_.time + kTimeEpsilon >= task.target;
            case WaitKind::RealSeconds:
                return time_.realtimeSinceStartup + kTimeEpsilon >= task.target;
            case WaitKind::Condition:
                return task.condition();
            default:
                return false;
        }
    });
}

void Scheduler::RunEndOfFramePhase() {
    // If this makes the serial 7, a routine parked earlier holds at most 6 and is due, while one
    // that waits again during this phase records 7 and is held until the next.
    ++endPhaseSerial_;
    inEndPhase_ = true;
    RunPhase([this](RoutineTask& task) {
        return task.wait == WaitKind::EndOfFrame && task.parkedEndPhase < endPhaseSerial_;
    });
    inEndPhase_ = false;
}

void Scheduler::Prune() {
    if (depth_ > 0) return;
    // A stopped routine that is still running keeps its task, because Resume uses it after the
    // frame suspends.
    std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
}

void Scheduler::Invoke(const RoutineOwner* owner, std::string name, double delay, std::function<void()> fn) {
    delayed_.push_back({owner, owner ? owner->OwnerLife() : std::weak_ptr<const void>{}, std::move(name),
                        time_.time + delay, std::move(fn)});
}

void Scheduler::CancelInvoke(const RoutineOwner* owner, const std::string& name) {
    for (auto& call : delayed_) {
        // Only marked, not erased, so a delayed call may cancel others while RunDelayedCalls is
        // walking the list by index.
        if (call.owner == owner && call.name == name) call.cancelled = true;
    }
}

void Scheduler::CancelAllInvokes(const RoutineOwner* owner) {
    for (auto& call : delayed_) {
        if (call.owner == owner) call.cancelled = true;
    }
}

bool Scheduler::IsInvoking(const RoutineOwner* owner, const std::string& name) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& c) {
        return !c.cancelled && c.owner == owner && c.name == name;
    });
}

// Tells when the scheduler next has work. Conditions have no known time and must be polled, so
// they ask for every frame, as do the two frame waits. Game and real time are reported separately
// because their targets are on different clocks.
Scheduler::Upcoming Scheduler::NextDue() const {
    Upcoming next;
    for (const auto& task : tasks_) {
        if (task->finished)
            continue;
        switch (task->wait) {
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame:
            case WaitKind::Condition:
                next.everyFrame = true;
                break;
            case WaitKind::GameSeconds:
                next.gameTime = std::min(next.gameTime, task->target);
                break;
            case WaitKind::RealSeconds:
                next.realTime = std::min(next.realTime, task->target);
                break;
            case WaitKind::None:
                break;
        }
    }
    for (const DelayedCall& call : delayed_) {
        if (!call.cancelled)
            next.gameTime = std::min(next.gameTime, call.target);
    }
    return next;
}

void Scheduler::RunDelayedCalls() {
    // A call scheduled from inside another waits for the next pass, even with zero delay.
    const size_t count = delayed_.size();
    for (size_t i = 0; i < count; ++i) {
        if (delayed_[i].cancelled) continue;
        // The owner pointer is tested first because a call without an owner has an empty life
        // token, which also reads as expired. Only the owner's life counts here; RoutinesMayRun is
        // not asked.
        if (delayed_[i].owner && delayed_[i].ownerLife.expired()) {
            delayed_[i].cancelled = true;
            continue;
        }
        if (time_.time + kTimeEpsilon < delayed_[i].target) continue;
        // Marked before it runs, so IsInvoking no longer counts it, and the call can schedule
        // itself again under the same name as a new entry.
        delayed_[i].cancelled = true;
        // Move out: the call may schedule more calls and grow the list.
        std::function<void()> fn = std::move(delayed_[i].fn);
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(DescribeException(e));
        } catch (...) {
            Log::Error("unknown exception in delayed call");
        }
    }
    std::erase_if(delayed_, [](const DelayedCall& c) { return c.cancelled; });
}

}  // namespace Lumo
