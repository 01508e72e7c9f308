#pragma once
// Time values of the player data: clock texts, same-day tests (stored moments are UTC file-time
// texts, compared by their UTC date), and totals of active play per day, per week and for the first
// day of use, kept in the engine's stored settings.
#include <cstdint>
#include <optional>
#include <string>

namespace sol {

class PlayTimeTracker {
public:
    static constexpr const char* KeyFirstLoginDay = "pref_key_first_login_day";
    static constexpr const char* KeyFirstDayActiveDuration = "pref_key_first_day_active_duration";
    static constexpr const char* KeyDayActionDurationPrefix = "pref_key_day_action_duration_";
    static constexpr const char* KeyWeekDurationPrefix = "pref_key_week_duration_duration_";

    // "mm:ss" below an hour, else "hh:mm:ss"; every part at least two digits.
    static std::string FormatDuration(int seconds);
    // Equal calendar date of two clock readings in ms (no zone conversion).
    static bool IsSameDay(int64_t readingA, int64_t readingB);
    // A stored UTC file-time text against a true UTC instant, by UTC date.
    static bool IsSameDayFileTime(const std::string& fileTimeText, int64_t utcMs);
    static bool IsSameDayFileTimes(const std::string& a, const std::string& b);
    static std::optional<int64_t> ParseFileTime(const std::string& text);
    static int ElapsedSeconds(int64_t startMs, int64_t endMs);

    static std::string GetFirstLoginDay();
    static void AddFirstDayActiveDuration(int seconds);
    static int GetFirstDayActiveDuration();
    static void AddDayActiveDuration(int seconds);
    static int GetDayActiveDuration();
    static void AddWeekActiveDuration(int seconds);
    static int GetWeekActiveDuration();

    // Books a session that just ended on the day and week of its end.
    static void BookSessionTime(int64_t sessionMs);

    // Week number of a local date under the en-US rule: weeks start on Sunday, week 1 holds
    // 1 January.
    static int WeekOfYear(int64_t localReadingMs);
    static std::string TodayKey();
    static std::string WeekKey();
};

}  // namespace sol
