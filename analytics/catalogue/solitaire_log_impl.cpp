/*
 * Turns app, table, ad, theme and reward happenings into events for four senders, aliased below as
 * FL, AF, AB and ES. A call gathers values from preferences, counters and singletons, forms name
 * and value pairs or an EsMap, and hands them to one or more senders. Methods that look values up
 * mostly run inside Guard, so a failing step drops the rest of that report and not the caller's
 * work. The methods keep no changing state of their own: day marks live in GamePrefsStore and
 * session counters in UserBehaviourCounters. Call order matters, as SessionEnd clears those
 * counters and the first-game events depend on whether GamesTotal already counts the current
 * round.
 */
#include "analytics/catalogue/solitaire_log_impl.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>

#include "analytics/catalogue/solitaire_es_constant.h"
#include "analytics/channels/solitaire_channels.h"
#include "config/abtest/solitaire_ab.h"
#include "config/quillon/kp_quillon.h"
#include "core/game/game_session_data.h"
#include "core/player/daily_round_counters.h"
#include "core/player/game_stats_recorder.h"
#include "core/player/play_time_tracker.h"
#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "effects/card_effects.h"
#include "effects/win_anim_picker.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/singleton_obj.h"
#include "foundation/time/kp_clock.h"
#include "resources/game_theme_manager.h"
#include "resources/theme_usage_stats.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/stage_data_manager.h"

namespace sol {
namespace C = SolitaireESConstant;
namespace N = LogNames;
namespace {

using FL = SolitaireFlurry;
using AF = SolitaireAppsFlyer;
using AB = SolitaireAb;
using ES = SolitaireES;

// The settlement and the screens call the catalogue; a failing data source must not reach them.
template <class F>
void Guard(const char* operation, F&& body) {
    // The body runs at once, before Guard returns, so lambdas may capture locals by reference. A
    // throw ends the body where it happens: events already handed over stay sent, and later ones
    // in the same body are skipped. A return inside a body leaves the lambda and not the method,
    // so code placed after Guard still runs.
    try {
        body();
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        std::string("SolitaireLogImpl.") + operation + " dropped: " + e.what());
    } catch (...) {
        // Reached for thrown values that don't derive from std::exception. They have no what()
        // text, so the log gets the operation name alone.
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        std::string("SolitaireLogImpl.") + operation + " dropped");
    }
}

bool NewUser() { return KPFAppInfo::IsNewUser(); }
std::string ModeLabel() { return GameModePrefs::Instance().GetGameModeLabel(); }
std::string InternetFlag() { return NetworkTimeHelper::IsInternetReachable() ? "True" : "False"; }

// Builds a flat name, value, name, value list used by the start, win, no-move and replay events.
// Order matters because a name is paired with the text right after it. Draw_Type is the number
// behind the draw mode enum, so renumbering that enum changes the reported data. The mode is one
// of two fixed words here, unlike ModeLabel, which passes on the label kept by GameModePrefs.
EventPairs GameTriple() {
    const auto& data = GameSessionData::Instance();
    return {"Game_Type", data.IsVegas() ? "Vegas" : "Standard",
            "Draw_Type", std::to_string(static_cast<int>(data.GetDrawMode())),
            "mode",      GameModePrefs::Instance().IsChallengeMode() ? "Challenge" : "Freedom"};
}

void ABFeature(const char* feature, const char* action, float value) {
    AB::ABLogFeatureAction(feature, action, value);
}

// Repeats one action for each name in Feature_flycard, so adding a name to that list extends both
// CardFlyViewed and CardFlySkipped.
void FlyCardFeatures(const char* action) {
    for (const char* feature : N::Feature_flycard) ABFeature(feature, action, 1);
}

// There is no default case, so a compiler with switch warnings can point out an enumerator added
// without a name. A value outside the listed ones drops to the empty text after the switch. The
// pointers refer to string literals and stay valid for the whole run.
const char* ClickAreaName(ClickAreaKind style) {
    switch (style) {
        case ClickAreaKind::Button1:
            return "Button1";
        case ClickAreaKind::Button2:
            return "Button2";
        case ClickAreaKind::Area:
            return "Area";
        case ClickAreaKind::Popup:
            return "Popup";
        case ClickAreaKind::Button3:
            return "Button3";
    }
    return "";
}

// Same pattern as ClickAreaName. The texts go out as the type value of the login reward events, so
// renaming one changes the reported data.
const char* NoticeName(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::popup:
            return "popup";
        case NoticeKind::gift:
            return "gift";
        case NoticeKind::marquee:
            return "marquee";
    }
    return "";
}

std::string FromText(bool fromSetting) { return fromSetting ? "Setting" : "RateAlert"; }

// New users only: the once-only first event, then the plain one.
void FirstThenPlain(const char* first, const char* plain) {
    if (NewUser()) FL::LogEventOnlyOnce(first);
    FL::LogEvent(plain);
}

// Callers test this pointer for null and report an id or count of 0 in that case.
GameThemeManager* Themes() { return GameThemeManager::Instance(); }

}  // namespace

// ---- shared values

int SolitaireLogImpl::GamesTotal() {
    // Adds the stored game counts for the four pairings of draw-one or not and Vegas or not, in
    // traditional mode only; games stored under another GameModeType don't raise it. Stored counts
    // of 3, 0, 2 and 1 give 6. The first-game events and the numbered round results in
    // GameFinished are keyed on this total.
    int total = 0;
    for (bool drawOne : {true, false})
        for (bool vegas : {true, false})
            total += GamePrefsStore::GetGameAmount({drawOne, vegas, GameModeType::traditional});
    return total;
}

// Has to cover the same four pairings as GamesTotal, since SessionStart divides one by the other;
// dropping a pairing from one of them would skew the rate.
int SolitaireLogImpl::WinsTotal() {
    int total = 0;
    for (bool drawOne : {true, false})
        for (bool vegas : {true, false})
            total += GamePrefsStore::GetWinAmount({drawOne, vegas, GameModeType::traditional});
    return total;
}

// Rounds a percentage up to the next multiple of 20 and keeps 0 for no wins: 0.3 gives 20, 20
// gives 20, 20.5 gives 40 and 99 gives 100. Input outside 0 to 100 is clamped to the nearer end. A
// caller holding a fraction must multiply by 100 first, as NewGameStartSendCard does.
std::string SolitaireLogImpl::WinRateBucket(double percent) {
    if (percent <= 0) return "0";
    if (percent >= 100) return "100";
    for (int upper : {20, 40, 60, 80, 100})
        if (percent <= upper) return std::to_string(upper);
    // Ordinary numbers have returned by now; NaN, which fails each comparison above, ends up here.
    return "100";
}

