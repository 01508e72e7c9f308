#pragma once
// Time as the card core sees it: wall-clock UTC for stored day markers, a monotonic clock for
// durations. Tests replace either source.
#include <cstdint>
#include <functional>

namespace sol {

class CoreClock {
public:
    // 100-nanosecond ticks since 1601-01-01 UTC.
    static int64_t UtcNowFileTime();
    // Seconds on a clock that never goes back.
    static double MonotonicSeconds();

    static void SetUtcSource(std::function<int64_t()> source);
    static void SetMonotonicSource(std::function<double()> source);
    static void ResetForTests();

    static constexpr int64_t kTicksPerDay = 864000000000LL;
    // Same UTC calendar day of two file times.
    static bool IsSameUtcDay(int64_t fileTimeA, int64_t fileTimeB) {
        return fileTimeA >= 0 && fileTimeB >= 0 && fileTimeA / kTicksPerDay == fileTimeB / kTicksPerDay;
    }
};

}  // namespace sol
