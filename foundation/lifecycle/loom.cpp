/*
 * Collects callables from any thread in one locked queue and runs them in batches when Update is
 * called. Update itself does not check which thread it is on, so calling it from the main thread
 * is up to the caller.
 */
#include "foundation/lifecycle/loom.h"

#include <atomic>
#include <exception>

#include "engine/core/process_state.h"
#include "foundation/log/kp_log.h"

namespace sol {

namespace {

// The mutex guards the other three fields, including the thread id that IsMainThread compares.
struct LoomState {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::thread::id mainThread;
    bool initialized = false;
};

LoomState& State() {
    // Kept: other threads queue work until the process ends.
    static LoomState state;
    static const engine::ProcessState::Kept kept("sol::Loom", [] { Loom::ResetForTests(); });
    return state;
}

}  // namespace

void Loom::Initialize() {
    LoomState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.initialized) return;
    s.initialized = true;
    s.mainThread = std::this_thread::get_id();
}

bool Loom::IsInitialized() {
    LoomState& s = State();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

bool Loom::IsMainThread() {
    LoomState& s = State();
    std::lock_guard lock(s.mutex);
    return !s.initialized || s.mainThread == std::this_thread::get_id();
}

void Loom::QueueOnMainThread(std::function<void()> action) {
    // Calling an empty std::function throws, so it is dropped here rather than in Update.
    if (!action) return;
    LoomState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.push_back(std::move(action));
}

void Loom::Update() {
    std::vector<std::function<void()>> batch;
    {
        LoomState& s = State();
        std::lock_guard lock(s.mutex);
        // The swap empties the queue in one short step, so other threads can keep queueing while
        // the batch runs.
        batch.swap(s.queue);
    }
    for (auto& action : batch) {
        // Each action has its own try block, so one that throws is logged and the rest of the
        // batch still runs.
        try {
            action();
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("Loom action failed: ") + e.what());
        } catch (...) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, "Loom action failed: unknown exception");
        }
    }
}

size_t Loom::PendingCount() {
    LoomState& s = State();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

void Loom::ResetForTests() {
    LoomState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.initialized = false;
    s.mainThread = {};
}

}  // namespace sol
