/*
 * Runs posted actions one at a time on a background thread. Posting queues an action and signals
 * event_; Run alternates between prepare, which sleeps until there is work or a wake-up, and
 * Execute, which it repeats until nothing is due. The thread and its owner share a Shared block,
 * through which Exit requests the end and learns that it has come.
 */
#include "foundation/record/kp_loop.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace sol {

void KPLoop::AddAction(Action action) {
    {
        std::lock_guard lock(mutex_);
        _messageQueues.push_back(std::move(action));
        signalled_ = true;
    }
    event_.notify_one();
}

void KPLoop::AddDelayedAction(Clock::duration delay, Action action) {
    {
        std::lock_guard lock(mutex_);
        delayed_.emplace(Clock::now() + delay, std::move(action));
        signalled_ = true;  // the wait recomputes its deadline
    }
    event_.notify_one();
}

void KPLoop::Wake() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    event_.notify_one();
}

// The caller must hold mutex_. Due actions join the queue in time order, behind those already
// there.
bool KPLoop::MoveDueLocked(Clock::time_point now) {
    bool moved = false;
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
        _messageQueues.push_back(std::move(delayed_.begin()->second));
        delayed_.erase(delayed_.begin());
        moved = true;
    }
    return moved;
}

void KPLoop::prepare() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // signalled_ remembers a wake-up that came before the wait began, so it is not lost. The
        // loop also absorbs spurious wake-ups.
        if (signalled_ || !_messageQueues.empty() || MoveDueLocked(Clock::now())) break;
        if (delayed_.empty()) event_.wait(lock);
        else event_.wait_until(lock, delayed_.begin()->first);
    }
    signalled_ = false;
}

bool KPLoop::Execute() {
    Action action;
    {
        std::lock_guard lock(mutex_);
        MoveDueLocked(Clock::now());
        if (_messageQueues.empty()) return false;
        // Taken off the queue before it runs without the lock, so an action may itself post to
        // this loop.
        action = std::move(_messageQueues.front());
        _messageQueues.pop_front();
    }
    try {
        if (action) action();
    } catch (const std::exception& e) {
        engine::LogError(std::string("temp_error LoopThread Execute Failed : ") + e.what());
    } catch (...) {
        engine::LogError("temp_error LoopThread Execute Failed : unknown exception");
    }
    return true;
}

size_t KPLoop::PendingCount() const {
    std::lock_guard lock(mutex_);
    return _messageQueues.size() + delayed_.size();
}

void KPLoop::DropDelayed() {
    std::lock_guard lock(mutex_);
    delayed_.clear();
}

// Held by shared_ptr from both sides, so a detached thread can outlive the KPLoopThread.
struct KPLoopThread::Shared {
    std::shared_ptr<KPLoop> loop = std::make_shared<KPLoop>();
    std::shared_ptr<KPHandler> handler = std::make_shared<KPHandler>(loop);
    std::atomic<bool> needExit{false};
    std::mutex doneMutex;
    std::condition_variable doneEvent;
    bool done = false;
};

KPLoopThread::~KPLoopThread() { Exit(std::chrono::seconds(2)); }

void KPLoopThread::Start() {
    if (_thread.joinable() || running_.load()) return;
    auto shared = std::make_shared<Shared>();
    {
        std::lock_guard lock(handlerMutex_);
        shared_ = shared;
    }
    running_ = true;
    // Captures `shared` and not `this`, which the thread may outlive.
    _thread = std::thread([shared] { Run(shared); });
    threadId_ = _thread.get_id();
}

std::shared_ptr<KPHandler> KPLoopThread::Handler() const {
    std::lock_guard lock(handlerMutex_);
    return shared_ && !shared_->needExit.load() ? shared_->handler : nullptr;
}

void KPLoopThread::Run(const std::shared_ptr<Shared>& shared) {
    KPLoop& loop = *shared->loop;
    for (;;) {
        if (shared->needExit.load() && loop.PendingCount() == 0) break;
        loop.prepare();
        for (;;) {
            try {
                if (!loop.Execute()) break;
            } catch (const std::exception& e) {
                engine::LogError(std::string("temp_error Looper里产生了未捕获异常，但我们仍需继续Loop : ") +
                                 e.what());
            }
        }
        // PendingCount includes delayed actions, so without this the thread would stay until the
        // last of them came due.
        if (shared->needExit.load()) loop.DropDelayed();
    }
    std::lock_guard lock(shared->doneMutex);
    shared->done = true;
    shared->doneEvent.notify_all();
}

bool KPLoopThread::Exit(std::chrono::milliseconds bound) {
    std::shared_ptr<Shared> shared;
    {
        std::lock_guard lock(handlerMutex_);
        shared = shared_;
    }
    if (!shared || !_thread.joinable()) return true;
    // Set before Wake; the other way round, the thread could wake, see no request and sleep again.
    shared->needExit = true;
    shared->loop->Wake();
    bool ended;
    {
        std::unique_lock lock(shared->doneMutex);
        // The predicate also covers a thread that finished before this wait started.
        ended = shared->doneEvent.wait_for(lock, bound, [&] { return shared->done; });
    }
    if (ended) _thread.join();
    else _thread.detach();
    running_ = false;
    return ended;
}

}  // namespace sol
