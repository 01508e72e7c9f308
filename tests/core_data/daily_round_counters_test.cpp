/*
 * Checks three daily counters that each keep a stored time marker beside their count: a marker
 * from an earlier day or an unreadable one gives 0, and one from today keeps the count.
 */
#include "core/player/daily_round_counters.h"
#include "core_data_test_support.h"

namespace sol::test {
namespace {

class DailyRoundCountersTest : public CoreDataTest {};

TEST_F(DailyRoundCountersTest, EachCounterResetsOnlyByItsOwnMarker) {
    constexpr int64_t day = KPClock::kTicksPerDay;
    // Days since 1601 that a system clock can hold.
    int64_t now = 154000 * day + 5;
    // The clock reads now by reference, and the fixture's teardown puts the real clock back.
    KPClock::SetWallSourceForTests([&] { return FileTimeToTimePoint(now); });
    GamePrefsStore::SetString("today_nomove", std::to_string(153999 * day));
    GamePrefsStore::SetInt("TodayNoMoreMoveAmount", 4);
    GamePrefsStore::SetString("today_rounds", std::to_string(154000 * day + 1));
    GamePrefsStore::SetInt("TodayRoundAmount", 7);
    GamePrefsStore::SetString("TodayWin", "not a number");
    GamePrefsStore::SetInt("TodayWinAmount", 3);
    EXPECT_EQ(DailyRoundCounters::GetTodayNoMoveAmount(), 0);
    // Reading an outdated counter also moves its marker to the present.
    EXPECT_EQ(GamePrefsStore::GetString("today_nomove"), std::to_string(now));
    EXPECT_EQ(DailyRoundCounters::GetTodayRoundAmount(), 7);
    EXPECT_EQ(DailyRoundCounters::GetTodayWinCount(), 0);
}

}  // namespace
}  // namespace sol::test
