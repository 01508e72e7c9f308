/*
 * Checks time conversions by reaching the same instant along two routes and comparing the results.
 * The calendar helpers are held against KPDateTime over fixed and random readings, file times
 * against values worked out from the 1601 epoch, and the clock's different readings against one
 * installed manual clock, which has to be reset at the end because it is process-wide.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/time/kp_clock.h"
#include "foundation/time/kpf_time_utils.h"

namespace {

using namespace sol;

// The calendar helpers against KPDateTime's own calendar, over dates on both sides of 1970 and
// readings a millisecond either side of midnight.
TEST(KPClockCalendarTest, AgreesWithTheDateTimeCalendar) {
    std::mt19937_64 random(16);
    // About 158 years before 1970 to 317 years after it, so from roughly 1811 to 2286.
    std::uniform_int_distribution<int64_t> spread(-5'000'000'000'000, 10'000'000'000'000);
    // Edges by hand: -1 is the last millisecond of 1969, then come the two sides of the first
    // midnight, 2000-02-29 in a century year that is a leap year, and 2100-03-01 in one that is
    // not.
    std::vector<int64_t> readings = {0, -1, 86'399'999, 86'400'000, 951'782'400'000, 4'107'542'400'000};
    for (int i = 0; i < 2000; ++i) readings.push_back(spread(random));
    for (int64_t ms : readings) {
        SCOPED_TRACE(ms);
        const KPDateTime dt = KPFTimeUtils::ConvertLongToDateTime(ms);
        const CivilDay day = CivilDayOfMs(ms);
        EXPECT_EQ(day, (CivilDay{dt.Year(), dt.Month(), dt.Day()}));
        // DayOfYear0 counts from 0 and DayOfYear from 1, so 1 January is 0 against 1.
        EXPECT_EQ(DayOfYear0(ms), dt.DayOfYear() - 1);
        EXPECT_EQ(WeekdayOf(ms), static_cast<int>(dt.DayOfWeek()));
    }
}

TEST(KPClockCalendarTest, FileTimesAndDateTexts) {
    struct Case {
        int64_t utcMs;
        int64_t fileTime;
        const char* date;
    };
    // File times count 100 ns ticks from 1601, which is 11'644'473'600 seconds before 1970; times
    // 10'000'000 that is the first row's value.
    const Case cases[] = {
        {0, 116'444'736'000'000'000, "1970-01-01"},
        {-11'644'473'600'000, 0, "1601-01-01"},
        {1'781'524'800'000, (1'781'524'800 + 11'644'473'600LL) * 10'000'000, "2026-06-15"},
        {951'868'799'999, 125'963'423'999'990'000, "2000-02-29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(UtcMsToFileTime(c.utcMs), c.fileTime);
        EXPECT_EQ(FileTimeToUtcMs(c.fileTime), c.utcMs);
        EXPECT_EQ(UtcDateText(c.utcMs), c.date);
    }
    // A tick short of a millisecond belongs to the millisecond before it.
    EXPECT_EQ(FileTimeToUtcMs(-1), -11'644'473'600'001);
    EXPECT_EQ(FileTimeToUtcMs(116'444'736'000'009'999), 0);
    // 250 ns is two and a half ticks, and the half is dropped.
    const auto at = std::chrono::system_clock::from_time_t(1'781'524'800) + std::chrono::nanoseconds(250);
    EXPECT_EQ(TimePointToFileTime(at), (1'781'524'800 + 11'644'473'600LL) * 10'000'000 + 2);
    // Seven ticks are 700 ns, so the round trip fails if either direction rounds to a microsecond.
    EXPECT_EQ(TimePointToFileTime(FileTimeToTimePoint(155'000 * KPClock::kTicksPerDay + 7)),
              155'000 * KPClock::kTicksPerDay + 7);
}

// One manual clock drives every reading of the game's clock until the reset.
TEST(KPClockTest, ManualClockDrivesEveryReading) {
    auto clock = ManualClock::Install(1'781'524'800'000, 5'000);
    EXPECT_EQ(KPClock::UtcNowMs(), 1'781'524'800'000);
    EXPECT_EQ(KPClock::MonotonicMs(), 5'000);
    EXPECT_EQ(KPClock::LocalNowMs(), clock->LocalNowMs());
    EXPECT_EQ(KPClock::UtcNowFileTime(), UtcMsToFileTime(1'781'524'800'000));
    EXPECT_EQ(KPFTimeUtils::GetCurrentTimestampByNative().value, 1'781'524'800'000);
    clock->Advance(1'500);
    // Moving the wall clock back a day must not touch the monotonic reading, which stays at 5'000
    // + 1'500.
    clock->SetUtc(1'781'524'800'000 - 86'400'000);
    EXPECT_EQ(KPClock::MonotonicMs(), 6'500);
    EXPECT_FALSE(KPClock::IsSameUtcDay(KPClock::UtcNowFileTime(), UtcMsToFileTime(1'781'524'800'000)));
    KPClock::ResetForTests();
    EXPECT_NE(KPClock::UtcNowMs(), 1'781'524'800'000 - 86'400'000);
}

}  // namespace
