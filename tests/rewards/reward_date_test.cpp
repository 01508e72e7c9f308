/*
 * Checks that reward dates are calendar dates in the player's local time zone and that distances
 * between them are counted in dates, not in hours. A manual clock and a zone set by each test fix
 * the moment, RewardDate turns it into text, and that text is read back to get a number of days.
 * Text that is not a real date yields no number. The clock and the log are process-wide, so a test
 * that replaces one resets it at its end.
 */
#include <gtest/gtest.h>

#include "foundation/time/kp_clock.h"
#include "rewards/reward_date.h"
#include "tests/player/player_fixture.h"

namespace sol {
namespace {

using testing::ScopedTimeZone;

// 2026-12-24 12:00:00 UTC.
constexpr int64_t kNoonUtc = 1'798'113'600'000;
constexpr int64_t kHour = 3'600'000;

TEST(RewardDateTest, TodayIsTheLocalDateOfTheClock) {
    auto clock = ManualClock::Install(kNoonUtc);
    // `shift` is milliseconds from noon UTC. For Los Angeles, five hours back is 07:00 UTC, which
    // is 23:00 on the 23rd at UTC-8.
    struct Case {
        const char* tz;
        int64_t shift;
        const char* date;
    } cases[] = {
        {"UTC", 0, "2026-12-24"},
        {"UTC", 11 * kHour + 59 * 60'000, "2026-12-24"},    // 23:59
        {"UTC", 12 * kHour, "2026-12-25"},                  // midnight
        {"Asia/Shanghai", 0, "2026-12-24"},                 // 20:00
        {"Asia/Shanghai", 4 * kHour, "2026-12-25"},         // midnight in UTC+8, 16:00 UTC
        {"America/Los_Angeles", -5 * kHour, "2026-12-23"},  // 23:00 the day before
        {"Pacific/Kiritimati", 0, "2026-12-25"},            // UTC+14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.shift));
        ScopedTimeZone tz(c.tz);
        clock->SetUtc(kNoonUtc + c.shift);
        EXPECT_EQ(RewardDate::Today(), c.date);
    }
    KPClock::ResetForTests();
}

TEST(RewardDateTest, DaysAreCalendarDifferences) {
    struct Case {
        const char* from;
        const char* to;
        // Empty for text that must be refused. The difference is signed and follows the calendar:
        // February 28 to March 1 is 2 days in the leap year 2028 but 1 in 2027.
        std::optional<int> days;
    } cases[] = {
        {"2026-12-24", "2026-12-24", 0},
        {"2026-12-24", "2026-12-25", 1},
        {"2026-12-31", "2027-01-01", 1},
        {"2028-02-28", "2028-03-01", 2},
        {"2027-02-28", "2027-03-01", 1},
        {"2026-12-25", "2026-12-24", -1},
        {"2026-12-24", "2027-12-24", 365},
        {"", "2026-12-24", std::nullopt},
        {"2026-13-01", "2026-12-24", std::nullopt},
        {"2026-02-30", "2026-12-24", std::nullopt},
        {"20261224", "2026-12-24", std::nullopt},
        {"2026-12-24x", "2026-12-24", std::nullopt},
        {"2026-1a-24", "2026-12-24", std::nullopt},
        {"-026-12-24", "2026-12-24", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.to);
        EXPECT_EQ(RewardDate::DaysBetween(c.from, c.to), c.days);
    }
}

TEST(RewardDateTest, ALateEveningAndTheNextMorningAreOneDayApart) {
    ScopedTimeZone tz("Europe/Berlin");
    // Noon plus 10:50 is 22:50 UTC, and Berlin is an hour ahead in December. Twenty minutes on,
    // the local date has changed, so the answer is 1 although hardly any time has passed.
    auto clock = ManualClock::Install(kNoonUtc + 10 * kHour + 50 * 60'000);  // 23:50 local
    const std::string evening = RewardDate::Today();
    clock->Advance(20 * 60'000);  // 00:10 local, twenty minutes later
    EXPECT_EQ(RewardDate::DaysSinceStored(evening, "test"), 1);
    // Set back by a day: a negative difference, for the caller to refuse.
    clock->SetUtc(kNoonUtc - 24 * kHour);
    EXPECT_EQ(RewardDate::DaysSinceStored(evening, "test"), -1);
    KPClock::ResetForTests();
}

TEST(RewardDateTest, AStoredDateThatDoesNotReadIsLoggedAndSkipped) {
    auto log = std::make_shared<testing::CaptureLog>();
    KPLog::Init(KPLogType::Log, {log});
    // The key is passed along so that the log line can name the setting beside the text that would
    // not read; the caller gets an empty value and no exception.
    EXPECT_EQ(RewardDate::DaysSinceStored("24/12/2026", "LoginGiveAnimationEveryDay"), std::nullopt);
    EXPECT_TRUE(log->Contains("LoginGiveAnimationEveryDay: stored date \"24/12/2026\""));
    KPLog::ResetForTests();
}

}  // namespace
}  // namespace sol