// An unknown number gives an empty text and not an error, so PropEvent still sends its event, with
// an empty Type.
std::string SolitaireLogImpl::PropSourceText(int source) {
    switch (source) {
        case 0:
            return "Main";
        case 1:
            return "No_Move";
        case 2:
            return "rewarded";
        default:
            return "";
    }
}

// Formats with two decimals and commas between groups of three digits. Rounding happens once, on
// whole hundredths, so a carry reaches the integer part: 1.999 becomes 200 and then 2.00. For
// 1234567.891 the hundredths are 123456789, split into 1234567 and 89, and the result is
// 1,234,567.89. The sign is set aside first so that division and remainder work on a non-negative
// number. The value times 100 must fit in a long long.
std::string SolitaireLogImpl::FormatN2(double value) {
    const bool negative = value < 0;
    const auto cents = static_cast<long long>(std::llround(std::fabs(value) * 100.0));
    std::string whole = std::to_string(cents / 100);
    // Works from the right, so a comma just inserted doesn't shift the positions still to come:
    // 1234567 gets one at index 4, then one at index 1. The i > 0 test keeps a three-digit number
    // such as 123 free of a leading comma.
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
    return fmt::format("{}{}.{:02d}", negative ? "-" : "", whole, cents % 100);
}

// An empty mark means nothing was recorded under this name, and counts as not reported. Otherwise
// the mark is the file time text written by MarkReportedToday, while the current moment is passed
// in milliseconds. The two arguments are in different units on purpose of the helper's signature,
// so neither clock call can stand in for the other.
bool SolitaireLogImpl::IsTodayReported(const std::string& name) {
    const std::string mark = GamePrefsStore::GetString(name);
    if (mark.empty()) return false;
    return PlayTimeTracker::IsSameDayFileTime(mark, KPClock::UtcNowMs());
}

// Overwrites the earlier mark, so code that needs to know when the last report was must read it
// before calling this.
void SolitaireLogImpl::MarkReportedToday(const std::string& name) {
    GamePrefsStore::SetString(name, std::to_string(KPClock::UtcNowFileTime()));
}

// ---- app, launch and sessions

void SolitaireLogImpl::SessionStart(bool isCold) {
    Guard("SessionStart", [&] {
        AB::ABLogAppAction(N::AB_main_app_open, 1);
        const int games = GamesTotal();
        const int wins = WinsTotal();
        // A whole percentage, cut and not rounded: 2 wins in 3 games give 66. Zero games are
        // handled apart because the float division would then have no value that converts to int.
        const int totalWinrate = games == 0 ? 0 : static_cast<int>(static_cast<float>(wins) * 100.f / games);
        auto& sessions = KPFSessionMgr::Instance();
        const int64_t start = sessions.GetCurrentSessionStartTime();
        const int64_t firstExit = sessions.GetFirstApplicationExitTime();
        // Hours from the first recorded exit to the start of this session, as text: a gap of
        // 5400000 ms gives 1.50. An exit time of 0 is taken as no exit yet and is sent as the
        // plain text 0, not 0.00.
        const std::string lifeTime = firstExit != 0
                                         ? FormatN2(static_cast<double>(start - firstExit) / 1000.0 / 3600.0)
                                         : std::string("0");
        const int64_t toBackground = sessions.GetLastApplicationToBackground();
        // Whole minutes between the last move to the background and this start, so 119999 ms
        // counts as 1. A stored 0 is taken as no such moment and gives 0.
        const int interval = toBackground != 0 ? static_cast<int>((start - toBackground) / 60000) : 0;
        const KPDateTime first = KPFAppInfo::GetFirstLoginDateTime();
        EsMap m = EsMap::object();
        m[C::key_session_start_start_type] = isCold ? C::value_cold : C::value_hot;
        m[C::key_session_start_player_grading] = SolitaireESMsgMgr::GetESValue_playerCurrentLevel();
        m[C::key_session_start_initial_player_grading] = GamePrefsStore::GetInitLevel();
        m[C::key_session_start_total_winrate] = totalWinrate;
        m[C::key_session_start_recent_fiverounds_winrate] = SolitaireESMsgMgr::GetLast5WinRate();
        m[C::key_session_start_session_interval] = interval;
        m[C::key_session_start_user_life_time] = lifeTime;
        m[C::key_session_start_total_online_time] = static_cast<int>(sessions.GetTotalSessionTime() / 60000);
        m[C::key_session_start_first_session_time] =
            fmt::format("{:04d}/{:02d}/{:02d}", first.Year(), first.Month(), first.Day());
        m[C::key_session_start_session_day_count] = KPFAppInfo::GetLoginDaysRelative();
        m[C::key_session_start_first_launch_app_version] = KPFAppInfo::GetFirstLoginAppVer();
        m[C::key_session_start_launch_app_version] = KPFAppInfo::GetAppVer();
        ES::LogEvent(C::EventName_session_started, m);
    });
}

// Sends the closing record and then resets the session counters, so whatever else needs the round,
// win or banner counts must read them before this call. submitLocalMs is handed to the lookups for
// today's session count and time; durationMs is reported in whole seconds, 90500 becoming 90.
void SolitaireLogImpl::SessionEnd(int64_t submitLocalMs, int64_t durationMs) {
    Guard("SessionEnd", [&] {
        AB::ABLogAppAction(N::AB_main_app_close, 1);
        const int lifetime = KPQuillon::GameConfigIntValue(N::Config_data_ab_activate_user_lifetime, 0);
        const int day = KPQuillon::GameConfigIntValue(N::Config_data_ab_activate_user_day, 0);
        const int week = KPQuillon::GameConfigIntValue(N::Config_data_ab_activate_user_week, 0);
        // The total is cut to seconds before the comparison, and reaching the limit is enough. The
        // day and week checks below need strictly more than their limit, so with the default limit
        // of 0 they wait for some active time, while this one already passes at a total of 0.
        if (KPFSessionMgr::Instance().GetTotalSessionTime() / 1000 >= lifetime)
            AB::ABLogAppActionOnce(N::AB_activate_user_lifetime);
        if (PlayTimeTracker::GetDayActiveDuration() > day)
            AB::ABLogAppActionOnceADay(N::AB_activate_user_day);
        if (PlayTimeTracker::GetWeekActiveDuration() > week)
            AB::ABLogAppActionOnceAWeek(N::AB_activate_user_week);
        // Holds the figure back until the local day differs from the first login day; by then the
        // first day's active time is complete.
        if (LocalDayKey(KPClock::UtcNowMs()) != PlayTimeTracker::GetFirstLoginDay())
            AB::ABLogAppActionOnce(N::AB_first_day_game_time,
                                   static_cast<float>(PlayTimeTracker::GetFirstDayActiveDuration()));
        EsMap m = EsMap::object();
        m[C::key_session_end_page] =
            UserBehaviourCounters::IsInMainPage() ? C::value_game_mainpage : C::value_setting;
        m[C::key_session_end_session_duration] = static_cast<int64_t>(durationMs / 1000);
        m[C::key_session_end_end_type] =
            UserBehaviourCounters::IsLateSessionReport() ? C::value_exit_game : C::value_back;
        m[C::key_session_end_total_rounds_during_session] = UserBehaviourCounters::TotalRounds();
        m[C::key_session_end_win_rounds] = UserBehaviourCounters::WinRounds();
        m[C::key_session_end_win_rate] = SolitaireESMsgMgr::GetLast5WinRate();
        m[C::key_session_end_if_change_theme] =
            StringParseUtils::BoolToYN(UserBehaviourCounters::ThemeChanged());
        m[C::key_session_end_session_count_today] = UserBehaviourCounters::GetDaySessionCount(submitLocalMs);
        m[C::key_session_end_session_time_today] =
            UserBehaviourCounters::GetDaySessionTime(submitLocalMs) / 60000;
        m[C::key_session_end_banner_viewed_count] = UserBehaviourCounters::BannerViewedCount();
        ES::LogEvent(C::EventName_session_end, m);
    });
    // The counters start over even when the report failed: the next session must not add up two.
    UserBehaviourCounters::Clear();
}

