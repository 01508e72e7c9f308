#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/lifetime.h"

namespace engine {

// Awaitables a Routine may co_await.
struct NextFrame {};
struct WaitSeconds {  // scaled game time
    double seconds;
};
struct WaitSecondsRealtime {  // clock time, ignores the time scale
    double seconds;
};
// Checked at once, then once a frame. g++ 12 destroys the temporaries of a co_await expression
// twice, so this operand is trivially destructible: the predicate waits on the heap until the
// routine takes it. For the same reason a predicate lambda whose captures have destructors (a
// string, a shared_ptr) must be a named local before the co_await; [this], [&] and plain values
// are fine inline.
struct WaitUntil {
    template <class F>
    WaitUntil(F&& f) : predicate(new std::function<bool()>(std::forward<F>(f))) {}
    std::function<bool()>* predicate;
};

// A frame-stepped routine: a C++20 coroutine that suspends on the awaitables above or on another
// Routine (which runs at once, and resumes the caller in the frame it ends). It does nothing until
// started with Routines::Start or awaited.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, ScaledUntil, RealtimeUntil, Predicate, Child };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        int64_t waitFrame = 0;
        double waitUntil = 0.0;
        std::function<bool()> predicate;
        Handle child;   // owned: destroyed with this frame
        Handle parent;  // not owned
        bool done = false;
        std::exception_ptr error;

        ~promise_type();
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Suspend {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter {
            promise_type* self;
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(Handle) noexcept;
            void await_resume();
        };

        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitSeconds w);
        Suspend await_transform(WaitSecondsRealtime w);
        Suspend await_transform(WaitUntil w);
        ChildAwaiter await_transform(Routine&& sub);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

using RoutineHandle = uint64_t;  // 0 is never a running routine

// Runs started routines once a frame (from TickSchedulers) on the main thread.
class Routines {
public:
    // Runs the routine at once up to its first suspension. Returns 0 when it ended already.
    static RoutineHandle Start(OwnerId owner, Routine routine);
    // Stopping runs no more of the routine's code (its locals are destroyed).
    static void Stop(RoutineHandle handle);
    static void StopAll(OwnerId owner);
    static void StopAllRoutines();
    static bool IsRunning(RoutineHandle handle);
    static int Count();
    static int CountOf(OwnerId owner);

    static void Tick();
    static void ResetForTests();
};

}  // namespace engine
