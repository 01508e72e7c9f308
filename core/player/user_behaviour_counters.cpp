/*
 * Keeps the session's counters in a process-wide struct and writes each change through to the
 * settings at once. A session start loads the stored values and counts the session for its day; a
 * session end adds the time to the day, reports, then clears the stored keys. When the previous
 * run left an unreported end behind, the late path loads its stored counters, reports them and
 * clears them too. The per-day totals have keys of their own and outlive the clearing.
 */
#include "core/player/user_behaviour_counters.h"

#include <climits>
#include <mutex>

#include <fmt/format.h>

#include "core/services/core_services.h"
#include "engine/core/process_state.h"
#include "engine/platform/settings.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {

namespace {

struct CounterState {
    int isLateReport = 0;
    int totalRounds = 0;
    int winRounds = 0;
    bool themeChanged = false;
    int bannerViewedCount = 0;
    int interstitialViewedCount = 0;
    UserBehaviourCounters::SessionEndReporter reporter;
};

CounterState& S() { return engine::ProcessState::Get<CounterState>(); }

engine::Settings& Store() { return engine::Settings::Instance(); }

void StoreCount(const char* key, int value) { Store().SetInt(key, value); }

// Day totals are summed in 64 bits and cut here: 2147483647 + 1 stays 2147483647 instead of
// turning negative.
int ClampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void Report(int64_t endLocalMs, int64_t durationMs) {
    if (S().reporter) {
        S().reporter(endLocalMs, durationMs);
    } else {
        // Without an installed reporter the session end only reaches the log.
        KPLog::Log(fmt::format("session_end: rounds {} wins {} duration {} ms", S().totalRounds,
                               S().winRounds, durationMs));
    }
}

}  // namespace

void UserBehaviourCounters::SetSessionEndReporter(SessionEndReporter reporter) {
    S().reporter = std::move(reporter);
}

std::string UserBehaviourCounters::DayKey(int64_t localMs) {
    const CivilDay d = CivilDayOfMs(localMs);
    // Zero padding keeps the key at eight characters, so day 5 of month 3 ends in "0305".
    return fmt::format("{:04d}{:02d}{:02d}", d.year, d.month, d.day);
}

void UserBehaviourCounters::Load(int isLateReport) {
    CounterState& s = S();
    engine::Settings& st = Store();
    s.isLateReport = isLateReport;
    s.totalRounds = st.GetInt(KeyTotalRounds, 0);
    s.winRounds = st.GetInt(KeyWinRounds, 0);
    s.themeChanged = st.HasKey(KeyChangeTheme) && st.GetInt(KeyChangeTheme, 0) == 1;
    s.bannerViewedCount = st.GetInt(KeyBannerViewedCount, 0);
    s.interstitialViewedCount = st.GetInt(KeyInterstitialViewedCount, 0);
}

void UserBehaviourCounters::SetLateSessionReport(int isLateReport) { S().isLateReport = isLateReport; }

// Deletes the stored copies only. The values in memory stay readable until the next Load, which
// then finds no keys and reads zeros.
void UserBehaviourCounters::Clear() {
    engine::Settings& st = Store();
    for (const char* key : {KeyChangeTheme, KeyTotalRounds, KeyWinRounds, KeyBannerViewedCount,
                            KeyInterstitialViewedCount, KeyInMainPage}) {
        st.DeleteKey(key);
    }
}

// The count is raised in memory first and the new value stored, so both copies agree after each
// call.
void UserBehaviourCounters::AddTotalRound() { StoreCount(KeyTotalRounds, ++S().totalRounds); }
void UserBehaviourCounters::AddWinRound() { StoreCount(KeyWinRounds, ++S().winRounds); }
void UserBehaviourCounters::AddBannerViewed() { StoreCount(KeyBannerViewedCount, ++S().bannerViewedCount); }

void UserBehaviourCounters::MarkThemeChanged() {
    S().themeChanged = true;
    StoreCount(KeyChangeTheme, 1);
}

