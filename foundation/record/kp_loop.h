#pragma once
// A small message loop for a background thread: KPLoop holds actions first in, first out (and
// actions due at a later time), KPHandler posts to it from any thread, and KPLoopThread drains it
// on a thread of its own. An action that throws is logged and the loop goes on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace sol {

class KPLoop {
public:
    using Action = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    // Appends under the list's lock, then wakes the loop.
    void AddAction(Action action);
    // Runs the action once `delay` has passed, after the actions already due.
    void AddDelayedAction(Clock::duration delay, Action action);
    // Waits until an action is due or `Wake` was called, then resets the wake-up.
    void prepare();
    // Wakes a waiting `prepare` without an action (the thread's exit).
    void Wake();
    // Takes the first due action and runs it outside the lock; false when none is due. An action
    // that throws logs "temp_error LoopThread Execute Failed : " and its message.
    bool Execute();
    // Actions due or waiting (tests and the exit).
    size_t PendingCount() const;
    // Drops the actions that wait for a later time (the exit does not wait for them).
    void DropDelayed();

private:
    bool MoveDueLocked(Clock::time_point now);

    mutable std::mutex mutex_;
    std::condition_variable event_;
    bool signalled_ = false;
    std::deque<Action> _messageQueues;
    std::multimap<Clock::time_point, Action> delayed_;
};

class KPHandler {
public:
    explicit KPHandler(std::shared_ptr<KPLoop> loop) : _loop(std::move(loop)) {}
    void Post(KPLoop::Action action) { _loop->AddAction(std::move(action)); }
    void PostDelayed(KPLoop::Clock::duration delay, KPLoop::Action action) {
        _loop->AddDelayedAction(delay, std::move(action));
    }
    KPLoop& loop() { return *_loop; }

private:
    std::shared_ptr<KPLoop> _loop;
};

class KPLoopThread {
public:
    KPLoopThread() = default;
    virtual ~KPLoopThread();
    KPLoopThread(const KPLoopThread&) = delete;
    KPLoopThread& operator=(const KPLoopThread&) = delete;

    // Makes the loop and its handler and starts the thread. Once.
    void Start();
    // Asks the thread to end once the actions already posted ran (waiting ones are dropped) and
    // waits for that up to `bound`. True when the thread ended; otherwise it is left running
    // detached, with everything it uses kept alive.
    bool Exit(std::chrono::milliseconds bound);
    bool IsRunning() const { return running_.load(); }
    std::thread::id ThreadId() const { return threadId_; }

protected:
    // Null before Start; posting is then up to the caller.
    std::shared_ptr<KPHandler> Handler() const;

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);

    mutable std::mutex handlerMutex_;  // shared_ is set by Start while other threads post
    std::shared_ptr<Shared> shared_;
    std::thread _thread;
    std::atomic<bool> running_{false};
    std::thread::id threadId_;
};

}  // namespace sol
