#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/lifetime.h"

namespace engine {

using TimerId = uint64_t;  // 0 is never a live timer

enum class TimeKind { Scaled, Unscaled };

// One-shot and repeating timers, per owner, ticked once a frame (from TickSchedulers).
// A callback fires in the first frame whose time has reached its due time.
class Timers {
public:
    static TimerId After(OwnerId owner, double seconds, std::function<void()> callback,
                         TimeKind kind = TimeKind::Scaled);
    // First call after `interval` (or `firstDelay` when given, >= 0), then every `interval`.
    // A frame that spans several intervals fires once; the timer then keeps its rhythm from now.
    static TimerId Every(OwnerId owner, double interval, std::function<void()> callback,
                         TimeKind kind = TimeKind::Scaled, double firstDelay = -1.0);
    static void Cancel(TimerId id);
    static void CancelAll(OwnerId owner);
    static void CancelEverything();
    static bool IsActive(TimerId id);
    static int Count();

    static void Tick();
    static void ResetForTests();
};

}  // namespace engine