// Sends only when the relative login day equals 2, by which time the draws of the first day are
// all in. On other days the call does nothing.
void SolitaireLogImpl::RecordGameCount_FirstDay() {
    Guard("RecordGameCount_FirstDay", [&] {
        if (KPFAppInfo::GetLoginDaysRelative() != 2) return;
        ABFeature(N::Feature_first_day, N::ABF_first_day_game_num,
                  static_cast<float>(UserDataDB::Instance().GetFirstDayDraws()));
    });
}

void SolitaireLogImpl::SetNewGameStrategy(int level) {
    Guard("SetNewGameStrategy",
          [&] { ABFeature(N::Feature_grading, N::ABF_grading_level, static_cast<float>(level)); });
}

// FeedbackViewed and OnEnterStageView also report through this method. The fields come from the
// protocol object built for the page, and building it is inside Guard too, so a failure there
// costs this one record.
void SolitaireLogImpl::PageShow(LogPageName page) {
    Guard("PageShow", [&] {
        ES::LogEvent(C::EventName_page_show, SolitaireESMsgMgr::GetPageShowProtocol(page).ToMap());
    });
}

void SolitaireLogImpl::OnClickMainPageButton(int entry) {
    Guard("OnClickMainPageButton", [&] {
        ES::LogEvent(C::EventName_main_page, EventPairs{"enter", std::to_string(entry)});
    });
}

// TotalWin spans the traditional-mode pairings of WinsTotal, while TodayWin comes from the daily
// counter, so the two need not cover the same rounds.
void SolitaireLogImpl::AppOpened() {
    Guard("AppOpened", [&] {
        FL::LogEvent(N::App_Opened, {"TotalWin", std::to_string(WinsTotal()), "TodayWin",
                                     std::to_string(DailyRoundCounters::GetTodayWinCount())});
        AF::LogEvent(N::App_Opened);
        if (NewUser()) FL::LogEventOnlyOnce(N::First_App_Opened);
    });
}

void SolitaireLogImpl::AppClosed() {
    Guard("AppClosed", [&] {
        const std::string last = GamePrefsStore::GetLastPlayTime();
        // Compares the first 10 characters of the last play time with today's UTC date, so
        // First_App_Closed goes out only if the last play was today. The length test comes first
        // so that an empty or short value is passed over. Unlike First_App_Opened, this isn't tied
        // to NewUser.
        if (last.size() >= 10 && last.substr(0, 10) == UtcDateText(KPClock::UtcNowMs()))
            FL::LogEventOnlyOnce(N::First_App_Closed);
        FL::LogEvent(N::App_Closed, {"TotalWin", std::to_string(WinsTotal()), "TodayWin",
                                     std::to_string(DailyRoundCounters::GetTodayWinCount())});
        AF::LogEvent(N::App_Closed);
    });
}

void SolitaireLogImpl::PicLoadStarted() {
    Guard("PicLoadStarted", [] { FirstThenPlain(N::First_App_PicLoad_Started, N::App_PicLoad_Started); });
}
void SolitaireLogImpl::PicLoadEnded() {
    Guard("PicLoadEnded", [] { FirstThenPlain(N::First_App_PicLoad_Ended, N::App_PicLoad_Ended); });
}
void SolitaireLogImpl::InitSuccess() {
    Guard("InitSuccess", [] { FirstThenPlain(N::First_App_Initial_Success, N::App_Initial_Success); });
}
void SolitaireLogImpl::SplashViewed() {
    Guard("SplashViewed", [] { FirstThenPlain(N::First_Splash_Viewed, N::Splash_Viewed); });
}
void SolitaireLogImpl::SplashDisappeared() {
    Guard("SplashDisappeared", [] { FirstThenPlain(N::First_Splash_Disappeared, N::Splash_Disappeared); });
}

// One page view is told to three senders. Only the once-only event inside FirstThenPlain is
// limited to new users; the other three calls happen on each view.
void SolitaireLogImpl::MainPageViewed() {
    Guard("MainPageViewed", [] {
        FirstThenPlain(N::First_MainPage_Viewed, N::MainPage_Viewed);
        AB::ABLogAppAction(N::AB_game_page_show, 1);
        AF::LogEvent(N::MainPage_Viewed);
    });
}

// ---- settings, menus and table dialogs

void SolitaireLogImpl::SettingViewed() { FL::LogEvent(N::Setting_Viewed); }
// These one-line methods pass a fixed event name and look nothing up, so there is no data source
// here for Guard to cover.
void SolitaireLogImpl::SettingDraw3On() { FL::LogEvent(N::Setting_Draw3_On); }
void SolitaireLogImpl::SettingDraw3Off() { FL::LogEvent(N::Setting_Draw3_OFF); }
void SolitaireLogImpl::VegaSwitchOn() { FL::LogEvent(N::Setting_Vegas_On); }
void SolitaireLogImpl::VegaSwitchOff() { FL::LogEvent(N::Setting_Vegas_Off); }

// The AB value is the stored click count and not a plain 1. For the current click to be included,
// the count must be raised before this call.
void SolitaireLogImpl::SettingThemeClicked() {
    Guard("SettingThemeClicked", [] {
        FL::LogEvent(N::Setting_Theme_Clicked);
        ABFeature(N::Feature_theme, N::ABF_theme_num,
                  static_cast<float>(GamePrefsStore::GetThemeClickTimes()));
    });
}

