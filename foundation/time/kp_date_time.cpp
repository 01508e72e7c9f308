/*
 * Converts between calendar parts and a single tick count. FromParts checks the parts and goes
 * through DaysFromCivil; the date getters go back through Civil, which works the date out anew at
 * each call, while the time getters need only division and remainder. The getters expect ticks
 * from 0 to MaxTicks.
 */
#include "foundation/time/kp_date_time.h"

namespace sol {
namespace {

// Days from 0001-01-01 for a proleptic Gregorian date.
int64_t DaysFromCivil(int year, int month, int day) {
    static constexpr int kCumulative[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    int64_t y = year - 1;
    // Leap days of the finished years are counted here, this year's own on the next line. For
    // 2024-03-01 the sum is 738,395 + 505 - 20 + 5 + 59 + 0, and the leap day makes it 738,945.
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kCumulative[month - 1] + (day - 1);
    if (month > 2 && KPDateTime::IsLeapYear(year)) ++days;
    return days;
}

}  // namespace

bool KPDateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int KPDateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for a bad month also keeps the table index in range.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool KPDateTime::IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

KPDateTime KPDateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                 int millisecond, DateTimeKind kind) {
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        // The result equals a valid 0001-01-01 and has kind Unspecified, whatever kind was passed.
        // A leap second, 60, ends here too.
        return MinValue();
    }
    int64_t ticks = DaysFromCivil(year, month, day) * TicksPerDay +
                    ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond +
                    millisecond * TicksPerMillisecond;
    return KPDateTime(ticks, kind);
}

void KPDateTime::Civil(int& year, int& month, int& day) const {
    int64_t n = ticks_ / TicksPerDay;
    // 400 years hold 146,097 days, 100 years 36,524, 4 years 1,461; each step leaves the days
    // within the next smaller cycle.
    int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    // The last day of a 400-year cycle would start a fifth century. For 2000-12-31 n is 146,096,
    // which divides to 4; held at 3, the year stays 2000. The clamp on y1 does the same for 31
    // December of leap years.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    int m = 1;
    while (n >= DaysInMonth(year, m)) {
        n -= DaysInMonth(year, m);
        ++m;
    }
    month = m;
    day = static_cast<int>(n) + 1;
}

int KPDateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}
int KPDateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}
int KPDateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}
int KPDateTime::Hour() const { return static_cast<int>((ticks_ / (TicksPerSecond * 3600)) % 24); }
int KPDateTime::Minute() const { return static_cast<int>((ticks_ / (TicksPerSecond * 60)) % 60); }
int KPDateTime::Second() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
int KPDateTime::Millisecond() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
int64_t KPDateTime::SubSecondTicks() const { return ticks_ % TicksPerSecond; }

int KPDateTime::DayOfYear() const {
    int y, m, d;
    Civil(y, m, d);
    return static_cast<int>(ticks_ / TicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}

// Day 0 gives 1, Monday, as the enum counts from Sunday; 1970-01-01, day 719,162, gives 4,
// Thursday.
KPDayOfWeek KPDateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<KPDayOfWeek>((ticks_ / TicksPerDay + 1) % 7);
}

}  // namespace sol
