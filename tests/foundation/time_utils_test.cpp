/*
 * Checks the date type, the millisecond and calendar helpers built on it, and the named stop
 * watches, against fixed expected values. The pure conversions run straight from tables of cases.
 * Tests that depend on the zone or on the current time first install a scoped time zone or a fake
 * wall clock, so the machine's own settings do not matter. The stop watch tests replace the
 * monotonic clock with a counter they advance by hand, which gives exact readings without
 * sleeping.
 */
#include <gtest/gtest.h>

#include "foundation/time/kp_stop_watch_util.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation_fixture.h"

using sol::KPDateTime;
using sol::KPFTimeUtils;

namespace {

KPDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return KPDateTime::FromParts(y, mo, d, h, mi, s, ms);
}

TEST(KPDateTimeTest, CalendarPartsRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        int dayOfYear;
        sol::KPDayOfWeek dow;
    };
    // The rows sit at the edges of the calendar: the first and last supported day, and both
    // century rules. 29 February 2000 is day 31 + 29 = 60, while 1 March 2100 is also day 60 (31 +
    // 28 + 1) because 2100 is no leap year.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, sol::KPDayOfWeek::Monday},
        {1970, 1, 1, 0, 0, 0, 0, 1, sol::KPDayOfWeek::Thursday},
        {2000, 2, 29, 23, 59, 59, 999, 60, sol::KPDayOfWeek::Tuesday},
        {2022, 1, 1, 12, 0, 0, 0, 1, sol::KPDayOfWeek::Saturday},
        {2024, 12, 31, 1, 2, 3, 4, 366, sol::KPDayOfWeek::Tuesday},
        {2100, 3, 1, 0, 0, 0, 0, 60, sol::KPDayOfWeek::Monday},
        {9999, 12, 31, 23, 59, 59, 999, 365, sol::KPDayOfWeek::Friday},
    };
    for (const auto& c : cases) {
        KPDateTime dt = At(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
        EXPECT_EQ(dt.Year(), c.y);
        EXPECT_EQ(dt.Month(), c.mo);
        EXPECT_EQ(dt.Day(), c.d);
        EXPECT_EQ(dt.Hour(), c.h);
        EXPECT_EQ(dt.Minute(), c.mi);
        EXPECT_EQ(dt.Second(), c.s);
        EXPECT_EQ(dt.Millisecond(), c.ms);
        EXPECT_EQ(dt.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(dt.DayOfWeek(), c.dow);
    }
    // A day that does not exist gives MinValue; it does not roll over to 1 March.
    EXPECT_EQ(At(2023, 2, 29), KPDateTime::MinValue());
}

TEST(KPFTimeUtilsTest, MillisecondConversionsRoundTrip) {
    EXPECT_EQ(KPFTimeUtils::ConvertDataTimeToLong(At(1970, 1, 1)), 0);
    // 2 January 2022 is 18994 days after 1970, and 18994 * 86,400,000 = 1,641,081,600,000; the
    // last 1 is the millisecond.
    EXPECT_EQ(KPFTimeUtils::ConvertDataTimeToLong(At(2022, 1, 2, 0, 0, 0, 1)), 1641081600001);
    // The largest value is the last millisecond of the year 9999, the end of the range a date can
    // hold.
    for (int64_t x : {int64_t{0}, int64_t{1}, int64_t{999}, int64_t{86'399'999}, int64_t{1'641'081'600'001},
                      int64_t{253'402'300'799'999}}) {
        EXPECT_EQ(KPFTimeUtils::ConvertDataTimeToLong(KPFTimeUtils::ConvertLongToDateTime(x)), x) << x;
    }
    EXPECT_EQ(KPFTimeUtils::ConvertLongToDateTime(0).Kind(), sol::DateTimeKind::Utc);
    // Sub-millisecond ticks round to the nearest millisecond, halves to the even neighbour.
    KPDateTime base = At(1970, 1, 1);
    struct Case {
        int64_t ticks;
        int64_t ms;
    };
    // A millisecond has 10,000 ticks, so 5000 is 0.5 and goes to 0, 15000 is 1.5 and goes to 2,
    // and 25000 is 2.5 and goes to 2 as well. Negative counts mirror this: -15000 is -1.5 and
    // gives -2.
    for (auto c : {Case{4999, 0}, Case{5000, 0}, Case{5001, 1}, Case{15000, 2}, Case{25000, 2},
                   Case{-5000, 0}, Case{-15000, -2}}) {
        EXPECT_EQ(KPFTimeUtils::ConvertDataTimeToLong(base.AddTicks(c.ticks)), c.ms) << c.ticks;
    }
}

TEST(KPFTimeUtilsTest, DayIntervalCountsMidnights) {
    struct Case {
        KPDateTime a, b;
        int days;
    };
    // The time of day is ignored: two minutes across midnight count as 1, almost a whole day
    // within one date as 0, and the sign follows the order of the arguments. From 31 December 2023
    // to 1 March 2024 is 1 + 31 + 29 = 61 days.
    const Case cases[] = {
        {At(2024, 3, 9, 23, 59), At(2024, 3, 10, 0, 1), 1},
        {At(2024, 3, 10, 0, 1), At(2024, 3, 10, 23, 59), 0},
        {At(2024, 3, 10, 0, 1), At(2024, 3, 9, 23, 59), -1},
        {At(2023, 12, 31, 12), At(2024, 3, 1, 12), 61},
        {At(2024, 3, 10), At(2024, 3, 10), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KPFTimeUtils::DayInterval(c.a, c.b), c.days);
}

TEST(KPFTimeUtilsTest, WeekOfYearUsesSundayWeeksFromFirstJanuary) {
    struct Case {
        KPDateTime date;
        int week;
    };
    // Week 1 starts on 1 January whatever its weekday, and the next Sunday opens week 2. For 31
    // December 2022, 364 days have passed and the year began on weekday 6 (Sunday is 0), so (364 +
    // 6) / 7 + 1 = 53 in whole numbers.
    const Case cases[] = {
        {At(2022, 1, 1), 1},  // Saturday: week 1 is that single day
        {At(2022, 1, 2), 2},  // Sunday starts week 2
        {At(2022, 1, 8), 2},
        {At(2022, 1, 9), 3},
        {At(2023, 1, 1), 1},  // a Sunday: week 1 runs to Saturday 7 January
        {At(2023, 1, 7), 1},
        {At(2023, 1, 8), 2},
        {At(2022, 12, 31), 53},
        {At(2017, 12, 31), 53},  // 2017 began on a Sunday; its 31 December is a Sunday again
    };
    for (const auto& c : cases) EXPECT_EQ(KPFTimeUtils::GetWeekOfYear(c.date), c.week) << c.date.Day();
}

TEST(KPFTimeUtilsTest, TwoClocksUnderZoneEightHoursEast) {
    // In a POSIX zone string the sign is reversed, so "-8" is eight hours ahead of UTC.
    soltest::ScopedTimeZone tz("XST-8");
    soltest::FakeWallClock clock(At(2024, 5, 1, 20, 30));  // UTC instant; local 2 May 04:30
    sol::EpochMs epoch = KPFTimeUtils::GetUtcNowTimeStamp();
    sol::LocalMs local = KPFTimeUtils::GetCurrentTimestamp();
    // LocalMs counts the local reading as if it were UTC, so at the same instant it is ahead of
    // EpochMs by the zone offset. The two are separate types, and taking one for the other would
    // shift a time by eight hours here.
    EXPECT_EQ(local.value - epoch.value, 8 * 3600 * 1000LL);
    EXPECT_EQ(KPFTimeUtils::GetCurrentTimestampByNative(), epoch);
    KPDateTime now = KPFTimeUtils::GetCurrentDateTime();
    EXPECT_EQ(now.Day(), 2);
    EXPECT_EQ(now.Hour(), 4);
    EXPECT_EQ(now.Kind(), sol::DateTimeKind::Local);
    KPDateTime fromUtc = KPFTimeUtils::ConvertUtcLongToDateTime(epoch);
    EXPECT_EQ(fromUtc, now);
    // The local count read back without conversion is the local reading.
    EXPECT_EQ(KPFTimeUtils::ConvertLongToDateTime(local), now);
    EXPECT_EQ(KPFTimeUtils::UtcOffsetSecondsAt(KPFTimeUtils::GetUtcNowDateTime()), 8 * 3600);
}

TEST(KPFTimeUtilsTest, ZoneWithDaylightSavingFollowsTheInstant) {
    // Five hours behind UTC in winter and four in summer, which runs from the second Sunday of
    // March to the first Sunday of November. The offset must be that of the instant passed in, not
    // of the moment the test runs.
    soltest::ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(KPFTimeUtils::UtcOffsetSecondsAt(At(2024, 1, 15, 12)), -5 * 3600);
    EXPECT_EQ(KPFTimeUtils::UtcOffsetSecondsAt(At(2024, 7, 15, 12)), -4 * 3600);
    // 03:00 UTC on 15 July less four hours is 23:00 on the 14th; the winter offset would give
    // 22:00.
    KPDateTime local = KPFTimeUtils::ConvertUtcLongToDateTime(
        sol::EpochMs(KPFTimeUtils::ConvertDataTimeToLong(At(2024, 7, 15, 3))));
    EXPECT_EQ(local.Day(), 14);
    EXPECT_EQ(local.Hour(), 23);
}

class StopWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        sol::KPStopWatchUtil::ResetForTests();
        // The source captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed, or the clock would read a dead object.
        sol::KPClock::SetMonotonicSourceForTests([this] { return now_; });
    }
    void TearDown() override {
        sol::KPClock::SetMonotonicSourceForTests(nullptr);
        sol::KPStopWatchUtil::ResetForTests();
    }
    void Advance(int ms) { now_ += std::chrono::milliseconds(ms); }
    // Starts away from zero, so a watch that returned the raw reading and not a difference would
    // not pass.
    std::chrono::nanoseconds now_{std::chrono::seconds(100)};
};