void SolitaireLogImpl::SettingHowToPlayClicked() { FL::LogEvent(N::Setting_HowToPlay_Clicked); }
void SolitaireLogImpl::SettingStatisticsClicked() { FL::LogEvent(N::Setting_Statistics_Clicked); }
void SolitaireLogImpl::SettingAboutClicked() { FL::LogEvent(N::Setting_About_Clicked); }
void SolitaireLogImpl::SettingFeedbackClicked() { FL::LogEvent(N::Setting_Feedback_Clicked); }
void SolitaireLogImpl::SettingQuitClicked() { FL::LogEvent(N::Setting_Quit_Clicked); }
void SolitaireLogImpl::QuitButtonClicked() { FL::LogEvent(N::Quit_QuitButton_Clicked); }

// Only switching on is reported; switching off sends nothing.
void SolitaireLogImpl::LeftHandModeSwitched(bool isLeftHandModeOn) {
    if (isLeftHandModeOn) FL::LogEvent(N::Setting_Left_On);
}

void SolitaireLogImpl::OnWinnigDealDone() {
    Guard("OnWinnigDealDone", [] {
        // The stored share is treated as a fraction and sent as a whole percentage, cut downwards:
        // 0.255 gives 25.
        const auto rate =
            static_cast<int>(std::floor(GamePrefsStore::GetRandomModeFixedHandPercent() * 100.0));
        FL::LogEvent(N::Setting_Winning_On, {"Rate", std::to_string(rate)});
    });
}

void SolitaireLogImpl::MenuGameClicked() { FL::LogEvent(N::MainPage_GameAlert_Clicked); }

// The settings count is filed under Feature_theme, next to the theme and preview counts, and the
// action name is what tells the three apart.
void SolitaireLogImpl::MenuSettingClicked() {
    Guard("MenuSettingClicked", [] {
        FL::LogEvent(N::MainPage_Setting_Clicked);
        ABFeature(N::Feature_theme, N::ABF_setting_num,
                  static_cast<float>(GamePrefsStore::GetSettingClickTimes()));
    });
}

void SolitaireLogImpl::MenuHintClicked() { FL::LogEvent(N::MainPage_Hint_Clicked); }
void SolitaireLogImpl::MenuUndoClicked() { FL::LogEvent(N::MainPage_Undo_Clicked); }
void SolitaireLogImpl::MenuGameViewed() { FL::LogEvent(N::GameAlert_Viewed); }
void SolitaireLogImpl::MenuGameNewGameClicked() { FL::LogEvent(N::GameAlert_NewGame_Clicked); }

// WinReplayClicked sends the same AB_game_replay action, so AB sees both buttons as one while the
// FL event names keep them apart.
void SolitaireLogImpl::MenuGameNewReplayGameClicked() {
    FL::LogEvent(N::GameAlert_ReplayGame_Clicked);
    AB::ABLogAppAction(N::AB_game_replay, 1);
}

void SolitaireLogImpl::OnCheckDeckView() { FL::LogEvent(N::ChangeDeck_Alert_Viewed); }
void SolitaireLogImpl::OnCheckDeckNewDealClick() { FL::LogEvent(N::ChangeDeck_Alert_NewDeal_Clicked); }
void SolitaireLogImpl::OnCheckDeckReplayClick() { FL::LogEvent(N::ChangeDeck_Alert_Replay_Clicked); }

void SolitaireLogImpl::NoMoveViewed() {
    Guard("NoMoveViewed", [] { FL::LogEvent(N::NoMove_Alert_Viewed, {"mode", ModeLabel()}); });
}

void SolitaireLogImpl::NoMoveNewGameClicked() { FL::LogEvent(N::NoMove_NewGame_Clicked); }
void SolitaireLogImpl::NoMoveBackClicked() { FL::LogEvent(N::NoMove_Back_Clicked); }

// The style text goes to FL only; the AB feature gets a plain 1 whichever control was shown.
void SolitaireLogImpl::AutoCompViewed(ClickAreaKind style) {
    FL::LogEvent(N::MainPage_AutoComp_Viewed, {"StyleType", ClickAreaName(style)});
    ABFeature(N::Feature_autocomp, N::ABF_autocomp_viewed, 1);
}

void SolitaireLogImpl::AutoCompClicked(ClickAreaKind style) {
    FL::LogEvent(N::MainPage_AutoComp_Clicked, {"StyleType", ClickAreaName(style)});
    ABFeature(N::Feature_autocomp, N::ABF_autocomp_clicked, 1);
}

// ---- themes and table backgrounds

void SolitaireLogImpl::ThemeViewed() { FL::LogEvent(N::Theme_Viewed); }

// Like the theme click count, the preview number is read from preferences at call time, so it has
// to be stored beforehand.
void SolitaireLogImpl::ThemeShowViewClicked() {
    Guard("ThemeShowViewClicked", [] {
        FL::LogEvent(N::Theme_Detail_Viewed);
        ABFeature(N::Feature_theme, N::ABF_preview_num,
                  static_cast<float>(GamePrefsStore::GetPreviewClickTimes()));
    });
}

void SolitaireLogImpl::ThemeFrontsCuted() { FL::LogEvent(N::Theme_Fronts_Cuted); }
void SolitaireLogImpl::ThemeBacksCuted() { FL::LogEvent(N::Theme_Backs_Cuted); }
void SolitaireLogImpl::ThemeBoardsCuted() { FL::LogEvent(N::Theme_Boards_Cuted); }
void SolitaireLogImpl::ThemeBacksClicked() { FL::LogEvent(N::Theme_Backs_Clicked); }
void SolitaireLogImpl::ThemeBoardsClicked() { FL::LogEvent(N::Theme_Boards_Clicked); }

// Current and previous boards are both read at call time, so the switch must already have been
// made in the theme manager. Without a manager or a current board the id is 0, and the use and
// game counts are then looked up for id 0.
void SolitaireLogImpl::BackgroundChange(int isAuto) {
    Guard("BackgroundChange", [&] {
        GameThemeManager* themes = Themes();
        const auto current = themes ? themes->GetCurrentBackground() : nullptr;
        const auto previous = themes ? themes->GetPreBackground() : nullptr;
        const int id = current ? current->id : 0;
        EsMap m = EsMap::object();
        m["current_background_id"] = id;
        m["pre_background_id"] = previous ? previous->id : 0;
        m["is_auto"] = isAuto;
        m["change_num"] = ThemeUsageStats::GetBoardChangeCount();
        m["current_background_usetimes"] = ThemeUsageStats::GetBoardUseCount(id);
        m["current_background_game"] = ThemeUsageStats::GetBoardGameCount(id);
        m["change_interval"] = ThemeUsageStats::GetBoardChangeInterval();
        ES::LogEvent(C::EventName_background, m);
    });
}

