#pragma once
// The two clock sources of the foundation: the wall clock (UTC instant) and a monotonic clock for
// durations. Tests replace either with a fake; passing an empty function restores the real one.
#include <chrono>
#include <cstdint>
#include <functional>

namespace sol {

class KPClock {
public:
    using WallSource = std::function<std::chrono::system_clock::time_point()>;
    using MonotonicSource = std::function<std::chrono::nanoseconds()>;

    static std::chrono::system_clock::time_point WallNow();
    // Nanoseconds since an arbitrary fixed start; never goes backwards.
    static std::chrono::nanoseconds MonotonicNow();

    static void SetWallSourceForTests(WallSource source);
    static void SetMonotonicSourceForTests(MonotonicSource source);
};

}  // namespace sol
