#pragma once
// The game's one clock: the wall clock (UTC instant) for stored moments and day markers, and a
// monotonic clock for durations. Tests replace either with a fake, or install a ManualClock for
// both; passing an empty function restores the real one. Frame time is engine/time's business.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sol {

class KPClock {
public:
    using WallSource = std::function<std::chrono::system_clock::time_point()>;
    using MonotonicSource = std::function<std::chrono::nanoseconds()>;

    static std::chrono::system_clock::time_point WallNow();
    // Nanoseconds since an arbitrary fixed start; never goes backwards.
    static std::chrono::nanoseconds MonotonicNow();

    // True milliseconds since 1970-01-01 UTC.
    static int64_t UtcNowMs();
    // Local wall-clock milliseconds: the local reading taken as if it were UTC.
    static int64_t LocalNowMs();
    // Milliseconds of the monotonic clock.
    static int64_t MonotonicMs();
    // 100-nanosecond ticks since 1601-01-01 UTC.
    static int64_t UtcNowFileTime();

    static constexpr int64_t kTicksPerDay = 864000000000LL;
    // Same UTC calendar day of two file times.
    static bool IsSameUtcDay(int64_t fileTimeA, int64_t fileTimeB) {
        return fileTimeA >= 0 && fileTimeB >= 0 && fileTimeA / kTicksPerDay == fileTimeB / kTicksPerDay;
    }

    static void SetWallSourceForTests(WallSource source);
    static void SetMonotonicSourceForTests(MonotonicSource source);
    // Both sources back to the real clocks.
    static void ResetForTests();
};

// A clock a test moves by hand. Install() makes it both sources of KPClock until ResetForTests.
class ManualClock {
public:
    explicit ManualClock(int64_t utcMs = 0, int64_t monotonicMs = 0)
        : utcMs_(utcMs), monotonicMs_(monotonicMs) {}
    static std::shared_ptr<ManualClock> Install(int64_t utcMs = 0, int64_t monotonicMs = 0);

    int64_t UtcNowMs() const { return utcMs_; }
    int64_t MonotonicMs() const { return monotonicMs_; }
    int64_t LocalNowMs() const;
    // Both readings move forward together.
    void Advance(int64_t ms) {
        utcMs_ += ms;
        monotonicMs_ += ms;
    }
    // Moves the wall clock only, as a user changing the device time would.
    void SetUtc(int64_t utcMs) { utcMs_ = utcMs; }

private:
    std::atomic<int64_t> utcMs_;
    std::atomic<int64_t> monotonicMs_;
};

// Offset of the local time zone from UTC at the given instant, in milliseconds.
int64_t LocalUtcOffsetMs(int64_t utcMs);

// Calendar parts of a millisecond count read as a plain clock reading (no zone applied).
struct CivilDay {
    int year = 1970;
    int month = 1;
    int day = 1;
    friend bool operator==(const CivilDay&, const CivilDay&) = default;
};
CivilDay CivilDayOfMs(int64_t ms);
// Day of year counted from 0 and weekday (0 = Sunday) of the reading.
int DayOfYear0(int64_t ms);
int WeekdayOf(int64_t ms);

// "yyyyMMdd" of the local date at the given UTC instant.
std::string LocalDayKey(int64_t utcMs);
// "yyyy-MM-dd" of the UTC date of the instant.
std::string UtcDateText(int64_t utcMs);

// UTC file time: 100 ns ticks since 1601-01-01 UTC.
int64_t UtcMsToFileTime(int64_t utcMs);
int64_t FileTimeToUtcMs(int64_t fileTime);
int64_t TimePointToFileTime(std::chrono::system_clock::time_point tp);
std::chrono::system_clock::time_point FileTimeToTimePoint(int64_t fileTime);

}  // namespace sol