// Same shape as BackgroundChange, but the front pointers are read straight from the manager, so
// both the manager and the pointer are tested before use. The use and game counts belong to the
// new front, not the previous one.
void SolitaireLogImpl::CardFrontChange() {
    Guard("CardFrontChange", [&] {
        GameThemeManager* themes = Themes();
        const int id = themes && themes->pokerFront ? themes->pokerFront->id : 0;
        EsMap m = EsMap::object();
        m["current_card_id"] = id;
        m["pre_card_id"] = themes && themes->prePokerFront ? themes->prePokerFront->id : 0;
        m["change_card_num"] = ThemeUsageStats::GetFrontChangeCount();
        m["current_card_usetimes"] = ThemeUsageStats::GetFrontUseCount(id);
        m["current_card_game"] = ThemeUsageStats::GetFrontGameCount(id);
        m["change_card_interval"] = ThemeUsageStats::GetFrontChangeInterval();
        ES::LogEvent(C::EventName_card, m);
    });
}

// Card backs are kept as plain ids and not as pointers, so the manager is the only thing to test
// for null.
void SolitaireLogImpl::CardBackChange() {
    Guard("CardBackChange", [&] {
        GameThemeManager* themes = Themes();
        const int id = themes ? themes->backThemeResId : 0;
        EsMap m = EsMap::object();
        m["current_cardback_id"] = id;
        m["pre_cardback_id"] = themes ? themes->preCardBackThemeResId : 0;
        m["change_cardback_num"] = ThemeUsageStats::GetBackChangeCount();
        m["current_cardback_usetimes"] = ThemeUsageStats::GetBackUseCount(id);
        m["current_cardback_game"] = ThemeUsageStats::GetBackGameCount(id);
        m["change_cardback_interval"] = ThemeUsageStats::GetBackChangeInterval();
        ES::LogEvent(C::EventName_cardback, m);
    });
}

void SolitaireLogImpl::GameTableReady() {
    Guard("GameTableReady", [&] {
        // Lets the board summary through once a day; GameTableReady itself may be called for each
        // table.
        if (!IsTodayReported(N::DayMark_current_background_situation)) {
            GameThemeManager* themes = Themes();
            const size_t boards = themes ? themes->GetValidBoardInfoList().size() : 0;
            ES::LogEvent(C::EventName_current_background_situation,
                         EventPairs{"auto_button", GamePrefsStore::IsRandomBackgroundOn() ? "1" : "0",
                                    "background_num", std::to_string(boards)});
        }
    });
    // Placed after Guard, so the day is marked even when the report threw, and it isn't tried
    // again until the next day. Later calls on the same day rewrite the mark with a newer time of
    // that day, which leaves the check's answer unchanged.
    MarkReportedToday(N::DayMark_current_background_situation);
}

// ---- game flow on the table

void SolitaireLogImpl::NewGameStartSendCard() {
    // Tells FL and AF that a game started. NewGameStartTimer tells AB and GameStartTimer tells ES,
    // so a change to what counts as a start touches all three methods.
    Guard("NewGameStartSendCard", [&] {
        EventPairs pairs;
        // WinRate is added to the first start of a later day: a mark must exist, which rules out a
        // first start ever, and it must not be from today. The rate is a fraction, so 0.37 becomes
        // 37 and is sent as 40.
        if (!GamePrefsStore::GetString(N::DayMark_Game_Started).empty() &&
            !IsTodayReported(N::DayMark_Game_Started)) {
            pairs.push_back("WinRate");
            pairs.push_back(WinRateBucket(static_cast<double>(GameStatsRecorder::TotalWinRate()) * 100.0));
        }
        auto& picker = WinAnimPicker::Instance();
        // Elements of a braced list are const, so each one is copied into text and the copy is
        // moved on. Names and values must keep alternating; one missing entry would shift each
        // pair after it.
        for (std::string text :
             {std::string("LastDeal_Anim_Id"), std::to_string(GameSessionData::Instance().GetLastWinAnimId()),
              std::string("play_rules"), picker.GetPlayRuleName(), std::string("distribution_method"),
              picker.GetAnimSourceName()})
            pairs.push_back(std::move(text));
        // The list returned by GameTriple lives until the loop ends, so its strings can be moved
        // out of it.
        for (auto& text : GameTriple()) pairs.push_back(std::move(text));
        FL::LogEvent(N::Game_Started, pairs);
        // Has to stay below the WinRate check, which reads the earlier mark. A throw before this
        // point leaves the old mark in place for the next start to check.
        MarkReportedToday(N::DayMark_Game_Started);
        AF::LogEvent(N::Game_Started);
        if (!NewUser()) return;
        static const char* const kStarts[] = {N::First_Started, N::Second_Started, N::Third_Started,
                                              N::Forth_Started};
        const int games = GamesTotal();
        // The total is the index itself: 0 games gives First_Started, 3 gives Forth_Started, and
        // from 4 on nothing is sent. The game now starting must therefore not be counted yet. The
        // upper bound has to match the length of kStarts.
        if (games >= 0 && games < 4)
            FL::LogEventOnlyOnce(kStarts[games], {"land_effect_type",
                                                  std::to_string(CardLandEffectConfig::GetCardLandEffect())});
    });
}

void SolitaireLogImpl::NewGameStartTimer() { AB::ABLogAppAction(N::AB_game_started, 1); }

void SolitaireLogImpl::GameStartTimer() {
    Guard("GameStartTimer",
          [] { ES::LogEvent(C::EventName_game_started, SolitaireESMsgMgr::GetGameStartProtocol().ToMap()); });
}

// Picks its name from the total in the same way as NewGameStartSendCard, so it too must run before
// the current game is added. There are three names here, so totals 0 to 2 send and 3 no longer
// does.
void SolitaireLogImpl::GameStartedFinished() {
    Guard("GameStartedFinished", [] {
        if (!NewUser()) return;
        static const char* const kFinished[] = {N::First_Started_Finished, N::Second_Started_Finished,
                                                N::Third_Started_Finished};
        const int games = GamesTotal();
        if (games >= 0 && games < 3)
            FL::LogEventOnlyOnce(
                kFinished[games],
                {"land_effect_type", std::to_string(CardLandEffectConfig::GetCardLandEffect())});
    });
}

// Reports for new users only and through the once-only call, so the details are those of the first
// move tried, which may be a failed one with If_Move set to False.
void SolitaireLogImpl::Move(bool moveSuccess, const std::string& moveType, const std::string& moveArea) {
    Guard("Move", [&] {
        if (NewUser())
            FL::LogEventOnlyOnce(N::First_Move, {"If_Move", moveSuccess ? "True" : "False", "MoveType",
                                                 moveType, "MoveArea", moveArea});
    });
}

void SolitaireLogImpl::OpenCard() {
    Guard("OpenCard", [] {
        if (NewUser()) FL::LogEventOnlyOnce(N::First_Open_Card);
    });
}

