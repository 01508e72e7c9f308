#pragma once
// Today's counters of finished rounds, wins and endings without moves ("TodayRoundAmount",
// "TodayWinAmount", "TodayNoMoreMoveAmount"). Each has its own day marker (the UTC file time of a
// day as decimal text); a counter read on a new day starts again from 0. The statistics recorder
// adds 1 after reading.
#include <string_view>

namespace sol {

class DailyRoundCounters {
public:
    static int GetTodayRoundAmount();
    static int GetTodayWinCount();
    static int GetTodayNoMoveAmount();

private:
    static int Read(std::string_view markerKey, std::string_view counterKey);
};

}  // namespace sol
