/*
 * Checks how PlayTimeTracker formats and measures durations, decides whether two moments share a
 * day, numbers weeks and books session time. The pure calculations run as plain tests, while the
 * booking tests use the fixture's clock and settings. Day markers are compared by UTC date, but
 * booked sessions are filed under the local date, so tests that depend on it pin the time zone
 * first.
 */
#include <gtest/gtest.h>

#include "core/player/play_time_tracker.h"
#include "player_fixture.h"

namespace sol {
namespace {

using testing::PlayerDataTest;
using testing::ScopedTimeZone;

class PlayTimeTrackerTest : public PlayerDataTest {};

TEST(PlayTimeFormatTest, FormatDuration) {
    // The hour field appears from 3600 seconds on and grows past two digits at 100 hours; a
    // negative duration shows as zero.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},       {59, "00:59"},      {61, "01:01"},         {3599, "59:59"},
        {3600, "01:00:00"}, {3909, "01:05:09"}, {360000, "100:00:00"}, {-5, "00:00"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(PlayTimeTracker::FormatDuration(seconds), text) << seconds;
}

TEST(PlayTimeFormatTest, ElapsedSeconds) {
    // A start of 0 stands for no start and gives 0, not 123. Otherwise parts of a second are
    // dropped: 1999 ms is 1 and 999 ms is 0.
    EXPECT_EQ(PlayTimeTracker::ElapsedSeconds(0, 123456), 0);
    EXPECT_EQ(PlayTimeTracker::ElapsedSeconds(1000, 2999), 1);
    EXPECT_EQ(PlayTimeTracker::ElapsedSeconds(1000, 1999), 0);
}

// File-time markers compare by UTC date whatever the local zone says.
TEST(PlayTimeDayTest, FileTimeMarkersAcrossUtcMidnightInAnyZone) {
    // Two seconds apart but on different UTC dates. In Shanghai they read 07:59:59 and 08:00:01 on
    // the 25th, so a comparison by local date would wrongly call them the same day.
    const int64_t lateUtc = 1'798'156'799'000;   // 2026-12-24 23:59:59 UTC
    const int64_t earlyUtc = 1'798'156'801'000;  // 2026-12-25 00:00:01 UTC
    const std::string late = std::to_string(UtcMsToFileTime(lateUtc));
    const std::string early = std::to_string(UtcMsToFileTime(earlyUtc));
    const std::string sameDay = std::to_string(UtcMsToFileTime(lateUtc - 3'600'000));
    for (const char* tz :
         {"UTC", "Asia/Shanghai", "America/Los_Angeles", "Pacific/Kiritimati", "Etc/GMT+12"}) {
        SCOPED_TRACE(tz);
        ScopedTimeZone zone(tz);
        EXPECT_FALSE(PlayTimeTracker::IsSameDayFileTimes(late, early));
        EXPECT_TRUE(PlayTimeTracker::IsSameDayFileTimes(late, sameDay));
        EXPECT_TRUE(PlayTimeTracker::IsSameDayFileTime(early, earlyUtc + 3'600'000));
        EXPECT_FALSE(PlayTimeTracker::IsSameDayFileTime(late, earlyUtc));
    }
}

TEST(PlayTimeDayTest, UnparsableMarkersAreNotTheSameDay) {
    // "12 " begins with digits but has a trailing blank, -5 is a number below zero, and the last
    // one doesn't fit into 64 bits.
    for (const char* bad : {"", "abc", "12 ", "-5", "99999999999999999999999"}) {
        EXPECT_FALSE(PlayTimeTracker::IsSameDayFileTimes(bad, "133795872000000000")) << bad;
        EXPECT_FALSE(PlayTimeTracker::IsSameDayFileTime(bad, 0)) << bad;
    }
}

TEST(PlayTimeDayTest, WeekOfYearUnderTheUsRule) {
    // Weeks start on Sunday and week 1 is the one holding January 1. In 2022 that day is a
    // Saturday, so week 1 lasts one day and January 2 already opens week 2.
    struct Case {
        int64_t ms;
        int week;
    } cases[] = {
        {1'641'081'600'000, 2},   // Sunday 2022-01-02
        {1'640'995'200'000, 1},   // Saturday 2022-01-01
        {1'798'156'799'000, 52},  // Thursday 2026-12-24
        {1'798'502'400'000, 53},  // Tuesday 2026-12-29 (week 53 starts Sunday 12-27)
    };
    for (const Case& c : cases) EXPECT_EQ(PlayTimeTracker::WeekOfYear(c.ms), c.week) << c.ms;
}

TEST_F(PlayTimeTrackerTest, SessionAcrossMidnightIsBookedOnTheDayItEnds) {
    ScopedTimeZone zone("Asia/Shanghai");  // UTC+8, no daylight saving
    // 2026-12-24 23:50 local = 15:50 UTC.
    clock->SetUtc(1'798'127'400'000);
    // The first call fixes the first-use day, so it has to come before the clock moves on to the
    // 25th.
    EXPECT_EQ(PlayTimeTracker::GetFirstLoginDay(), "20261224");
    PlayTimeTracker::BookSessionTime(600'000);  // a first session on the first day
    clock->Advance(30 * 60'000);                // 00:20 on the 25th
    // The half hour began at 23:50, yet all of it goes to the 25th, and the 999 ms are dropped.
    PlayTimeTracker::BookSessionTime(1'800'999);
    EXPECT_EQ(PlayTimeTracker::TodayKey(), "20261225");
    EXPECT_EQ(Settings().GetInt("pref_key_day_action_duration_20261225"), 1800);
    EXPECT_EQ(Settings().GetInt("pref_key_day_action_duration_20261224"), 600);
    EXPECT_EQ(PlayTimeTracker::GetDayActiveDuration(), 1800);
    // Thursday the 24th and Friday the 25th share week 52, so 600 + 1800 = 2400; the key below
    // joins year and week.
    EXPECT_EQ(PlayTimeTracker::GetWeekActiveDuration(), 2400);
    EXPECT_EQ(Settings().GetInt("pref_key_week_duration_duration_202652"), 2400);
    // The first-use day is over: its total no longer grows.
    EXPECT_EQ(PlayTimeTracker::GetFirstDayActiveDuration(), 600);
}

TEST_F(PlayTimeTrackerTest, FirstLoginDayIsStoredOnceAndPersisted) {
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(PlayTimeTracker::GetFirstLoginDay(), "20261224");
    clock->Advance(3 * 86'400'000LL);
    EXPECT_EQ(PlayTimeTracker::GetFirstLoginDay(), "20261224");
    // Writes out what is pending, so that the value read after Reload comes from the file.
    ASSERT_TRUE(engine::platform::StoreWriter::Instance().FlushAll());
    Settings().Reload();
    EXPECT_EQ(Settings().GetString(PlayTimeTracker::KeyFirstLoginDay), "20261224");
}

}  // namespace
}  // namespace sol
