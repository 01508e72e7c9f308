#pragma once
// Conversions between clock readings and millisecond counts since 1970, week numbers and day
// changes. Two millisecond counts exist side by side and have distinct types so they cannot be
// mixed: LocalMs (the local clock reading taken as if it were UTC; most stored timestamps) and
// EpochMs (the true UTC instant). Both expose the raw count as `value` for storage.
#include <compare>
#include <cstdint>

#include "foundation/time/kp_date_time.h"

namespace sol {

template <class Tag>
struct KPMillis {
    int64_t value = 0;

    constexpr KPMillis() = default;
    constexpr explicit KPMillis(int64_t ms) : value(ms) {}

    constexpr KPMillis operator+(int64_t ms) const { return KPMillis(value + ms); }
    constexpr KPMillis operator-(int64_t ms) const { return KPMillis(value - ms); }
    constexpr int64_t operator-(KPMillis other) const { return value - other.value; }
    friend constexpr auto operator<=>(KPMillis, KPMillis) = default;
};

struct LocalClockTag {};
struct EpochClockTag {};
using LocalMs = KPMillis<LocalClockTag>;
using EpochMs = KPMillis<EpochClockTag>;

class KPFTimeUtils {
public:
    static constexpr int64_t OneDay = 86'400'000;

    // The local time now (kind Local).
    static KPDateTime GetCurrentDateTime();
    // The UTC time now (kind Utc).
    static KPDateTime GetUtcNowDateTime();

    // Milliseconds from 1970-01-01 00:00:00 to dt, both as plain readings (dt's kind ignored),
    // rounded to the nearest millisecond, halves to even.
    static int64_t ConvertDataTimeToLong(const KPDateTime& dt);

    static LocalMs GetCurrentTimestamp();
    static EpochMs GetUtcNowTimeStamp();
    // The system clock in true epoch milliseconds (the phone asks its runtime; same clock here).
    static EpochMs GetCurrentTimestampByNative();

    // 1970-01-01 (kind Utc) plus ms, no zone conversion.
    static KPDateTime ConvertLongToDateTime(int64_t ms);
    static KPDateTime ConvertLongToDateTime(LocalMs ms) { return ConvertLongToDateTime(ms.value); }
    // The instant ms converted to the local zone (kind Local).
    static KPDateTime ConvertUtcLongToDateTime(EpochMs ms);

    // Week number under the en-US calendar: weeks start on Sunday, week 1 holds 1 January.
    static int GetWeekOfYear(const KPDateTime& date);
    // Midnights of the readings passed from o1 to o2 (negative when o2 is earlier).
    static int DayInterval(const KPDateTime& o1, const KPDateTime& o2);

    // Zone helpers: a UTC reading as a local reading, and the zone's UTC offset in seconds at a
    // UTC instant.
    static KPDateTime UtcToLocal(const KPDateTime& utc);
    static int64_t UtcOffsetSecondsAt(const KPDateTime& utc);
};

}  // namespace sol