void SolitaireLogImpl::GameWon() {
    Guard("GameWon", [] {
        FL::LogEvent(N::Game_Won, GameTriple());
        AF::LogEvent(N::Game_Won);
    });
}

void SolitaireLogImpl::GameNoMove() {
    Guard("GameNoMove", [] { FL::LogEvent(N::Game_NoMove, GameTriple()); });
}
void SolitaireLogImpl::GameReplay() {
    Guard("GameReplay", [] { FL::LogEvent(N::Game_Replayed, GameTriple()); });
}

void SolitaireLogImpl::GameFinished(const std::string& finishType) {
    Guard("GameFinished", [&] {
        // Leaves only the lambda: an empty finish type skips the AB and FL events, while the ES
        // record after this block is still sent.
        if (finishType.empty()) return;
        const int games = GamesTotal();
        const bool win = finishType == "Win";
        // By now the total has to include the finished round, so 1 stands for the first. A win at
        // a total of 2 sends round2_result with 1 and round2_time with the game time; a finish
        // other than Win sends 0 as the result.
        if (games >= 1 && games <= 5) {
            AB::ABLogAppAction(fmt::format("round{}_result", games), win ? 1.f : 0.f);
            AB::ABLogAppAction(fmt::format("round{}_time", games),
                               static_cast<float>(GameSessionData::Instance().GameTime()));
        }
        AB::ABLogAppAction(N::AB_game_end, 1);
        // Win, Lose and Break each add one action of their own, Lose as AB_game_nomove and Break
        // as AB_game_lose. Another text adds nothing beyond AB_game_end. The match is exact, so
        // the caller's spelling and capitals count.
        if (win) AB::ABLogAppAction(N::AB_game_win, 1);
        if (finishType == "Lose") AB::ABLogAppAction(N::AB_game_nomove, 1);
        if (finishType == "Break") AB::ABLogAppAction(N::AB_game_lose, 1);
        static const char* const kFinished[] = {N::First_Game_Finished, N::Second_Game_Finished,
                                                N::Third_Game_Finished};
        // Totals 1 to 3 map to indexes 0 to 2. The lower bound matters as much as the upper one,
        // since a total of 0 would read in front of the array.
        if (NewUser() && games >= 1 && games <= 3)
            FL::LogEventOnlyOnce(kFinished[games - 1], {"FinishType", finishType});
    });
    // The event-service record goes out even when an analytics step above failed.
    Guard("GameFinished",
          [] { ES::LogEvent(C::EventName_game_ended, SolitaireESMsgMgr::GetGameEndedProtocol().ToMap()); });
}

// The running number of records goes to FL in an event of its own; AB gets a plain 1 for both
// actions.
void SolitaireLogImpl::ScoreRecordBreaked(int totalTimes) {
    FL::LogEvent(N::MainPage_NewRecord_Viewed);
    FL::LogEvent(N::MainPage_NewRecord_Times, {"TotalTimes", std::to_string(totalTimes)});
    ABFeature(N::Feature_record, N::ABF_record_anim_viewed, 1);
    ABFeature(N::Feature_record, N::ABF_break_record_times, 1);
}

// ---- win animation and win screens

void SolitaireLogImpl::CardFlyViewed(int animId) {
    // A play status of 0 marks a first showing here, whereas CardFlySkipped looks for 1. The
    // status must therefore be raised after this call and before a skip is reported, or
    // If_anim_first comes out wrong in one of the two.
    Guard("CardFlyViewed", [&] {
        FlyCardFeatures(N::ABF_flycard_viewed);
        auto& picker = WinAnimPicker::Instance();
        FL::LogEvent(N::MainPage_CardFly_Viewed,
                     {"animation_id", std::to_string(animId), "If_anim_first",
                      GamePrefsStore::GetLastFlyAnimPlayStatus(animId) == 0 ? "1" : "0", "play_rules",
                      picker.GetPlayRuleName(), "distribution_method", picker.GetAnimSourceName(), "mode",
                      ModeLabel()});
    });
}

// Sends the same fields as CardFlyViewed so that skips can be set against views for one animation,
// rule or mode. If_anim_first is 1 only while the stored status is exactly 1.
void SolitaireLogImpl::CardFlySkipped(int animId) {
    Guard("CardFlySkipped", [&] {
        FlyCardFeatures(N::ABF_flycard_skip_clicked);
        auto& picker = WinAnimPicker::Instance();
        FL::LogEvent(N::MainPage_CardFly_Skiped,
                     {"animation_id", std::to_string(animId), "If_anim_first",
                      GamePrefsStore::GetLastFlyAnimPlayStatus(animId) == 1 ? "1" : "0", "play_rules",
                      picker.GetPlayRuleName(), "distribution_method", picker.GetAnimSourceName(), "mode",
                      ModeLabel()});
    });
}

void SolitaireLogImpl::CardFlyEnded() { FL::LogEvent(N::MainPage_CardFly_Ended); }

void SolitaireLogImpl::WinAniViewed() {
    Guard("WinAniViewed", [] {
        // Needs a new user with exactly one counted game, so the round just won must be in the
        // total before this is called. WinAniEnded and WinPageViewed rest on the same test.
        if (NewUser() && GamesTotal() == 1) FL::LogEventOnlyOnce(N::First_WinAni_Viewed);
        FL::LogEvent(N::WinPage_WinAni_Viewed);
        AB::ABLogAppAction(N::AB_win_anni_show, 1);
    });
}

// Outside the first counted game of a new user this sends nothing, while WinAniViewed still
// reports to FL and AB.
void SolitaireLogImpl::WinAniEnded() {
    Guard("WinAniEnded", [] {
        if (NewUser() && GamesTotal() == 1) FL::LogEventOnlyOnce(N::First_WinAni_Ended);
    });
}

void SolitaireLogImpl::WinPageViewed() {
    Guard("WinPageViewed", [] {
        if (NewUser() && GamesTotal() == 1) FL::LogEventOnlyOnce(N::First_WinPage_Viewed);
    });
}

void SolitaireLogImpl::WinResultViewed() {
    Guard("WinResultViewed", [] { FL::LogEvent(N::WinPage_Result_Viewed, {"mode", ModeLabel()}); });
}

void SolitaireLogImpl::WinNewGameClicked() { FL::LogEvent(N::WinPage_NewGame_Clicked); }

void SolitaireLogImpl::WinReplayClicked() {
    FL::LogEvent(N::WinPage_Replay_Clicked);
    AB::ABLogAppAction(N::AB_game_replay, 1);
}

// ---- ads

void SolitaireLogImpl::AdBannerViewed() {
    FL::LogEvent(N::Ad_Banner_Viewed);
    AB::ABLogAppAction(N::AB_ad_banner_show, 1);
}

void SolitaireLogImpl::AdBannerClicked() {
    FL::LogEvent(N::Ad_Banner_Clicked);
    AB::ABLogAppAction(N::AB_ad_banner_click, 1);
}

