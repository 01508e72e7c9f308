#pragma once
// Main-thread dispatcher: any thread queues work, the frame loop runs it on the main thread.
// The app calls Initialize() once from the main thread and Update() once a frame.
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sol {

class Loom {
public:
    // Remembers the calling thread as the main thread (first call wins).
    static void Initialize();
    static bool IsInitialized();
    // True on the thread that called Initialize (and on any thread before it was called).
    static bool IsMainThread();

    static void QueueOnMainThread(std::function<void()> action);
    template <class Param>
    static void QueueOnMainThread(std::function<void(Param)> action, Param param) {
        if (!action) return;
        QueueOnMainThread([a = std::move(action), p = std::move(param)]() mutable { a(p); });
    }

    // Runs what was queued before this call, in queue order, outside the lock. Work queued by
    // that work waits for the next frame.
    static void Update();
    static size_t PendingCount();

    // Drops queued work and forgets the main thread (tests only).
    static void ResetForTests();
};

}  // namespace sol
