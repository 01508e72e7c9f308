#include "core/player/daily_round_counters.h"
#include "core_data_test_support.h"

namespace sol::test {
namespace {

class DailyRoundCountersTest : public CoreDataTest {};

TEST_F(DailyRoundCountersTest, EachCounterResetsOnlyByItsOwnMarker) {
    constexpr int64_t day = CoreClock::kTicksPerDay;
    int64_t now = 1000 * day + 5;
    CoreClock::SetUtcSource([&] { return now; });
    GamePrefsStore::SetString("today_nomove", std::to_string(999 * day));
    GamePrefsStore::SetInt("TodayNoMoreMoveAmount", 4);
    GamePrefsStore::SetString("today_rounds", std::to_string(1000 * day + 1));
    GamePrefsStore::SetInt("TodayRoundAmount", 7);
    GamePrefsStore::SetString("TodayWin", "not a number");
    GamePrefsStore::SetInt("TodayWinAmount", 3);
    EXPECT_EQ(DailyRoundCounters::GetTodayNoMoveAmount(), 0);
    EXPECT_EQ(GamePrefsStore::GetString("today_nomove"), std::to_string(now));
    EXPECT_EQ(DailyRoundCounters::GetTodayRoundAmount(), 7);
    EXPECT_EQ(DailyRoundCounters::GetTodayWinCount(), 0);
}

}  // namespace
}  // namespace sol::test
