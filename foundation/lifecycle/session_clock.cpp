/*
 * Supplies the current time through a replaceable clock and converts milliseconds to calendar
 * days, day keys and file times. Readers fetch the clock through an atomic pointer without
 * locking, while Install swaps it under a mutex. The calendar functions work on whole days since
 * 1970 and round down, so times before 1970 fall on the right day.
 */
#include "foundation/lifecycle/session_clock.h"

#include "engine/core/process_state.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

#include <fmt/format.h>

namespace sol {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Milliseconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kFileTimeEpochOffsetMs = 11'644'473'600'000;

std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<SessionClock>& InstalledClock() {
    static std::shared_ptr<SessionClock> clock = std::make_shared<RealSessionClock>();
    // Kept: threads read the clock until the process ends; a reset puts the real clock back.
    static const engine::ProcessState::Kept kept("sol::SessionClock", [] { SessionClock::Install(nullptr); });
    return clock;
}

std::atomic<SessionClock*>& CurrentPtr() {
    static std::atomic<SessionClock*> ptr{InstalledClock().get()};
    return ptr;
}

// C++ division rounds toward zero; this rounds down. For -1 ms, plain division by a day gives 0,
// while this gives -1, the last day of 1969.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 to civil date (proleptic Gregorian).
CivilDay CivilFromDays(int64_t z) {
    // Moves day 0 to 1 March of year 0, which puts the leap day at the end of the counted year.
    // For z = 0 this leads to era 4, yoe 369, doy 306 and mp 10, hence 1 January 1970.
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 10 and 11 are January and February, which belong to the next civil
    // year; the line below adds it.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return CivilDay{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// The inverse of CivilFromDays, with the same year starting in March.
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

int64_t SessionClock::LocalNowMs() const {
    const int64_t utc = UtcNowMs();
    // The result is local clock time counted as if it were UTC, so the offset must not be added to
    // it again.
    return utc + LocalUtcOffsetMs(utc);
}

SessionClock& SessionClock::Current() { return *CurrentPtr().load(std::memory_order_acquire); }

void SessionClock::Install(std::shared_ptr<SessionClock> clock) {
    std::lock_guard lock(ClockMutex());
    // The former clock is kept alive: a thread may still hold a reference to it.
    static std::vector<std::shared_ptr<SessionClock>> retired;
    retired.push_back(InstalledClock());
    InstalledClock() = clock ? std::move(clock) : std::make_shared<RealSessionClock>();
    // The release store pairs with the acquire load in Current, so a reader that gets the new
    // pointer sees a fully built clock.
    CurrentPtr().store(InstalledClock().get(), std::memory_order_release);
}

int64_t RealSessionClock::MonotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealSessionClock::UtcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t LocalUtcOffsetMs(int64_t utcMs) {
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    std::tm local{};
    // If the conversion fails, the offset is 0 and local time equals UTC.
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

CivilDay CivilDayOfMs(int64_t ms) { return CivilFromDays(FloorDiv(ms, kMsPerDay)); }

// Zero-based: 1 January gives 0.
int DayOfYear0(int64_t ms) {
    const CivilDay day = CivilDayOfMs(ms);
    return static_cast<int>(FloorDiv(ms, kMsPerDay) - DaysFromCivil(day.year, 1, 1));
}

int WeekdayOf(int64_t ms) {
    // 1970-01-01 was a Thursday.
    const int64_t days = FloorDiv(ms, kMsPerDay);
    // Sunday is 0. Adding 7 offsets the negative remainder of days before 1970: day 0 gives 4, and
    // day -1 gives 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::string LocalDayKey(int64_t utcMs) {
    const CivilDay d = CivilDayOfMs(utcMs + LocalUtcOffsetMs(utcMs));
    return fmt::format("{:04d}{:02d}{:02d}", d.year, d.month, d.day);
}

std::string UtcDateText(int64_t utcMs) {
    const CivilDay d = CivilDayOfMs(utcMs);
    return fmt::format("{:04d}-{:02d}-{:02d}", d.year, d.month, d.day);
}

// File times count 100 ns steps, 10,000 to a millisecond; 0 ms becomes 116444736000000000.
int64_t UtcMsToFileTime(int64_t utcMs) { return (utcMs + kFileTimeEpochOffsetMs) * 10'000; }

// Fractions of a millisecond are rounded down.
int64_t FileTimeToUtcMs(int64_t fileTime) { return FloorDiv(fileTime, 10'000) - kFileTimeEpochOffsetMs; }

}  // namespace sol