void SolitaireLogImpl::AdInterstitialChance() { FL::LogEvent(N::Ad_Interstitial_Chance); }

// If_Internet is the reachability at the moment of the call, sent as the text True or False.
void SolitaireLogImpl::AdInterstitialRequest() {
    Guard("AdInterstitialRequest", [] {
        FL::LogEvent(N::Ad_Interstitial_Request, {"If_Internet", InternetFlag()});
    });
}

void SolitaireLogImpl::AdInterstitialViewed() {
    FL::LogEvent(N::Ad_Interstitial_Viewed);
    AB::ABLogAppAction(N::AB_ad_interstitial_show, 1);
}

void SolitaireLogImpl::AdInterstitialClicked() {
    FL::LogEvent(N::Ad_Interstitial_Clicked);
    AB::ABLogAppAction(N::AB_ad_interstitial_click, 1);
}

// The names say interstitial, but the four MagicCardAd methods send Ad_Reward events, so their
// counts stay apart from the interstitial group above. They report to FL only.
void SolitaireLogImpl::MagicCardAdInterstitialChance() { FL::LogEvent(N::Ad_Reward_Chance); }

void SolitaireLogImpl::MagicCardAdInterstitialRequest() {
    Guard("MagicCardAdInterstitialRequest", [] {
        FL::LogEvent(N::Ad_Reward_Request, {"If_Internet", InternetFlag()});
    });
}

void SolitaireLogImpl::MagicCardAdInterstitialViewed() { FL::LogEvent(N::Ad_Reward_Viewed); }
void SolitaireLogImpl::MagicCardAdInterstitialClicked() { FL::LogEvent(N::Ad_Reward_Clicked); }

// ---- props

namespace {
// Shared path for the alert, video and use steps of both props. It sends the prop's own event with
// the source text, then noMoveEvent with the mode, then a count of 1 for AB. noMoveEvent goes out
// whatever the source is. The event name doubles as the Guard label, so a dropped report is logged
// under the event and not under the calling method.
void PropEvent(const char* event, const char* noMoveEvent, int source, const char* feature,
               const char* action) {
    Guard(event, [&] {
        FL::LogEvent(event, {"Type", SolitaireLogImpl::PropSourceText(source)});
        FL::LogEvent(noMoveEvent, {"mode", ModeLabel()});
        ABFeature(feature, action, 1);
    });
}
}  // namespace

// Magic card and shuffle pass the same NoMove event names for matching steps. In FL those events
// tell the mode but not the prop; the first event and the AB feature tell the prop.
void SolitaireLogImpl::MagicCardAlertViewed(int source) {
    PropEvent(N::MagicCard_Alert_Viewed, N::NoMove_ItemsAlert_Viewed, source, N::Feature_magiccard,
              N::ABF_magiccard_alert_viewed);
}
void SolitaireLogImpl::MagicCardVideoClicked(int source) {
    PropEvent(N::MagicCard_Video_Clicked, N::NoMove_GetItems_Clicked, source, N::Feature_magiccard,
              N::ABF_magiccard_video_clicked);
}
void SolitaireLogImpl::MagicCardUseClicked(int source) {
    PropEvent(N::MagicCard_Use_Clicked, N::NoMove_UseItem_Clicked, source, N::Feature_magiccard,
              N::ABF_magiccard_use_clicked);
}
// The source argument is accepted but not reported, and AB isn't told. ShufflePropGetSuccess
// ignores its source as well but does send an AB action.
void SolitaireLogImpl::MagicCardGetSuccess(int) { FL::LogEvent(N::MagicCard_Card_Get); }
void SolitaireLogImpl::ShufflePropAlertViewed(int source) {
    PropEvent(N::ShuffleProp_Alert_Viewed, N::NoMove_ItemsAlert_Viewed, source, N::Feature_shuffle,
              N::ABF_shuffle_alert_viewed);
}
void SolitaireLogImpl::ShufflePropVideoClicked(int source) {
    PropEvent(N::ShuffleProp_Video_Clicked, N::NoMove_GetItems_Clicked, source, N::Feature_shuffle,
              N::ABF_shuffle_video_clicked);
}
void SolitaireLogImpl::ShufflePropUseClicked(int source) {
    PropEvent(N::ShuffleProp_Use_Clicked, N::NoMove_UseItem_Clicked, source, N::Feature_shuffle,
              N::ABF_shuffle_use_clicked);
}
void SolitaireLogImpl::ShufflePropGetSuccess(int) {
    FL::LogEvent(N::ShuffleProp_Card_Get);
    ABFeature(N::Feature_shuffle, N::ABF_shuffle_prop_get, 1);
}

// ---- rate prompt, feedback, questionnaire, guidance and notices

void SolitaireLogImpl::RateAlertViewed(const std::string& time) {
    FL::LogEvent(N::RateAlert_Viewed, {"AlertTime", time});
}
void SolitaireLogImpl::RateAlertRateClicked(const std::string& time) {
    FL::LogEvent(N::RateAlert_Rate_Clicked, {"AlertTime", time});
}
void SolitaireLogImpl::RateAlertStarClicked(const std::string& time, int count) {
    FL::LogEvent(N::RateAlert_Star_Clicked, {"AlertTime", time, "StarType", std::to_string(count)});
}
void SolitaireLogImpl::RateAlertCloseClicked(const std::string& time) {
    FL::LogEvent(N::RateAlert_Closed, {"AlertTime", time});
}

// Clears the main page flag before reporting the page. SessionEnd reads that flag, so a session
// that ends while it is still cleared is reported with value_setting as its page.
void SolitaireLogImpl::FeedbackViewed(bool fromSetting) {
    FL::LogEvent(N::Feedback_Viewed, {"From", FromText(fromSetting)});
    UserBehaviourCounters::SetInMainPage(0);
    PageShow(LogPageName::feedback);
}

void SolitaireLogImpl::FeedbackSubmitClicked(bool fromSetting, const EsMap& answers) {
    FL::LogEvent(N::Feedback_Sumbit_Clicked, {"From", FromText(fromSetting)});
    // Answers that aren't a key and value object are left out, and the click event above has been
    // sent by then. An empty object still goes out here, whereas InvestigationSubmitClick holds it
    // back.
    if (answers.is_object())
        Guard("FeedbackSubmitClicked", [&] { ES::LogEvent(C::EventName_Feedback, answers); });
}

void SolitaireLogImpl::FeedbackCloseClicked() { FL::LogEvent(N::Feedback_Close_Clicked); }

