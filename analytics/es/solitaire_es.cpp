/*
 * Builds event records from the player's and the round's current state and hands them to
 * PmRecordKit. LogEvent first has SolitaireESCommonDic rebuild the common keys, copies them, adds
 * the caller's keys that do not clash, and passes on the result. For the structured events,
 * SolitaireESMsgMgr fills a protocol struct from the game's singletons and ToMap turns it into an
 * ordered map that LogEvent can take. The singletons are read at the moment of the call, so a
 * protocol must be taken while they still describe the round in question.
 */
#include "analytics/es/solitaire_es.h"

#include <cmath>

#include "analytics/catalogue/solitaire_es_constant.h"
#include "analytics/record/pm_record_kit.h"
#include "config/quillon/kp_quillon.h"
#include "core/deal/strategy/game_strategy_manager.h"
#include "core/game/game_session_data.h"
#include "core/player/daily_round_counters.h"
#include "core/player/player_level_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/log/kp_log.h"
#include "foundation/singleton_obj.h"
#include "resources/game_theme_manager.h"

namespace sol {
namespace C = SolitaireESConstant;
namespace {

// Counted in bytes and applied to the log line only; the record keeps the longer value.
constexpr size_t kDebugValueLimit = 500;

// rfind with position 0 can match only at the start, so this is a prefix test that does not scan
// the rest of the key.
bool IsFreeText(const std::string& key) { return key.rfind(SolitaireES::kFreeTextPrefix, 0) == 0; }

// Free text appears in the log only as its size, so what the player typed stays out of it: a
// five-byte text shows as <5 bytes>. A free-text key whose value is not a string shows 0 bytes.
std::string DebugValue(const std::string& key, const EsMap& value) {
    if (IsFreeText(key))
        return "<" + std::to_string(value.is_string() ? value.get_ref<const std::string&>().size() : 0) +
               " bytes>";
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    if (text.size() > kDebugValueLimit) text = text.substr(0, kDebugValueLimit) + "...";
    return text;
}

// A text cut on a UTF-8 boundary at no more than `limit` characters.
std::string CutChars(const std::string& text, size_t limit) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted. With
        // limit 1, "éa" (two bytes plus one) counts é at index 0, passes over index 1 and stops at
        // index 2, which returns the whole é.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == limit) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

// Amounts are stored per draw mode, scoring mode and game mode; these two helpers fix the game
// mode to traditional, so games of other modes stay out of the totals and win rates below.
int ClassicGames(bool drawOne, bool vegas) {
    return GamePrefsStore::GetGameAmount({drawOne, vegas, GameModeType::traditional});
}
int ClassicWins(bool drawOne, bool vegas) {
    return GamePrefsStore::GetWinAmount({drawOne, vegas, GameModeType::traditional});
}

}  // namespace

void SolitaireES::LogEvent(const std::string& event, const EventPairs& pairs) {
    if (pairs.size() % 2 != 0) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, kOddText);
        return;
    }
    EsMap map = EsMap::object();
    // A repeated key keeps its first position but takes the last value: a=1, b=2, a=3 becomes a=3,
    // b=2.
    for (size_t i = 0; i < pairs.size(); i += 2) map[pairs[i]] = pairs[i + 1];
    LogEvent(event, map);
}

// The common keys go in before the caller's, and the ordered map keeps that order in the record. A
// null map adds nothing, so the event then carries the common keys alone.
void SolitaireES::LogEvent(const std::string& event, const EsMap& map) {
    auto& common = SolitaireESCommonDic::Instance();
    // The refresh has to come before the copy; otherwise the record would carry the values of the
    // previous event.
    common.SetCommonKeyValues();
    EsMap record = common.GetRecordMap();
    if (map.is_object()) {
        for (const auto& [key, value] : map.items()) {
            if (key == "action" || key == "network_state") {
                KPLog::Log("SolitaireESLog " + event + ": the key " + key +
                           " belongs to the record kit, dropped");
                continue;
            }
            if (record.contains(key)) continue;  // a common key keeps its common value
            // Only strings are cut; any other value under a free-text key goes in unchanged.
            if (IsFreeText(key) && value.is_string())
                record[key] = CutChars(value.get<std::string>(), kFreeTextLimit);
            else record[key] = value;
        }
    }
    // The line is put together before the record is moved into the kit, because the record's
    // contents cannot be relied on afterwards.
    std::string line = "[SolitaireESLog=====" + event;
    for (const auto& [key, value] : record.items()) line += "=====" + key + ":" + DebugValue(key, value);
    line += "]";
    PmRecordKit::Log(event, std::move(record));
    KPLog::Log(line);
}

