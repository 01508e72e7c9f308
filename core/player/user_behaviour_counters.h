#pragma once
// Counters of one app session for the session-end report. Each lives in memory and in the engine's
// stored settings, so a session that ended while the app was in the background (and was killed
// there) can still be reported at the next start.
#include <cstdint>
#include <functional>
#include <string>

namespace sol {

class UserBehaviourCounters {
public:
    static constexpr const char* KeyTotalRounds = "TOTAL_ROUNDS";
    static constexpr const char* KeyWinRounds = "WIN_ROUNDS";
    static constexpr const char* KeyChangeTheme = "CHANGE_THEME";
    static constexpr const char* KeyBannerViewedCount = "BANNER_VIEWED_COUNT";
    static constexpr const char* KeyInterstitialViewedCount = "INTERSTITIAL_VIEWED_COUNT";
    static constexpr const char* KeyInMainPage = "IN_MAIN_PAGE";
    static constexpr const char* KeySessionCountTodayPrefix = "es_pref_key_session_count_today_";
    static constexpr const char* KeySessionTimeTodayPrefix = "es_pref_key_session_time_today_";

    // Sends the session-end event for a session that ended at `endLocalMs` (local wall-clock ms)
    // after `durationMs`; the analytics module installs it.
    using SessionEndReporter = std::function<void(int64_t endLocalMs, int64_t durationMs)>;
    static void SetSessionEndReporter(SessionEndReporter reporter);

    static void Load(int isLateReport);
    static void Clear();
    static void AddTotalRound();
    static void AddWinRound();
    static void AddBannerViewed();
    static void MarkThemeChanged();

    static int TotalRounds();
    static int WinRounds();
    static int BannerViewedCount();
    static int InterstitialViewedCount();
    static bool ThemeChanged();
    static bool IsLateSessionReport();
    // The coming session end is reported as late (the app leaves without its own end report).
    static void SetLateSessionReport(int isLateReport);

    static void SetInMainPage(int value);
    static bool IsInMainPage();

    // Dates are local wall-clock readings in ms; the day key is their "yyyyMMdd".
    static int GetDaySessionCount(int64_t localMs);
    static void AddDaySessionCount(int64_t localMs);
    static int GetDaySessionTime(int64_t localMs);
    static void AddDaySessionTime(int64_t localMs, int64_t milliseconds);
    static void AddCurrentSessionTime(int64_t localMs);
    // Whole minutes of the day's session time, as the report shows them.
    static int DaySessionMinutes(int64_t localMs);

    // At start-up: reports a session the previous run ended in the background but never sent.
    static void ReportLateSessionEnd();

    // Session start and end as the table controller sees them.
    static void OnSessionStart();
    static void OnSessionEnd();

    static void ResetForTests();

    static std::string DayKey(int64_t localMs);
};

}  // namespace sol
