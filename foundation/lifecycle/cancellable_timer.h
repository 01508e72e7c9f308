#pragma once
// A one-shot delayed action that can be cancelled or replaced. One worker thread serves every
// schedule of a timer, so repeated trips to the background never pile up threads.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace sol {

class SessionTimer {
public:
    virtual ~SessionTimer() = default;
    // Runs `action` once after `delayMs`, replacing any pending action.
    virtual void Schedule(int64_t delayMs, std::function<void()> action) = 0;
    // Drops the pending action, if any; one already running finishes.
    virtual void Cancel() = 0;
};

class CancellableTimer final : public SessionTimer {
public:
    CancellableTimer();
    ~CancellableTimer() override;
    CancellableTimer(const CancellableTimer&) = delete;
    CancellableTimer& operator=(const CancellableTimer&) = delete;

    void Schedule(int64_t delayMs, std::function<void()> action) override;
    void Cancel() override;
    bool HasPending() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> pending_;
    std::chrono::steady_clock::time_point deadline_{};
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace sol
