/*
 * Supplies the current time from two replaceable sources and converts between Unix milliseconds,
 * file times and calendar parts. The wall and monotonic readings all pass through WallNow and
 * MonotonicNow, so a source set by a test reaches each derived value. Local readings are made by
 * adding the zone offset to the UTC count and then reading the sum as if it were UTC. The mutex
 * guards the two sources.
 */
#include "foundation/time/kp_clock.h"

#include <ctime>
#include <mutex>

#include <fmt/format.h>

namespace sol {
namespace {

using namespace std::chrono;

using FileTicks = duration<int64_t, std::ratio<1, 10'000'000>>;
constexpr sys_days kFileTimeEpoch{year{1601} / January / 1};

std::mutex g_mutex;
KPClock::WallSource g_wall;
KPClock::MonotonicSource g_monotonic;

// Floor keeps times before 1970 on the right day: -1 ms falls on 1969-12-31, where truncation
// would give 1970-01-01.
sys_days DayOfReading(int64_t ms) { return floor<days>(sys_time<milliseconds>{milliseconds{ms}}); }

}  // namespace

system_clock::time_point KPClock::WallNow() {
    {
        std::lock_guard lock(g_mutex);
        // The source runs while the lock is held, and the mutex is not recursive, so a source must
        // not call back into KPClock's readings or setters.
        if (g_wall) return g_wall();
    }
    return system_clock::now();
}

nanoseconds KPClock::MonotonicNow() {
    {
        std::lock_guard lock(g_mutex);
        if (g_monotonic) return g_monotonic();
    }
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch());
}

int64_t KPClock::UtcNowMs() { return floor<milliseconds>(WallNow().time_since_epoch()).count(); }

int64_t KPClock::LocalNowMs() {
    // One reading serves both the sum and the offset, so a zone change between two readings cannot
    // mix them.
    const int64_t utc = UtcNowMs();
    return utc + LocalUtcOffsetMs(utc);
}

int64_t KPClock::MonotonicMs() { return floor<milliseconds>(MonotonicNow()).count(); }

int64_t KPClock::UtcNowFileTime() { return TimePointToFileTime(WallNow()); }

void KPClock::SetWallSourceForTests(WallSource source) {
    std::lock_guard lock(g_mutex);
    g_wall = std::move(source);
}

void KPClock::SetMonotonicSourceForTests(MonotonicSource source) {
    std::lock_guard lock(g_mutex);
    g_monotonic = std::move(source);
}

void KPClock::ResetForTests() {
    std::lock_guard lock(g_mutex);
    g_wall = nullptr;
    g_monotonic = nullptr;
}

std::shared_ptr<ManualClock> ManualClock::Install(int64_t utcMs, int64_t monotonicMs) {
    auto clock = std::make_shared<ManualClock>(utcMs, monotonicMs);
    // Both lambdas hold the shared pointer, so the clock lives as long as it is installed, even if
    // the caller drops the returned one.
    KPClock::SetWallSourceForTests([clock] {
        return system_clock::time_point{
            duration_cast<system_clock::duration>(milliseconds{clock->UtcNowMs()})};
    });
    KPClock::SetMonotonicSourceForTests([clock] { return nanoseconds{milliseconds{clock->MonotonicMs()}}; });
    return clock;
}

int64_t ManualClock::LocalNowMs() const {
    const int64_t utc = UtcNowMs();
    return utc + LocalUtcOffsetMs(utc);
}

int64_t LocalUtcOffsetMs(int64_t utcMs) {
    const std::time_t seconds =
        static_cast<std::time_t>(floor<std::chrono::seconds>(milliseconds{utcMs}).count());
    std::tm local{};
    // An instant the C library cannot convert is treated as UTC. Otherwise tm_gmtoff is positive
    // east of Greenwich and includes daylight saving time.
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

CivilDay CivilDayOfMs(int64_t ms) {
    const year_month_day ymd{DayOfReading(ms)};
    return CivilDay{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int DayOfYear0(int64_t ms) {
    const sys_days day = DayOfReading(ms);
    return static_cast<int>((day - sys_days{year_month_day{day}.year() / January / 1}).count());
}

int WeekdayOf(int64_t ms) { return static_cast<int>(weekday{DayOfReading(ms)}.c_encoding()); }

std::string LocalDayKey(int64_t utcMs) {
    // Shifting first picks the local date: 72,000,000 ms is 20:00 UTC on 1 January 1970, and at
    // UTC+8 the sum 100,800,000 gives "19700102".
    const CivilDay d = CivilDayOfMs(utcMs + LocalUtcOffsetMs(utcMs));
    return fmt::format("{:04d}{:02d}{:02d}", d.year, d.month, d.day);
}

std::string UtcDateText(int64_t utcMs) {
    const CivilDay d = CivilDayOfMs(utcMs);
    return fmt::format("{:04d}-{:02d}-{:02d}", d.year, d.month, d.day);
}

int64_t UtcMsToFileTime(int64_t utcMs) {
    // Instant 0 gives 116,444,736,000,000,000, the ticks of the 134,774 days from 1601 to 1970.
    return duration_cast<FileTicks>(sys_time<milliseconds>{milliseconds{utcMs}} - kFileTimeEpoch).count();
}

int64_t FileTimeToUtcMs(int64_t fileTime) {
    // Ticks below a whole millisecond are dropped towards the earlier instant, so a round trip
    // through milliseconds can lose up to 9,999 ticks.
    return floor<milliseconds>(kFileTimeEpoch + FileTicks{fileTime}).time_since_epoch().count();
}

// Ticks first: nanoseconds since 1601 do not fit in 64 bits.
int64_t TimePointToFileTime(system_clock::time_point tp) {
    return (floor<FileTicks>(tp) - kFileTimeEpoch).count();
}

system_clock::time_point FileTimeToTimePoint(int64_t fileTime) {
    return time_point_cast<system_clock::duration>(kFileTimeEpoch + FileTicks{fileTime});
}

}  // namespace sol
