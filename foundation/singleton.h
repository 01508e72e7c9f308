#pragma once
// Singleton<T>: one lazily made instance of T for the whole run. Creation is thread-safe; reading
// Instance() from inside T's own constructor (on the constructing thread) finds no instance
// instead of starting a second construction: use InstanceOrNull() where that can happen.
#include <cassert>
#include <memory>
#include <mutex>
#include <atomic>

namespace sol {

template <class T>
class Singleton {
public:
    static T& Instance() {
        T* instance = InstanceOrNull();
        assert(instance != nullptr && "Singleton read from inside its own constructor");
        return *instance;
    }

    // The instance, creating it on first use; nullptr while it is being constructed on this thread.
    static T* InstanceOrNull() {
        State& s = GetState();
        if (T* ready = s.ready.load(std::memory_order_acquire)) return ready;
        thread_local bool constructingHere = false;
        if (constructingHere) return nullptr;
        std::lock_guard lock(s.mutex);
        if (!s.instance) {
            constructingHere = true;
            std::unique_ptr<T> made;
            try {
                made.reset(new T());
            } catch (...) {
                constructingHere = false;
                throw;
            }
            constructingHere = false;
            s.instance = std::move(made);
            s.ready.store(s.instance.get(), std::memory_order_release);
        }
        return s.instance.get();
    }

    // Drops the instance so the next Instance() makes a fresh one (tests only; main thread).
    static void ResetForTests() {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        s.ready.store(nullptr, std::memory_order_release);
        s.instance.reset();
    }

protected:
    Singleton() = default;

private:
    struct State {
        std::mutex mutex;
        std::unique_ptr<T> instance;
        std::atomic<T*> ready{nullptr};
    };
    static State& GetState() {
        static State state;
        return state;
    }
};

}  // namespace sol