void SolitaireES::LogEventOnlyOnce(const std::string& event, const EventPairs& pairs) {
    if (EventOnceMarks::IsMarked(event)) return;
    LogEvent(event, pairs);
    // The mark is the one the channel classes use, so an event name already logged once through
    // them is skipped here too. It is set even when LogEvent refused an odd list.
    EventOnceMarks::Mark(event);
}

void SolitaireES::LogEventOnlyOnce(const std::string& event, const EsMap& map) {
    if (EventOnceMarks::IsMarked(event)) return;
    LogEvent(event, map);
    EventOnceMarks::Mark(event);
}

// Builds a complete new map and swaps it in at the end, so no value of an earlier event survives.
// The order of the assignments is the order of the keys in each record.
void SolitaireESCommonDic::SetCommonKeyValues() {
    EsMap m = EsMap::object();
    m[C::key_common_today_rounds] = DailyRoundCounters::GetTodayRoundAmount();
    m[C::key_common_today_win] = DailyRoundCounters::GetTodayWinCount();
    m[C::key_common_today_nomove] = DailyRoundCounters::GetTodayNoMoveAmount();
    // The sum runs over the four combinations of draw mode and scoring mode; a new mode would need
    // its own term here and in the wins below.
    m[C::key_common_total_rounds] = ClassicGames(true, true) + ClassicGames(true, false) +
                                    ClassicGames(false, true) + ClassicGames(false, false);
    m[C::key_common_total_win] = ClassicWins(true, true) + ClassicWins(true, false) +
                                 ClassicWins(false, true) + ClassicWins(false, false);
    m[C::key_common_total_nomove] = UserDataDB::Instance().GetTotalFailedRound();
    m[C::key_common_resource_version_code] = KPQuillon::GetConfigVersion();
    // Stays 0 when there is no theme manager or no current background, so the key is present in
    // either case.
    int backgroundId = 0;
    if (auto* themes = GameThemeManager::Instance())
        if (auto bg = themes->GetCurrentBackground()) backgroundId = bg->id;
    m[C::key_common_current_background_id] = backgroundId;
    m[C::key_common_user_level] = PlayerLevelManager::Instance().Level();
    m[C::key_common_user_exp] = PlayerLevelManager::Instance().Exp();
    m[C::key_common_login_day_absolute] = KPFAppInfo::GetLoginDaysAbsolute();
    m[C::key_common_login_day_relative] = KPFAppInfo::GetLoginDaysRelative();
    recordMap_ = std::move(m);
}

// The map keeps insertion order, so moving a line here changes the order of the keys in the
// record.
EsMap ESLogGameStartedProtocol::ToMap() const {
    EsMap m = EsMap::object();
    m[C::key_game_start_round_id] = round_id;
    m[C::key_game_start_round_draw_num] = round_draw_num;
    m[C::key_game_start_round_mode] = round_mode;
    m[C::key_game_start_difficulty_degree] = difficulty_degree;
    m[C::key_game_start_round_type] = round_type;
    m[C::key_game_start_player_grading] = player_grading;
    return m;
}

EsMap ESLogPageShowProtocol::ToMap() const {
    EsMap m = EsMap::object();
    m[C::key_page_show_player_grading] = player_grading;
    m[C::key_page_show_initial_player_grading] = initial_player_grading;
    m[C::key_page_show_page] = page;
    // Sent through BoolToYN and not as a raw bool, as are the flags of the game-ended record.
    m[C::key_page_show_if_first_time] = StringParseUtils::BoolToYN(first_time);
    return m;
}