TEST_F(StopWatchTest, NamedWatchesAccumulateAndReset) {
    auto& watches = sol::KPStopWatchUtil::Instance();
    // Stopping an unknown name gives 0 and does not create a watch, as the next check shows.
    EXPECT_EQ(watches.StopWatch("none"), 0.0f);
    EXPECT_FALSE(watches.HasWatch("none"));

    watches.StartWatch("a");
    Advance(120);
    EXPECT_EQ(watches.StopWatch("a"), 120.0f);
    Advance(500);  // stopped: not counted
    // Starting a stopped watch resumes it and keeps its total: 120 + 30 = 150.
    watches.StartWatch("a");
    Advance(30);
    EXPECT_EQ(watches.GetMilliSecondsValue("a"), 150.0f);
    // Returns the total up to now, then counts on from zero without a further StartWatch, so 10 ms
    // later it reads 10.
    EXPECT_EQ(watches.RestartWatch("a"), 150.0f);
    Advance(10);
    EXPECT_EQ(watches.GetMilliSecondsValue("a"), 10.0f);
    // Also returns the total before zeroing, but leaves the watch stopped, so the next 10 ms do
    // not count.
    EXPECT_EQ(watches.StopAndResetWatch("a"), 10.0f);
    Advance(10);
    EXPECT_EQ(watches.GetMilliSecondsValue("a"), 0.0f);
    watches.StartWatch("a");
    Advance(7);
    watches.ResetWatch("a");
    EXPECT_EQ(watches.GetMilliSecondsValue("a"), 0.0f);
    watches.RemoveWatch("a");
    EXPECT_FALSE(watches.HasWatch("a"));
}

}  // namespace
