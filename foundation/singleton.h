#pragma once
// Singleton<T>: one lazily made instance of T for the whole run, owned by engine::ProcessState (so
// one ProcessState::ResetAll drops it with every other process-wide state). Creation is
// thread-safe; reading Instance() from inside T's own constructor (on the constructing thread)
// finds no instance instead of starting a second construction: use InstanceOrNull() where that
// can happen.
#include "engine/core/process_state.h"

namespace sol {

template <class T>
class Singleton {
public:
    static T& Instance() { return engine::ProcessState::Get<T>(); }

    // The instance, creating it on first use; nullptr while it is being constructed on this thread.
    static T* InstanceOrNull() { return engine::ProcessState::GetOrNull<T>(); }

    // Drops this instance alone so the next Instance() makes a fresh one (a restart of one manager
    // in a test; main thread).
    static void ResetForTests() { engine::ProcessState::Reset<T>(); }

protected:
    Singleton() = default;
};

}  // namespace sol