// The fields shared with the start record use the same key_game_start constants, so both records
// of a round name them alike and can be matched by round id.
EsMap ESLogGameEndedProtocol::ToMap() const {
    EsMap m = EsMap::object();
    m[C::key_game_start_round_id] = round_id;
    m[C::key_game_start_round_draw_num] = round_draw_num;
    m[C::key_game_start_round_mode] = round_mode;
    m[C::key_game_start_difficulty_degree] = difficulty_degree;
    m[C::key_game_start_round_type] = round_type;
    m[C::key_game_end_round_end_type] = round_end_type;
    m[C::key_game_end_if_auto_complete_clicked] = StringParseUtils::BoolToYN(auto_complete_clicked);
    m[C::key_game_end_if_auto_complete_viewed] = StringParseUtils::BoolToYN(auto_complete_viewed);
    m[C::key_game_end_round_score] = round_score;
    m[C::key_game_end_game_time] = game_time;
    m[C::key_game_end_game_think_time] = game_think_time;
    m[C::key_game_end_effective_steps] = effective_steps;
    m[C::key_game_end_total_steps] = total_steps;
    m[C::key_game_end_undo_count] = undo_count;
    m[C::key_game_end_hint_auto_count] = hint_auto_count;
    m[C::key_game_end_hint_clicked_count] = hint_clicked_count;
    m[C::key_game_end_flycard_animation_time] = flycard_animation_time;
    m[C::key_game_end_if_flycard_animation_skips] = StringParseUtils::BoolToYN(flycard_animation_skips);
    m[C::key_game_end_back_card] = back_card;
    m[C::key_game_start_player_grading] = player_grading;
    m[C::key_game_end_initial_player_grading] = initial_player_grading;
    m[C::key_game_end_player_exp] = player_exp;
    m[C::key_game_end_total_winrate_draw1] = total_winrate_draw1;
    m[C::key_game_end_total_winrate_draw3] = total_winrate_draw3;
    m[C::key_game_end_recent_fiverounds_winrate] = recent_fiverounds_winrate;
    m[C::key_game_end_package_status] = package_status;
    m[C::key_game_end_banner_viewed_count] = banner_viewed_count;
    m[C::key_game_end_banner_viewed_time] = banner_viewed_time;
    m[C::key_game_end_banner_request_count] = banner_request_count;
    m[C::key_game_end_banner_clicked_count] = banner_clicked_count;
    m[C::key_game_end_interstitial_chance_count] = interstitial_chance_count;
    m[C::key_game_end_interstitial_viewed_count] = interstitial_viewed_count;
    m[C::key_game_end_interstitial_clicked_count] = interstitial_clicked_count;
    m[C::key_game_end_interstitial_request_count] = interstitial_request_count;
    m[C::key_game_end_flycard_animation_id] = flycard_animation_id;
    return m;
}

// The round id, modes and difficulty come from the session, while the round type and player
// grading come from the deal strategy's state; both must already describe the new round.
ESLogGameStartedProtocol SolitaireESMsgMgr::GetGameStartProtocol() {
    const auto& data = GameSessionData::Instance();
    ESLogGameStartedProtocol p;
    p.round_id = std::to_string(data.HandId());
    p.round_draw_num = GetESValue_drawNum(static_cast<int>(data.GetDrawMode()));
    p.round_mode = GetESValue_roundMode(static_cast<int>(data.GetScoringMode()));
    p.difficulty_degree = data.HandDifficulty();
    p.round_type = GetESValue_round_type();
    p.player_grading = GetESValue_playerCurrentLevel();
    return p;
}

