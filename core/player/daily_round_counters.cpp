/*
 * Serves each daily counter through Read, which also writes: when the marker's UTC day is not
 * today's, it stores the current time and zeroes the counter.
 */
#include "core/player/daily_round_counters.h"

#include <cstdint>
#include <exception>
#include <string>

#include "core/prefs/game_prefs_store.h"
#include "foundation/time/kp_clock.h"

namespace sol {

int DailyRoundCounters::Read(std::string_view markerKey, std::string_view counterKey) {
    const int64_t now = KPClock::UtcNowFileTime();
    const std::string marker = GamePrefsStore::GetString(markerKey);
    // -1 stands for no usable marker, whether missing, not a number, out of range or followed by
    // extra characters: 12x parses as 12 with 2 of 3 characters used and is refused.
    int64_t markerTime = -1;
    if (!marker.empty()) {
        try {
            size_t used = 0;
            markerTime = std::stoll(marker, &used);
            if (used != marker.size()) markerTime = -1;
        } catch (const std::exception&) {
            markerTime = -1;
        }
    }
    if (!KPClock::IsSameUtcDay(markerTime, now)) {
        GamePrefsStore::SetString(markerKey, std::to_string(now));
        GamePrefsStore::SetInt(counterKey, 0);
        return 0;
    }
    return GamePrefsStore::GetInt(counterKey, 0);
}

int DailyRoundCounters::GetTodayRoundAmount() { return Read("today_rounds", "TodayRoundAmount"); }
int DailyRoundCounters::GetTodayWinCount() { return Read("TodayWin", "TodayWinAmount"); }
int DailyRoundCounters::GetTodayNoMoveAmount() { return Read("today_nomove", "TodayNoMoreMoveAmount"); }

}  // namespace sol