int UserBehaviourCounters::TotalRounds() { return S().totalRounds; }
int UserBehaviourCounters::WinRounds() { return S().winRounds; }
int UserBehaviourCounters::BannerViewedCount() { return S().bannerViewedCount; }
int UserBehaviourCounters::InterstitialViewedCount() { return S().interstitialViewedCount; }
bool UserBehaviourCounters::ThemeChanged() { return S().themeChanged; }
bool UserBehaviourCounters::IsLateSessionReport() { return S().isLateReport == 1; }

void UserBehaviourCounters::SetInMainPage(int value) { Store().SetInt(KeyInMainPage, value); }

bool UserBehaviourCounters::IsInMainPage() {
    engine::Settings& st = Store();
    // A stored value decides when there is one, even 0; the UI is asked only when the key is
    // absent, as after Clear.
    if (st.HasKey(KeyInMainPage)) return st.GetInt(KeyInMainPage, 0) == 1;
    return CoreServices::UI().IsNoViewOpen();
}

int UserBehaviourCounters::GetDaySessionCount(int64_t localMs) {
    return Store().GetInt(KeySessionCountTodayPrefix + DayKey(localMs), 0);
}

void UserBehaviourCounters::AddDaySessionCount(int64_t localMs) {
    // The day is part of the key, so a new day starts from 0 without any reset.
    const std::string key = KeySessionCountTodayPrefix + DayKey(localMs);
    engine::Settings& st = Store();
    st.SetInt(key, ClampToInt(static_cast<int64_t>(st.GetInt(key, 0)) + 1));
}

int UserBehaviourCounters::GetDaySessionTime(int64_t localMs) {
    return Store().GetInt(KeySessionTimeTodayPrefix + DayKey(localMs), 0);
}

void UserBehaviourCounters::AddDaySessionTime(int64_t localMs, int64_t milliseconds) {
    const std::string key = KeySessionTimeTodayPrefix + DayKey(localMs);
    engine::Settings& st = Store();
    st.SetInt(key, ClampToInt(static_cast<int64_t>(st.GetInt(key, 0)) + milliseconds));
}

void UserBehaviourCounters::AddCurrentSessionTime(int64_t localMs) {
    AddDaySessionTime(localMs, KPFSessionMgr::Instance().GetCurrentSessionTime());
}

// Division drops the rest: 119999 ms gives 1 minute.
int UserBehaviourCounters::DaySessionMinutes(int64_t localMs) { return GetDaySessionTime(localMs) / 60000; }

void UserBehaviourCounters::ReportLateSessionEnd() {
    KPFSessionMgr& mgr = KPFSessionMgr::Instance();
    const int64_t d = mgr.GetSupplementarySessionEndDuration();
    const int64_t t = mgr.GetLastApplicationToBackground();
    // Both values must be positive; otherwise there is nothing to report and the stored counters
    // stay untouched.
    if (d <= 0 || t <= 0) return;
    // Brings the previous run's counters into memory, marked late, before the reporter can ask for
    // them.
    Load(1);
    // The time goes to the day on which that session ended, not to today.
    AddDaySessionTime(t, d);
    Report(t, d);
    Clear();
}

void UserBehaviourCounters::OnSessionStart() {
    // Also turns off the late mark that ReportLateSessionEnd may have set.
    Load(0);
    AddDaySessionCount(KPClock::LocalNowMs());
}

void UserBehaviourCounters::OnSessionEnd() {
    const int64_t now = KPClock::LocalNowMs();
    // Added before the report, so a reporter reading the day's minutes sees this session included.
    AddCurrentSessionTime(now);
    Report(now, KPFSessionMgr::Instance().GetLastSessionTime());
    // Comes after the report because it deletes the stored main-page value that IsInMainPage
    // reads.
    Clear();
}

void UserBehaviourCounters::ResetForTests() { engine::ProcessState::Reset<CounterState>(); }

}  // namespace sol