// Combines the session, the per-table counters, the deal strategy and the stored history. The
// table counters must not be reset for the next round before this runs.
ESLogGameEndedProtocol SolitaireESMsgMgr::GetGameEndedProtocol() {
    const auto& data = GameSessionData::Instance();
    auto& info = SolitaireGameTableInfo::Instance();
    ESLogGameEndedProtocol p;
    p.round_id = std::to_string(data.HandId());
    p.round_draw_num = GetESValue_drawNum(static_cast<int>(data.GetDrawMode()));
    p.round_mode = GetESValue_roundMode(static_cast<int>(data.GetScoringMode()));
    p.difficulty_degree = data.HandDifficulty();
    p.round_type = GetESValue_round_type();
    p.round_end_type = GetESValue_roundEndType(static_cast<int>(data.GetRoundEndType()));
    p.auto_complete_clicked = info.IsClickAutoComplete;
    p.auto_complete_viewed = info.IsShowAutoComplete;
    p.round_score = data.Score();
    p.game_time = data.GameTime();
    p.game_think_time = info.CalcThinkTime();
    p.effective_steps = info.EffectiveStep;
    p.total_steps = data.MoveCount();
    p.undo_count = info.UndoCount;
    p.hint_auto_count = info.AutoHintCount;
    p.hint_clicked_count = info.HintCount;
    p.flycard_animation_time = info.CalcFlycardAnimationTime();
    p.flycard_animation_skips = info.IsSkipFlycardAnimation;
    p.back_card = info.CalcLastUnShowingCardCount();
    p.player_grading = GetESValue_playerCurrentLevel();
    p.initial_player_grading = GamePrefsStore::GetInitLevel();
    // This is the deal strategy's GetExperiment(), a different source from the Exp() sent among
    // the common keys.
    p.player_exp = DealStrategyState::Instance().GetExperiment();
    p.total_winrate_draw1 = DrawWinRate(true);
    p.total_winrate_draw3 = DrawWinRate(false);
    // One read serves both values below. The win rate does not depend on the order of the rounds,
    // but the result string reverses this list in place.
    auto rounds = UserDataDB::Instance().GetLast5Round();
    p.recent_fiverounds_winrate = static_cast<float>(GetLast5WinRate(rounds));
    p.package_status = GetLast5RoundResultString(rounds);
    p.banner_viewed_count = info.BannerViewedCount;
    // The division by 1000 drops the remainder: 3999 is reported as 3.
    p.banner_viewed_time = info.BannerShowDuration / 1000;
    p.banner_clicked_count = info.BannerClickTimes;
    p.banner_request_count = info.BannerRequestTimes;
    p.interstitial_chance_count = info.InterstitialChanceCount;
    p.interstitial_viewed_count = info.InterstitialViewedCount;
    p.interstitial_clicked_count = info.InterstitialClickedCount;
    p.interstitial_request_count = info.InterstitialRequestCount;
    p.flycard_animation_id = data.GetWinAnimId();
    return p;
}

// The names are indexed by the enum's numeric value, so their order must follow LogPageName. Value
// 2 gives "interstitial_ads"; a value outside the table, such as 14, is returned as the text "14".
std::string SolitaireESMsgMgr::PageName(LogPageName page) {
    static const char* const kNames[] = {
        "login_splash", "game_mainpage", "interstitial_ads", "win_result", "nomove_page",
        "setting",      "theme",         "onboarding",       "rate_alert", "feedback",
        "statistics",   "investigation", "theme_detailpage", "challenge"};
    const int i = static_cast<int>(page);
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : std::to_string(i);
}

ESLogPageShowProtocol SolitaireESMsgMgr::GetPageShowProtocol(LogPageName page) {
    ESLogPageShowProtocol p;
    p.player_grading = GetESValue_playerCurrentLevel();
    p.initial_player_grading = GamePrefsStore::GetInitLevel();
    p.page = PageName(page);
    // For users who are not new, first_time stays false and no mark is written.
    if (KPFAppInfo::IsNewUser()) {
        p.first_time = !GamePrefsStore::IsPageShowed(p.page);
        // Asking also records the page as shown, so a second call for the same page gives false;
        // call this once per showing. The mark is stored under the page's name, so renaming an
        // entry in PageName makes that page count as unseen again.
        if (p.first_time) GamePrefsStore::SetPageShowed(p.page, true);
    }
    return p;
}

