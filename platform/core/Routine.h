// Routine: a C++20 coroutine that a component starts and the scheduler resumes frame by frame.
//
//     Routine Blink(Image& image) {
//         image.enabled = false;
//         co_await WaitForSeconds(0.5);   // game time
//         image.enabled = true;
//     }
//     auto handle = StartRoutine(Blink(image));
//
// The body runs at once up to its first co_await. Awaitables only record the wait; the
// scheduler resumes each kind of wait in its phase of the frame. A Routine can await another
// Routine (it runs inline, by symmetric transfer), a running RoutineHandle, a condition, or an
// AsyncOperation. An exception inside a routine ends it and is logged as an error. A routine
// whose owner is gone or disabled is destroyed without being resumed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Lumo {

class Scheduler;
struct RoutineTask;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        RoutineTask* task = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle GetHandle() const { return handle_; }

    // Awaiting a Routine runs it inline as part of the awaiting routine.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().continuation = parent;
            child.promise().task = parent.promise().task;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

// Something that a component can own routines and delayed calls through. The scheduler asks
// it before each resumption whether its routines may still run.
class RoutineOwner {
public:
    virtual ~RoutineOwner() = default;
    virtual bool RoutinesMayRun() const = 0;
    virtual std::weak_ptr<const void> OwnerLife() const = 0;
};

// Identifies one started routine; stopping it or asking whether it still runs is safe at any
// time, also after the routine or its scheduler are gone.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint64_t id, Scheduler* scheduler, std::weak_ptr<const void> schedulerLife)
        : id_(id), scheduler_(scheduler), schedulerLife_(std::move(schedulerLife)) {}

    bool IsRunning() const;
    void Stop();
    std::uint64_t Id() const { return id_; }
    explicit operator bool() const { return IsRunning(); }

private:
    std::uint64_t id_ = 0;
    Scheduler* scheduler_ = nullptr;
    std::weak_ptr<const void> schedulerLife_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition };

// The awaitables. Each records its wait on the routine's task and suspends.
namespace Detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace Detail

// Resumes in the routine phase of the next frame.
inline Detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes at the end of this frame, after rendering (or of the next, when already past it).
inline Detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes in the first frame whose game time has moved on by at least `seconds`.
inline Detail::WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::GameSeconds, seconds, {}}; }
// Resumes in the first frame whose real time has moved on by at least `seconds`.
inline Detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Resumes in the first later frame in which the condition holds.
inline Detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition)};
}
// Resumes in the first later frame in which the condition no longer holds.
inline Detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, [c = std::move(condition)] { return !c(); }};
}
// Resumes once another running routine has finished.
inline Detail::WaitAwaiter WaitForRoutine(RoutineHandle other) {
    return {WaitKind::Condition, 0, [other] { return !other.IsRunning(); }};
}

// A long operation of the platform (an HTTP request, a scene load, a video prepare) that
// routines poll once per frame: `co_await *operation`.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const { return done_; }
    virtual float Progress() const { return done_ ? 1.0f : progress_; }
    void Complete() { done_ = true; }
    void SetProgress(float p) { progress_ = p; }

    Detail::WaitAwaiter operator co_await() const& {
        return WaitUntil([this] { return IsDone(); });
    }

private:
    bool done_ = false;
    float progress_ = 0;
};

}  // namespace Lumo
