/*
 * Keeps at most one pending action and runs it on a worker thread that lives as long as the timer.
 * Schedule and Cancel only change shared state under the mutex and wake the worker, which looks
 * again at what to do.
 */
#include "foundation/lifecycle/cancellable_timer.h"

#include <exception>

#include "foundation/log/kp_log.h"

namespace sol {

CancellableTimer::CancellableTimer() : worker_([this] { Run(); }) {}

CancellableTimer::~CancellableTimer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_ = nullptr;
    }
    wake_.notify_all();
    // Waits for a running action to end, so an action must not destroy its own timer.
    if (worker_.joinable()) worker_.join();
}

void CancellableTimer::Schedule(int64_t delayMs, std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(action);
        // A negative delay counts as 0, which makes the action due at once.
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs);
    }
    wake_.notify_all();
}

void CancellableTimer::Cancel() {
    {
        std::lock_guard lock(mutex_);
        pending_ = nullptr;
    }
    wake_.notify_all();
}

bool CancellableTimer::HasPending() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(pending_);
}

void CancellableTimer::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pending_) {
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            continue;
        }
        if (std::chrono::steady_clock::now() < deadline_) {
            // Wakes early on a cancel or a new schedule and looks again.
            wake_.wait_until(lock, deadline_);
            continue;
        }
        auto action = std::move(pending_);
        pending_ = nullptr;
        // Unlocked while the action runs, so it may call Schedule or Cancel itself without
        // deadlock.
        lock.unlock();
        try {
            action();
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("timer action failed: ") + e.what());
        } catch (...) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, "timer action failed");
        }
        lock.lock();
    }
}

}  // namespace sol