// One event name serves two steps: it carries Origin here and Submit in InvestigationSubmitClick.
// The stored submit count goes to AB for the settings route only.
void SolitaireLogImpl::GoIntoInvestigationFromSetting(bool fromSetting) {
    Guard("GoIntoInvestigationFromSetting", [&] {
        FL::LogEvent(N::settings_investgation, {"Origin", fromSetting ? "Settings" : "Alert"});
        if (fromSetting)
            ABFeature(N::Feature_investigation, N::ABF_setting_investigation_num,
                      static_cast<float>(GamePrefsStore::GetInvestigatedSubmitCount()));
    });
}

// Submit is 0 when clickBack is set and 1 otherwise. The AB count and the answers don't depend on
// clickBack: a non-empty object is sent in both cases.
void SolitaireLogImpl::InvestigationSubmitClick(const EsMap& answers, bool clickBack) {
    Guard("InvestigationSubmitClick", [&] {
        FL::LogEvent(N::settings_investgation, {"Submit", clickBack ? "0" : "1"});
        ABFeature(N::Feature_investigation, N::ABF_submit_num,
                  static_cast<float>(GamePrefsStore::GetInvestigatedSubmitCount()));
        if (answers.is_object() && !answers.empty()) ES::LogEvent(C::EventName_investigation_result, answers);
    });
}

void SolitaireLogImpl::NewGuidanceAlertViewed() {
    FL::LogEvent(N::NewGuidance_Alert_Viewed);
    ABFeature(N::Feature_newguide, N::ABF_newguide_alert_viewed, 1);
}
void SolitaireLogImpl::NewGuidanceSkipClicked() {
    FL::LogEvent(N::NewGuidance_SKIP_Clicked);
    ABFeature(N::Feature_newguide, N::ABF_newguide_skip_clicked, 1);
}
void SolitaireLogImpl::NewGuidanceOkClicked() {
    FL::LogEvent(N::NewGuidance_OK_Clicked);
    ABFeature(N::Feature_newguide, N::ABF_newguide_ok_clicked, 1);
}
// The time is sent to FL as text; AB gets only a count of 1.
void SolitaireLogImpl::NewGuidanceViewed(int seconds) {
    FL::LogEvent(N::NewGuidance_Viewed, {"Time", std::to_string(seconds)});
    ABFeature(N::Feature_newguide, N::ABF_NewGuidance_Viewed, 1);
}
void SolitaireLogImpl::OnWhatsNewViewed() { FL::LogEvent(N::What_Is_New_Viewed); }
void SolitaireLogImpl::OnWhatsNewClicked() { FL::LogEvent(N::What_Is_New_Btn_Clicked); }
void SolitaireLogImpl::OnUpdateVersionTipViewed() { FL::LogEvent(N::Update_Alert_Viewed); }
void SolitaireLogImpl::OnUpdateVersionTipConfirmClicked() { FL::LogEvent(N::Update_Alert_Confrim_Clicked); }

// ---- rewards and gifts

void SolitaireLogImpl::LoginRewardViewed(NoticeKind kind) {
    FL::LogEvent(N::RewardPage_Showed, {"type", NoticeName(kind)});
}
// Sends two events with the same type. The running total is on the second one only, so a
// receivedCount of 3 shows up as TotalTimes 3 under LoginReward_Times.
void SolitaireLogImpl::LoginRewardViewCollectClick(NoticeKind kind, int receivedCount) {
    FL::LogEvent(N::RewardPage_Collect_Clicked, {"type", NoticeName(kind)});
    FL::LogEvent(N::LoginReward_Times,
                 {"TotalTimes", std::to_string(receivedCount), "type", NoticeName(kind)});
}
void SolitaireLogImpl::LoginRewardGetClicked(NoticeKind kind) {
    FL::LogEvent(N::RewardPage_Get_Clicked, {"type", NoticeName(kind)});
}
// The sign-in page is counted in AB under Feature_rewardpage, while FL has a separate SignPage
// event for it.
void SolitaireLogImpl::OnSignInViewed() {
    ABFeature(N::Feature_rewardpage, N::ABF_rewardpage_showed, 1);
    FL::LogEvent(N::SignPage_Showed);
}
void SolitaireLogImpl::OnSignInClaimClicked() { FL::LogEvent(N::SignPage_Claim_Clicked); }
void SolitaireLogImpl::OnSignInRewardViewed() { FL::LogEvent(N::RewardDetail_Showed); }
void SolitaireLogImpl::OnSignInRewardClickOK() { FL::LogEvent(N::RewardDetail_OK_Clicked); }
void SolitaireLogImpl::OnSignInRewardClickUseNow() { FL::LogEvent(N::RewardDetail_UseNow_Clicked); }
// Sends the stored number of tips and not a plain 1, so the tip has to be counted before this call
// to be included. The click method below does the same with its own count under the same feature.
void SolitaireLogImpl::SendBackgroundToastAppear() {
    Guard("SendBackgroundToastAppear", [] {
        ABFeature(N::Feature_gift_tip, N::ABF_tip_num,
                  static_cast<float>(GamePrefsStore::GetSendGiftTipNum()));
    });
}
void SolitaireLogImpl::SendBackgroundToastClick() {
    Guard("SendBackgroundToastClick", [] {
        ABFeature(N::Feature_gift_tip, N::ABF_jump_num,
                  static_cast<float>(GamePrefsStore::GetSendGiftTipClickNum()));
    });
}

// ---- challenge (stage) mode

void SolitaireLogImpl::OnChapterUnLocked() {
    // Repeats the action for each name in Feature_chapter, so a new name in that list is reported
    // without a change here.
    for (const char* feature : N::Feature_chapter) ABFeature(feature, N::ABF_chapter_unlocked, 1);
}

// PageShow has a Guard of its own and stands outside the one below, so a failed page record
// doesn't stop the challenge record.
void SolitaireLogImpl::OnEnterStageView() {
    PageShow(LogPageName::challenge);
    Guard("OnEnterStageView", [] {
        auto& stages = StageDataManager::Instance();
        EsMap m = EsMap::object();
        m["current_chapter"] = stages.NewestChapterId();
        m["current_section"] = stages.NewestSectionId();
        m["is_allunlocked"] = StringParseUtils::BoolToYN(stages.IsNewestAtLastSection());
        ES::LogEvent(C::EventName_challenge, m);
    });
}

void SolitaireLogImpl::OnClickStageViewSection(int sectionId) {
    Guard("OnClickStageViewSection", [&] {
        ES::LogEvent(C::EventName_challenge_click, EventPairs{"click_section", std::to_string(sectionId)});
    });
}

// The section number is the ordinal of the newest section, looked up when the view is reported, so
// the unlock must already be stored by then.
void SolitaireLogImpl::OnSectionUnlockViewed() {
    Guard("OnSectionUnlockViewed", [] {
        FL::LogEvent(
            N::Section_Unlock_Viewed,
            {"section_number", std::to_string(StageDataManager::Instance().GetNewestSectionOrdinal())});
    });
}

}  // namespace sol