// Only 1 and 3 are known draw modes; another number gives the default text.
std::string SolitaireESMsgMgr::GetESValue_drawNum(int drawMode) {
    return drawMode == 1 ? C::value_draw_1 : drawMode == 3 ? C::value_draw_3 : C::value_default;
}

std::string SolitaireESMsgMgr::GetESValue_roundMode(int scoringMode) {
    return scoringMode == 0 ? C::value_classic : scoringMode == 1 ? C::value_vegas : C::value_default;
}

std::string SolitaireESMsgMgr::GetESValue_round_type() {
    // The strategy is consulted for draw-one rounds only; the others are reported as random
    // whatever state it holds.
    if (!GameSessionData::Instance().IsDrawOne()) return C::value_random;
    switch (DealStrategyState::Instance().GetRoundTypeForLog()) {
        case DealStrategyType::win_gurantee:
            return C::value_win_gurantee;
        case DealStrategyType::lose_gurantee:
            return C::value_lose_gurantee;
        case DealStrategyType::granding:
            return C::value_granding;
        case DealStrategyType::package:
            return C::value_package;
        default:
            return C::value_default_mode;
    }
}

// Maps the strategy's difficulty 1 to 5, from very easy to very hard; a number outside that range
// gives the default level.
std::string SolitaireESMsgMgr::GetESValue_playerCurrentLevel() {
    switch (DealStrategyState::Instance().GetDifficultyForLog()) {
        case 1:
            return C::value_very_easy;
        case 2:
            return C::value_easy;
        case 3:
            return C::value_normal;
        case 4:
            return C::value_hard;
        case 5:
            return C::value_very_hard;
        default:
            return C::value_default_level;
    }
}

// The cases must stay in step with the numbers of the session's round end type, which the caller
// casts to int.
std::string SolitaireESMsgMgr::GetESValue_roundEndType(int roundEndType) {
    switch (roundEndType) {
        case 1:
            return C::value_win;
        case 2:
            return C::value_nomove;
        case 3:
            return C::value_game_new;
        case 4:
            return C::value_game_replay;
        case 5:
            return C::value_change_mode;
        default:
            return C::value_default;
    }
}

// A missing list gives -1 and an empty one 0, so "no data" can be told from "no wins". The divisor
// is the number of rounds present, not a fixed five: 2 wins in 3 rounds give 66, the fraction
// being dropped.
int SolitaireESMsgMgr::GetLast5WinRate(const std::optional<std::vector<UserDataModel>>& rounds) {
    if (!rounds) return -1;
    if (rounds->empty()) return 0;
    int won = 0;
    for (const auto& r : *rounds) won += r.result == 1 ? 1 : 0;
    return static_cast<int>(static_cast<double>(won) / static_cast<double>(rounds->size()) * 100.0);
}

int SolitaireESMsgMgr::GetLast5WinRate() { return GetLast5WinRate(UserDataDB::Instance().GetLast5Round()); }

// After the reversal the oldest round comes first: results 1, 0, 0 from the database become "001".
// The caller's list stays reversed, so a second call on it would return "100". A missing list
// gives "-1", an empty one an empty text.
std::string SolitaireESMsgMgr::GetLast5RoundResultString(std::optional<std::vector<UserDataModel>>& rounds) {
    if (!rounds) return "-1";
    std::reverse(rounds->begin(), rounds->end());
    std::string out;
    for (const auto& r : *rounds) out += r.result == 1 ? '1' : '0';
    return out;
}

// Adds both scoring modes before dividing, so each game weighs the same: 1 win in 1 game and 2
// wins in 8 give 3 of 9, which is 33. No games gives 0 and avoids dividing by zero.
int SolitaireESMsgMgr::DrawWinRate(bool drawOne) {
    const int games = ClassicGames(drawOne, true) + ClassicGames(drawOne, false);
    if (games == 0) return 0;
    const int wins = ClassicWins(drawOne, true) + ClassicWins(drawOne, false);
    return static_cast<int>(static_cast<double>(wins) / games * 100.0);
}

}  // namespace sol
