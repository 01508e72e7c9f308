#pragma once
// Time as the player data reads it. Durations come from the monotonic reading, stored moments from
// the wall clock; tests install a ManualSessionClock to cross midnight or step past a timer.
#include <cstdint>
#include <memory>
#include <string>

namespace sol {

class SessionClock {
public:
    virtual ~SessionClock() = default;
    // Milliseconds of a steady clock with an arbitrary origin; never goes back.
    virtual int64_t MonotonicMs() const = 0;
    // True milliseconds since 1970-01-01 UTC.
    virtual int64_t UtcNowMs() const = 0;

    // Local wall-clock milliseconds: the local reading taken as if it were UTC.
    int64_t LocalNowMs() const;

    // The process-wide clock (a real one unless a test installed another).
    static SessionClock& Current();
    // Installs `clock` (nullptr restores the real clock).
    static void Install(std::shared_ptr<SessionClock> clock);
};

class RealSessionClock final : public SessionClock {
public:
    int64_t MonotonicMs() const override;
    int64_t UtcNowMs() const override;
};

class ManualSessionClock final : public SessionClock {
public:
    explicit ManualSessionClock(int64_t utcMs = 0, int64_t monotonicMs = 0)
        : utcMs_(utcMs), monotonicMs_(monotonicMs) {}
    int64_t MonotonicMs() const override { return monotonicMs_; }
    int64_t UtcNowMs() const override { return utcMs_; }
    // Both readings move forward together.
    void Advance(int64_t ms) {
        utcMs_ += ms;
        monotonicMs_ += ms;
    }
    // Moves the wall clock only, as a user changing the device time would.
    void SetUtc(int64_t utcMs) { utcMs_ = utcMs; }

private:
    int64_t utcMs_;
    int64_t monotonicMs_;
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

}  // namespace sol
