#pragma once
// A clock reading: a calendar date and a time of day in 100 ns ticks counted from
// 0001-01-01 00:00:00, plus whether the reading is local, UTC or unspecified. The kind is a label
// only; arithmetic and comparisons look at the reading itself.
#include <compare>
#include <cstdint>

namespace sol {

enum class DateTimeKind { Unspecified, Utc, Local };

enum class KPDayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class KPDateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    constexpr KPDateTime() = default;
    constexpr explicit KPDateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks), kind_(kind) {}

    // Out-of-range parts give MinValue(); callers that need to know use IsValidDate first.
    static KPDateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static bool IsValidDate(int year, int month, int day);
    static int DaysInMonth(int year, int month);
    static bool IsLeapYear(int year);
    static constexpr KPDateTime MinValue() { return KPDateTime(0); }

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // Ticks past the last whole second (0 to 9999999).
    int64_t SubSecondTicks() const;
    int DayOfYear() const;
    KPDayOfWeek DayOfWeek() const;

    KPDateTime AddTicks(int64_t ticks) const { return KPDateTime(ticks_ + ticks, kind_); }
    KPDateTime AddMilliseconds(int64_t ms) const { return AddTicks(ms * TicksPerMillisecond); }
    KPDateTime AddDays(int64_t days) const { return AddTicks(days * TicksPerDay); }
    KPDateTime WithKind(DateTimeKind kind) const { return KPDateTime(ticks_, kind); }

    friend constexpr bool operator==(const KPDateTime& a, const KPDateTime& b) {
        return a.ticks_ == b.ticks_;
    }
    friend constexpr auto operator<=>(const KPDateTime& a, const KPDateTime& b) {
        return a.ticks_ <=> b.ticks_;
    }

private:
    void Civil(int& year, int& month, int& day) const;

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace sol
