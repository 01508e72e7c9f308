/*
 * Reads and writes the game's lasting settings, statistics and counters as single keys in one
 * settings store. The typed getters and setters go through a few primitives that ask Store() for
 * the backing store at each call, and a getter supplies the default used while its key is absent.
 * Statistics build their key from the game variant, and reading one first moves a value left under
 * an older key name. Lists are kept as joined text. The last game state also depends on the table
 * service, so the mode current at the time of the call picks its key. Key texts are the format of
 * the saved data: altering one makes a player's stored value unreachable.
 */
#include "core/prefs/game_prefs_store.h"

#include <ctime>

#include "core/deal/hand_record.h"
#include "core/services/core_services.h"
#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

// Null means the shared settings instance. A store set here is borrowed, never deleted.
engine::Settings* g_store = nullptr;

// These words end up inside stored key names, so they must stay spelled as they are, here and in
// ScoringWord.
std::string DrawWord(bool drawOne) { return drawOne ? "One" : "Three"; }
std::string ScoringWord(bool vegas) { return vegas ? "Vegas" : "Classic"; }

// Prefix and suffix of each statistic; the challenge mode uses "StageMode" + suffix.
struct StatisticName {
    // Used in traditional mode alone. The amount statistics start with "TotalDraw", the others
    // with "Draw".
    std::string_view prefix;
    // Used in both key forms, and is the name StatisticKey searches for, so no two statistics may
    // share a suffix.
    std::string_view suffix;
};
constexpr StatisticName kGameAmount{"TotalDraw", "GameAmount"};
constexpr StatisticName kWinAmount{"TotalDraw", "WinAmount"};
constexpr StatisticName kWinNoUndo{"Draw", "WinTimesWithoutUndo"};
constexpr StatisticName kHighest{"Draw", "HighestScore"};
constexpr StatisticName kFastest{"Draw", "FastestTime"};
constexpr StatisticName kShortest{"Draw", "ShortestStep"};

// Builds the stored key. Game amount for draw three with Vegas scoring gives "TotalDraw" + "Three"
// + "Vegas" + "GameAmount", that is "TotalDrawThreeVegasGameAmount".
std::string StatKey(const StatisticName& n, const GameVariant& v) {
    // Outside traditional mode the draw count and scoring are ignored, so all such variants share
    // one record per statistic, for example "StageModeGameAmount".
    if (v.mode != GameModeType::traditional) return "StageMode" + std::string(n.suffix);
    return std::string(n.prefix) + DrawWord(v.drawOne) + ScoringWord(v.vegas) + std::string(n.suffix);
}

// Older versions kept free-play statistics without a scoring word; they become the classic ones.
void MigrateOldStatistic(const StatisticName& n, bool drawOne, int defaultValue) {
    // The old form lacks only the scoring word: "TotalDrawOneGameAmount" becomes
    // "TotalDrawOneClassicGameAmount".
    const std::string oldKey = std::string(n.prefix) + DrawWord(drawOne) + std::string(n.suffix);
    // The move deletes the old key, so later reads normally stop here and the migration runs once
    // for each statistic and draw count.
    if (!GamePrefsStore::HasKey(oldKey)) return;
    const int value = GamePrefsStore::GetInt(oldKey, defaultValue);
    // The copy is made before the old key is deleted, so the number is under at least one of the
    // two names at each step. The false in the variant selects classic scoring.
    GamePrefsStore::SetInt(StatKey(n, {drawOne, false, GameModeType::traditional}), value);
    GamePrefsStore::DeleteKey(oldKey);
}

// A Vegas read also triggers the move, because the old key depends only on the draw count. The old
// number then lands under the classic key, and the Vegas value returned is the one under its own
// key.
int GetStat(const StatisticName& n, const GameVariant& v, int defaultValue) {
    if (v.mode == GameModeType::traditional) MigrateOldStatistic(n, v.drawOne, defaultValue);
    return GamePrefsStore::GetInt(StatKey(n, v), defaultValue);
}

// Writes straight to the present key and does not look for an old one; only the read path
// migrates.
void SetStat(const StatisticName& n, const GameVariant& v, int value) {
    GamePrefsStore::SetInt(StatKey(n, v), value);
}

// The enumerator's text becomes part of the stored key, so renaming a game mode would cut players
// off from its saved state. The result follows the table's current mode and should not be kept
// across a mode change.
std::string LastGameStateKey() {
    return "PlayerLastGameState_" + std::string(EnumName(CoreServices::Table().GetGameMode()));
}

// Gives the wall clock as broken-down local time, the base of both date texts.
std::tm LocalNow() {
    // The count is passed on as a time_t unchanged, so the clock must count from the same epoch.
    // Flooring drops the fraction of a second.
    const std::time_t t = static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(KPClock::WallNow().time_since_epoch()).count());
    std::tm tm{};
    // localtime_r fills the caller's own tm, whereas localtime would return a buffer shared by all
    // callers.
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

// The choice is made at each call, so a store set by SetStoreForTests takes effect for the very
// next access.
engine::Settings& GamePrefsStore::Store() { return g_store ? *g_store : engine::Settings::Instance(); }
// The pointer is kept without ownership: the store must outlive its use here, and passing null
// brings the shared instance back.
void GamePrefsStore::SetStoreForTests(engine::Settings* store) { g_store = store; }

int GamePrefsStore::GetInt(std::string_view key, int d) { return Store().GetInt(key, d); }
void GamePrefsStore::SetInt(std::string_view key, int v) { Store().SetInt(key, v); }
float GamePrefsStore::GetFloat(std::string_view key, float d) { return Store().GetFloat(key, d); }
void GamePrefsStore::SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
// An absent key and a stored empty text give the same result here; use HasKey when the difference
// matters.
std::string GamePrefsStore::GetString(std::string_view key) { return Store().GetString(key, ""); }
std::string GamePrefsStore::GetString(std::string_view key, std::string_view d) {
    return Store().GetString(key, d);
}
void GamePrefsStore::SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
bool GamePrefsStore::HasKey(std::string_view key) { return Store().HasKey(key); }
void GamePrefsStore::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

// Returns none for an absent key, an empty text and a text that does not parse; only the last is
// logged. The separator must be the one the list was written with, since it is not stored.
std::optional<std::vector<int32_t>> GamePrefsStore::GetIntList(std::string_view key, char separator) {
    const std::string text = GetString(key);
    if (text.empty()) return std::nullopt;
    auto list = ParseIntList(text, separator);
    // The bad text is left in the store, so each later read logs it again until a new list is
    // written or the key is deleted.
    if (!list) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "stored list {0} does not parse: {1}",
                        std::string(key), text);
        return std::nullopt;
    }
    return list;
}

// A missing list is stored as empty text, which GetIntList turns back into none.
void GamePrefsStore::SetIntList(std::string_view key, const std::optional<std::vector<int32_t>>& list,
                                char separator) {
    // The view needs the explicit length 1, as a single char has no terminating zero.
    SetString(key, list ? JoinIntList(*list, std::string_view(&separator, 1)) : std::string());
}

// Splits at each '|' and keeps empty parts: "a||b" gives "a", "" and "b", and "a|" gives "a" and
// "". Empty text gives none rather than a list with one empty part.
std::optional<std::vector<std::string>> GamePrefsStore::GetStringList(std::string_view key) {
    const std::string text = GetString(key);
    if (text.empty()) return std::nullopt;
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        // The test comes after the push, so the text behind the last bar, or the whole text when
        // there is no bar, is still added.
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

// Switches are stored as the integers 1 and 0. The second argument of GetFlag is the default, so
// play starts with one card drawn and, below, without Vegas scoring.
bool GamePrefsStore::IsDrawOne() { return GetFlag("IsDrawOne", 1); }
void GamePrefsStore::SetDrawOne(bool on) { SetInt("IsDrawOne", on ? 1 : 0); }
bool GamePrefsStore::IsVegas() { return GetFlag("IsVegas", 0); }
void GamePrefsStore::SetVegas(bool on) { SetInt("IsVegas", on ? 1 : 0); }
bool GamePrefsStore::IsSoundOn() {
    // The configuration supplies only the default. It is read again at each call, so until a
    // choice is stored the answer can change with the configuration.
    return GetFlag("SoundStatus", CoreServices::Config().GetInt("sound_switch", 1));
}
void GamePrefsStore::SetSoundOn(bool on) { SetInt("SoundStatus", on ? 1 : 0); }
bool GamePrefsStore::IsAnimationOn() { return GetFlag("AnimationStatus", 0); }
void GamePrefsStore::SetAnimationOn(bool on) { SetInt("AnimationStatus", on ? 1 : 0); }
bool GamePrefsStore::IsRandomBackgroundOn() { return GetFlag("RandomBackgroundStatus", 1); }
void GamePrefsStore::SetRandomBackgroundOn(bool on) { SetInt("RandomBackgroundStatus", on ? 1 : 0); }
bool GamePrefsStore::IsLeftHandStatus() { return GetFlag("IsLeftHandStatus", 0); }
void GamePrefsStore::SetLeftHandStatus(bool on) { SetInt("IsLeftHandStatus", on ? 1 : 0); }

int GamePrefsStore::GetCardFrontTheme() { return GetInt("CardFrontTheme", 1); }
void GamePrefsStore::SetCardFrontTheme(int id) { SetInt("CardFrontTheme", id); }
int GamePrefsStore::GetCardBackTheme() { return GetInt("CardBackTheme", 1001); }
void GamePrefsStore::SetCardBackTheme(int id) { SetInt("CardBackTheme", id); }
// The board theme has no fixed default here, unlike the card front (1) and back (1001); the caller
// passes one.
int GamePrefsStore::GetCardBoardTheme(int d) { return GetInt("CardBoardTheme", d); }
void GamePrefsStore::SetCardBoardTheme(int id) { SetInt("CardBoardTheme", id); }
bool GamePrefsStore::GetBackgroundStatus(int resId) {
    // The key holds the id's distance from 11000: resource 11003 uses "background_3_status". The
    // setter below must subtract the same number, or the two would use different keys.
    return GetFlag("background_" + std::to_string(resId - 11000) + "_status", 1);
}
void GamePrefsStore::SetBackgroundStatus(int resId, int v) {
    SetInt("background_" + std::to_string(resId - 11000) + "_status", v);
}
int GamePrefsStore::GetBackgroundChangeGameNum() { return GetInt("Ab_background_change_game_num", 0); }
void GamePrefsStore::SetBackgroundChangeGameNum(int n) { SetInt("Ab_background_change_game_num", n); }
int GamePrefsStore::GetLastRandomChangeBgWinAmount() { return GetInt("last_random_change_bg_win_amount", 0); }
void GamePrefsStore::SetLastRandomChangeBgWinAmount(int n) { SetInt("last_random_change_bg_win_amount", n); }

// Finds a statistic by its suffix, so "WinAmount" in a non-traditional mode gives
// "StageModeWinAmount". An unknown name gives an empty key, which the caller has to test for. It
// only builds the key: a value still under an old name is not moved, as it is by the typed
// getters.
std::string GamePrefsStore::StatisticKey(std::string_view statistic, const GameVariant& variant) {
    for (const StatisticName* n :
         {&kGameAmount, &kWinAmount, &kWinNoUndo, &kHighest, &kFastest, &kShortest}) {
        if (n->suffix == statistic) return StatKey(*n, variant);
    }
    return {};
}

int GamePrefsStore::GetGameAmount(const GameVariant& v) { return GetStat(kGameAmount, v, 0); }
void GamePrefsStore::SetGameAmount(const GameVariant& v, int x) { SetStat(kGameAmount, v, x); }
int GamePrefsStore::GetWinAmount(const GameVariant& v) { return GetStat(kWinAmount, v, 0); }
void GamePrefsStore::SetWinAmount(const GameVariant& v, int x) { SetStat(kWinAmount, v, x); }
int GamePrefsStore::GetWinTimesWithoutUndo(const GameVariant& v) { return GetStat(kWinNoUndo, v, 0); }
void GamePrefsStore::SetWinTimesWithoutUndo(const GameVariant& v, int x) { SetStat(kWinNoUndo, v, x); }
int GamePrefsStore::GetHighestScore(const GameVariant& v) { return GetStat(kHighest, v, 0); }
void GamePrefsStore::SetHighestScore(const GameVariant& v, int x) { SetStat(kHighest, v, x); }
// A missing time reads as kNoRecord, not 0, because 0 would count as a time no real game could
// beat. GetShortestStep does the same for steps.
int GamePrefsStore::GetFastestTime(const GameVariant& v) { return GetStat(kFastest, v, kNoRecord); }
void GamePrefsStore::SetFastestTime(const GameVariant& v, int x) { SetStat(kFastest, v, x); }
int GamePrefsStore::GetShortestStep(const GameVariant& v) { return GetStat(kShortest, v, kNoRecord); }
void GamePrefsStore::SetShortestStep(const GameVariant& v, int x) { SetStat(kShortest, v, x); }

// Returns the state saved for the table's current mode, first moving a value left under the older
// key that served all modes.
GameEndState GamePrefsStore::GetLastGameState() {
    if (HasKey("PlayerLastGameState")) {
        // The moved number is not checked at this point; it is read back below and passes the
        // range test there.
        SetLastGameState(static_cast<GameEndState>(GetInt("PlayerLastGameState", 0)));
        // Without the delete, the next call in another mode would copy the same old state over
        // that mode's own.
        DeleteKey("PlayerLastGameState");
    }
    const int v = GetInt(LastGameStateKey(), 0);
    // END itself is accepted and has to remain the highest enumerator. States are stored as
    // numbers, so reordering the enum would change the meaning of saved values. A stored -1 is
    // logged and read as NEVER, and stays stored until the next write.
    if (v < 0 || v > static_cast<int>(GameEndState::END)) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "stored last game state {0} is out of range",
                        v);
        return GameEndState::NEVER;
    }
    return static_cast<GameEndState>(v);
}

void GamePrefsStore::SetLastGameState(GameEndState state) {
    const ITableService& table = CoreServices::Table();
    // In stage mode only the newest stage records its result, so replaying an earlier one leaves
    // the saved state alone.
    if (table.GetGameMode() == GameModeType::stage && !table.IsPlayingNewest()) return;
    SetInt(LastGameStateKey(), static_cast<int>(state));
}

// No date is stored with this counter or the two after it, so setting them back to 0 on a new day
// is up to the callers.
int GamePrefsStore::GetTodayRoundAmount() { return GetInt("TodayRoundAmount", 0); }
void GamePrefsStore::SetTodayRoundAmount(int v) { SetInt("TodayRoundAmount", v); }
int GamePrefsStore::GetTodayWinAmount() { return GetInt("TodayWinAmount", 0); }
void GamePrefsStore::SetTodayWinAmount(int v) { SetInt("TodayWinAmount", v); }
int GamePrefsStore::GetTodayNoMoreMoveAmount() { return GetInt("TodayNoMoreMoveAmount", 0); }
void GamePrefsStore::SetTodayNoMoreMoveAmount(int v) { SetInt("TodayNoMoreMoveAmount", v); }

int GamePrefsStore::GetPlayedPlacementMode() { return GetInt("PlayedPlacementMode", 0); }
void GamePrefsStore::SetPlayedPlacementMode(int v) { SetInt("PlayedPlacementMode", v); }
// Today's local date is the default and is not written by the read, so a player without a stored
// date always appears to have played last today.
std::string GamePrefsStore::GetLastPlayTime() { return GetString("LastPlayTime", LocalDateDashed()); }
void GamePrefsStore::SetLastPlayTime(std::string_view d) { SetString("LastPlayTime", d); }
// "UnSelected" stands for no stored mode, as it does for the level below; callers compare against
// this text.
std::string GamePrefsStore::GetLastMode() { return GetString("LastMode", "UnSelected"); }
void GamePrefsStore::SetLastMode(std::string_view n) { SetString("LastMode", n); }
std::string GamePrefsStore::GetLastLevel() { return GetString("LastLevel", "UnSelected"); }
void GamePrefsStore::SetLastLevel(std::string_view n) { SetString("LastLevel", n); }
int GamePrefsStore::GetLastExperiment() { return GetInt("LastExperiment", 100); }
void GamePrefsStore::SetLastExperiment(int v) { SetInt("LastExperiment", v); }
int GamePrefsStore::GetHandsIndex() { return GetInt("HandsIndex", 0); }
void GamePrefsStore::SetHandsIndex(int v) { SetInt("HandsIndex", v); }
int GamePrefsStore::GetTotalScore() { return GetInt("totalScore", 0); }
void GamePrefsStore::SetTotalScore(int v) { SetInt("totalScore", v); }
int GamePrefsStore::GetContinuouslyLost() { return GetInt("ContinuouslyLost", 0); }
void GamePrefsStore::SetContinuouslyLost(int v) { SetInt("ContinuouslyLost", v); }
int GamePrefsStore::GetWinningStreak() { return GetInt("WinningStreak", 0); }
void GamePrefsStore::SetWinningStreak(int v) { SetInt("WinningStreak", v); }
int GamePrefsStore::GetGuaranteeLost() { return GetInt("GuaranteeLost", 0); }
void GamePrefsStore::SetGuaranteeLost(int v) { SetInt("GuaranteeLost", v); }
int GamePrefsStore::GetGuaranteeWin() { return GetInt("GuaranteeWin", 0); }
void GamePrefsStore::SetGuaranteeWin(int v) { SetInt("GuaranteeWin", v); }
int GamePrefsStore::GetGuaranteeIndex() { return GetInt("GuaranteeIndex", 0); }
void GamePrefsStore::SetGuaranteeIndex(int v) { SetInt("GuaranteeIndex", v); }
int GamePrefsStore::GetGuaranteeStatus() { return GetInt("GuaranteeStatus", 1); }
void GamePrefsStore::SetGuaranteeStatus(int v) { SetInt("GuaranteeStatus", v); }
// The stored key really is "GetHandOrder", in getter and setter alike. Making it look like its
// neighbours would lose the saved order.
std::string GamePrefsStore::GetHandOrder() { return GetString("GetHandOrder", ""); }
void GamePrefsStore::SetHandOrder(std::string_view o) { SetString("GetHandOrder", o); }
std::optional<std::vector<int32_t>> GamePrefsStore::GetLastHandsIds() {
    return GetIntList("LastHandsIds", '|');
}
void GamePrefsStore::SetLastHandsIds(const std::vector<int32_t>& ids) {
    SetIntList("LastHandsIds", ids, '|');
}
// After clearing, the getter returns none without logging, the same as when no ids were ever
// saved.
void GamePrefsStore::ClearLastHandsIds() {
    if (HasKey("LastHandsIds")) DeleteKey("LastHandsIds");
}
std::optional<std::vector<int32_t>> GamePrefsStore::GetLastGuaranteeHandsIds() {
    return GetIntList("LastGuaranteeHandsIds", '|');
}
void GamePrefsStore::SetLastGuaranteeHandsIds(const std::vector<int32_t>& ids) {
    SetIntList("LastGuaranteeHandsIds", ids, '|');
}
void GamePrefsStore::ClearLastGuaranteeHandsIds() {
    if (HasKey("LastGuaranteeHandsIds")) DeleteKey("LastGuaranteeHandsIds");
}
std::string GamePrefsStore::GetInitLevel() { return GetString("InitLevel", "default_level"); }
void GamePrefsStore::SetInitLevel(std::string_view n) { SetString("InitLevel", n); }

float GamePrefsStore::GetRandomModeFixedHandPercent() { return GetFloat("RandomModeFixedHandPercent", 1.0f); }
void GamePrefsStore::SetRandomModeFixedHandPercent(float v) { SetFloat("RandomModeFixedHandPercent", v); }
// Without a stored value the percentage is exactly 1.0, so this is false until a lower one has
// been set.
bool GamePrefsStore::IsRandomModeFixedHandPercentBelowOne() { return GetRandomModeFixedHandPercent() < 1.0f; }
std::optional<std::vector<int32_t>> GamePrefsStore::GetRandomModeLast5RoundResult() {
    return GetIntList("RandomModeLast5RoundResult", '|');
}
// None is written as empty text and so erases the previous results, whereas
// SetRandomModeRoundModes leaves the stored list alone.
void GamePrefsStore::SetRandomModeLast5RoundResult(const std::optional<std::vector<int32_t>>& r) {
    SetIntList("RandomModeLast5RoundResult", r, '|');
}
int GamePrefsStore::GetRandomModeRoundCounter() { return GetInt("RandomModeRoundCounter", 0); }
void GamePrefsStore::SetRandomModeRoundCounter(int v) { SetInt("RandomModeRoundCounter", v); }
std::optional<std::vector<int32_t>> GamePrefsStore::GetRandomModeRoundModes() {
    return GetIntList("RandomModeRoundModes", '|');
}
void GamePrefsStore::SetRandomModeRoundModes(const std::optional<std::vector<int32_t>>& modes) {
    // None is ignored here, so the last stored modes stay in force.
    if (modes) SetIntList("RandomModeRoundModes", modes, '|');
}

// Absence is reported as the text "no", not as an empty string as in GetGameTableInfo, so testing
// for empty is not enough.
std::string GamePrefsStore::GetCardGameDatas() { return GetString("CardGameDatas", "no"); }
void GamePrefsStore::DeleteCardGameDatas() { DeleteKey("CardGameDatas"); }
std::string GamePrefsStore::GetGameTableInfo() { return GetString("GameTableInfo", ""); }
void GamePrefsStore::DeleteGameTableInfo() { DeleteKey("GameTableInfo"); }

// Keeps the date and the count in one text, compact date, '_' and number, so that a new day
// restarts the count without a separate reset. With today's date and "_2" stored, the call writes
// "_3"; with another day's date it writes "_1".
void GamePrefsStore::IncTodayLoginTimes() {
    const std::string today = LocalDateCompact();
    const std::string value = GetString("TodayLoginTimes");
    // The result for a first login, another day, a text without '_' and a count that does not
    // parse.
    int count = 1;
    if (!value.empty()) {
        const size_t us = value.find('_');
        // Compares only for equality, so a stored date later than today, after the clock was set
        // back, also restarts the count.
        if (us != std::string::npos && value.substr(0, us) == today) {
            const auto previous = ParseInt32(std::string_view(value).substr(us + 1));
            if (previous) {
                count = *previous + 1;
            } else {
                // The count stays 1 and the write below replaces the bad text, so the same damage
                // is reported once.
                KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "TodayLoginTimes does not parse: {0}",
                                value);
            }
        }
    }
    SetString("TodayLoginTimes", today + "_" + std::to_string(count));
}

void GamePrefsStore::MarkFlyAnimPlayed(int animId) {
    const std::string key = "LastFlyAnimPlayStatus_" + std::to_string(animId);
    // The first play turns 0 into 1; each later one gives 2, also when the status was 3 from a
    // skip. The value therefore tells a first play from a repeat but does not count plays.
    SetInt(key, GetInt(key, 0) == 0 ? 1 : 2);
}
void GamePrefsStore::MarkFlyAnimSkipped(int animId) {
    // 3 replaces whatever was there, so a skip hides how often the animation had been played
    // before.
    SetInt("LastFlyAnimPlayStatus_" + std::to_string(animId), 3);
}
int GamePrefsStore::GetLastFlyAnimPlayStatus(int animId) {
    return GetInt("LastFlyAnimPlayStatus_" + std::to_string(animId), 0);
}
bool GamePrefsStore::IsPageShowed(std::string_view page) {
    // Kept as text, not as an integer like the other switches. Only the exact text "true" counts
    // as shown.
    return GetString("IsPageShowed_" + std::string(page), "false") == "true";
}
void GamePrefsStore::SetPageShowed(std::string_view page, bool shown) {
    SetString("IsPageShowed_" + std::string(page), shown ? "true" : "false");
}

namespace {
// The counterpart of GetStringList. Nothing is escaped, so a part must not contain '|': the single
// part "a|b" would come back as two. An empty list gives empty text and is read back as none.
std::string JoinTexts(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) s += "|";
        s += parts[i];
    }
    return s;
}
// Adds one to a counter that starts at 0. It reads and writes in two separate steps, so two
// increments of the same key must not overlap.
void Inc(std::string_view key) { GamePrefsStore::SetInt(key, GamePrefsStore::GetInt(key, 0) + 1); }
}  // namespace

// -1 lets callers tell a total that was never set from a stored total of 0.
int GamePrefsStore::GetLoginGiveAnimationTotalCount() { return GetInt("LoginGiveAnimationTotalCount", -1); }
void GamePrefsStore::SetLoginGiveAnimationTotalCount(int v) { SetInt("LoginGiveAnimationTotalCount", v); }
std::optional<std::vector<std::string>> GamePrefsStore::GetLoginGiveAnimationEveryDay() {
    return GetStringList("LoginGiveAnimationEveryDay");
}
void GamePrefsStore::SetLoginGiveAnimationEveryDay(const std::vector<std::string>& e) {
    SetString("LoginGiveAnimationEveryDay", JoinTexts(e));
}
bool GamePrefsStore::IsLoginGiveAnimation() { return GetFlag("IsLoginGiveAnimation", 0); }
void GamePrefsStore::SetLoginGiveAnimation(int v) { SetInt("IsLoginGiveAnimation", v); }
// Returns the whole stored text, date included, as IncTodayLoginTimes wrote it. A caller wanting
// the number must split it at '_' and check that the date is today's.
std::string GamePrefsStore::GetTodayLoginTimes() { return GetString("TodayLoginTimes"); }
void GamePrefsStore::ResetLoginRewardAnimationUse() { SetInt("LoginRewardAnimationUse", 0); }
int GamePrefsStore::GetNextLoginRewardDays() { return GetInt("NextLoginRewardDays", 0); }
void GamePrefsStore::SetNextLoginRewardDays(int v) { SetInt("NextLoginRewardDays", v); }
int GamePrefsStore::GetLastLoginRewardDayNum() { return GetInt("LastLoginRewardDayNum", 0); }
void GamePrefsStore::SetLastLoginRewardDayNum(int v) { SetInt("LastLoginRewardDayNum", v); }
int GamePrefsStore::GetRewardAnimationCheckTimes(int id) {
    return GetInt("RewardAnimationCheckTimes_" + std::to_string(id), 0);
}
void GamePrefsStore::IncRewardAnimationCheckTimes(int id) {
    Inc("RewardAnimationCheckTimes_" + std::to_string(id));
}

bool GamePrefsStore::IsSignInReward() { return GetFlag("IsSignInReward", 0); }
void GamePrefsStore::SetSignInReward(int v) { SetInt("IsSignInReward", v); }
// Rounds and days are counted from 1, so a player with nothing stored is on day 1 of round 1.
int GamePrefsStore::GetCurSignRound() { return GetInt("CurSignRound", 1); }
void GamePrefsStore::SetCurSignRound(int v) { SetInt("CurSignRound", v); }
int GamePrefsStore::GetCurSignDay() { return GetInt("CurSignDay", 1); }
void GamePrefsStore::SetCurSignDay(int v) { SetInt("CurSignDay", v); }
std::string GamePrefsStore::GetCurRoundSignInRewards() { return GetString("CurRoundSignInRewards"); }
void GamePrefsStore::SetCurRoundSignInRewards(std::string_view v) { SetString("CurRoundSignInRewards", v); }
int GamePrefsStore::GetNextSignInRewardDays() { return GetInt("NextSignInRewardDays", 0); }
void GamePrefsStore::SetNextSignInRewardDays(int v) { SetInt("NextSignInRewardDays", v); }
std::optional<std::vector<std::string>> GamePrefsStore::GetSignRewardEveryDay() {
    return GetStringList("SignRewardEveryDay");
}
void GamePrefsStore::SetSignRewardEveryDay(const std::vector<std::string>& e) {
    SetString("SignRewardEveryDay", JoinTexts(e));
}
int GamePrefsStore::GetSignInOnedayCheckTimes(int round, int day) {
    // The '_' between the numbers keeps the keys apart: round 1, day 12 gives "1_12" and round 11,
    // day 2 gives "11_2", where plain joining would give "112" for both.
    return GetInt("SignInOnedayCheckTimes_" + std::to_string(round) + "_" + std::to_string(day), 0);
}
void GamePrefsStore::IncSignInOnedayCheckTimes(int round, int day) {
    Inc("SignInOnedayCheckTimes_" + std::to_string(round) + "_" + std::to_string(day));
}

bool GamePrefsStore::IsTodayReceiveAnimation() { return GetFlag("IsTodayReceiveAnimation", 0); }
void GamePrefsStore::SetTodayReceiveAnimation(int v) { SetInt("IsTodayReceiveAnimation", v); }
bool GamePrefsStore::IsTodayUseReceiveAnimation() { return GetFlag("IsTodayUseReceiveAnimation", 0); }
void GamePrefsStore::SetTodayUseReceiveAnimation(int v) { SetInt("IsTodayUseReceiveAnimation", v); }
bool GamePrefsStore::IsUseNewWinAnimSys() { return GetFlag("IsUseNewWinAnimSys", 0); }
void GamePrefsStore::SetUseNewWinAnimSys(int v) { SetInt("IsUseNewWinAnimSys", v); }
int GamePrefsStore::GetTodayReceiveNewAnimationId() { return GetInt("TodayReceiveNewAnimationId", 0); }
void GamePrefsStore::SetTodayReceiveNewAnimationId(int v) { SetInt("TodayReceiveNewAnimationId", v); }
int GamePrefsStore::GetFlyAnimationUseCount() { return GetInt("FlyAnimationUseCount", 0); }
void GamePrefsStore::SetFlyAnimationUseCount(int v) { SetInt("FlyAnimationUseCount", v); }
std::optional<std::vector<int32_t>> GamePrefsStore::GetLast5RoundRandomFlyAnimations() {
    // The animation lists use '_' where the other integer lists use '|'. Reader and writer have to
    // change together, and saved lists would still hold the old separator.
    return GetIntList("Last5RoundRandomFlyAnimations", '_');
}
void GamePrefsStore::SetLast5RoundRandomFlyAnimations(const std::optional<std::vector<int32_t>>& ids) {
    // None keeps the stored list, so a caller that wants it emptied must pass an empty list.
    if (ids) SetIntList("Last5RoundRandomFlyAnimations", ids, '_');
}
std::optional<std::vector<int32_t>> GamePrefsStore::GetFlyAnimsByOrderRandom() {
    return GetIntList("FlyAnimsByOrderRandom", '_');
}
void GamePrefsStore::SetFlyAnimsByOrderRandom(const std::optional<std::vector<int32_t>>& ids) {
    // Storing a new order does not touch the play index, which lives under its own key. To start
    // the new order from its beginning, call ResetFlyAnimPlayIndexByOrderRandom as well.
    if (ids) SetIntList("FlyAnimsByOrderRandom", ids, '_');
}
int GamePrefsStore::GetFlyAnimPlayIndexByOrderRandom() { return GetInt("FlyAnimPlayIndexByOrderRandom", 0); }
void GamePrefsStore::ResetFlyAnimPlayIndexByOrderRandom() { SetInt("FlyAnimPlayIndexByOrderRandom", 0); }
// The index grows without regard to the length of the stored order, so a reader must check it
// against the list before using it.
void GamePrefsStore::IncFlyAnimPlayIndexByOrderRandom() { Inc("FlyAnimPlayIndexByOrderRandom"); }
int GamePrefsStore::GetScoreRecordBreakTimes() { return GetInt("ScoreRecordBreakTimes", 0); }
void GamePrefsStore::IncScoreRecordBreakTimes() { Inc("ScoreRecordBreakTimes"); }

int GamePrefsStore::GetWinningAmount() { return GetInt("WinningAmount", 0); }
void GamePrefsStore::SetWinningAmount(int v) { SetInt("WinningAmount", v); }
int GamePrefsStore::GetIsShowingGiftWindow() { return GetInt("IsShowingGiftWindow", 0); }
void GamePrefsStore::SetIsShowingGiftWindow(int v) { SetInt("IsShowingGiftWindow", v); }
int GamePrefsStore::GetSendGiftTipNum() { return GetInt("SendGiftTipNum", 0); }
void GamePrefsStore::IncSendGiftTipNum() { Inc("SendGiftTipNum"); }
int GamePrefsStore::GetSendGiftTipClickNum() { return GetInt("SendGiftTipClickNum", 0); }
void GamePrefsStore::IncSendGiftTipClickNum() { Inc("SendGiftTipClickNum"); }

int GamePrefsStore::GetInvestigatedSubmitCount() { return GetInt("InvestigatedSubmitCount", 0); }
void GamePrefsStore::SetInvestigatedSubmitCount(int v) { SetInt("InvestigatedSubmitCount", v); }
int GamePrefsStore::GetInvestigationWinningAmount() { return GetInt("InvestigationWinningAmount", 0); }
void GamePrefsStore::SetInvestigationWinningAmount(int v) { SetInt("InvestigationWinningAmount", v); }
bool GamePrefsStore::IsInvestigationQuestionClicked(int q) {
    return GetFlag("investigation_question_" + std::to_string(q) + "_click", 0);
}
void GamePrefsStore::SetInvestigationQuestionClicked(int q) {
    SetInt("investigation_question_" + std::to_string(q) + "_click", 1);
}
bool GamePrefsStore::IsInvestigationDate(std::string_view today) {
    // The date is part of the key, so each day starts unset and needs no reset. The text must have
    // the same format here and in SetInvestigationDate, or the mark is not found.
    return GetFlag("investigation_date_" + std::string(today), 0);
}
void GamePrefsStore::SetInvestigationDate(std::string_view today) {
    SetInt("investigation_date_" + std::string(today), 1);
}

int GamePrefsStore::GetThemeClickTimes() { return GetInt("ThemeClickTimes", 0); }
void GamePrefsStore::SetThemeClickTimes(int v) { SetInt("ThemeClickTimes", v); }
int GamePrefsStore::GetSettingClickTimes() { return GetInt("SettingClickTimes", 0); }
void GamePrefsStore::SetSettingClickTimes(int v) { SetInt("SettingClickTimes", v); }
int GamePrefsStore::GetPreviewClickTimes() { return GetInt("PreviewClickTimes", 0); }
void GamePrefsStore::SetPreviewClickTimes(int v) { SetInt("PreviewClickTimes", v); }
std::string GamePrefsStore::GetPlayerInitRewards() { return GetString("PlayerInitRewards"); }
void GamePrefsStore::SetPlayerInitRewards(std::string_view json) { SetString("PlayerInitRewards", json); }
std::string GamePrefsStore::GetUpdateVersionChecked() { return GetString("UpdateVersionChecked"); }
void GamePrefsStore::SetUpdateVersionChecked(std::string_view v) { SetString("UpdateVersionChecked", v); }
// As with the hand order, the key carries a method-like prefix: "SetLastUpdateVersionContent" is
// the name in the saved data for both directions.
std::string GamePrefsStore::GetLastUpdateVersionContent() { return GetString("SetLastUpdateVersionContent"); }
void GamePrefsStore::SetLastUpdateVersionContent(std::string_view v) {
    SetString("SetLastUpdateVersionContent", v);
}

// Formats the device's local date, so the day changes at local midnight rather than at midnight
// UTC.
std::string GamePrefsStore::LocalDateDashed() {
    const std::tm tm = LocalNow();
    char buf[40];
    // tm_year counts from 1900 and tm_mon from 0, so January, stored as 0, prints as "01". The
    // buffer fits even extreme values: three ints of up to 11 characters, two dashes and the final
    // zero make 36 of its 40 bytes.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

// The same date without dashes. IncTodayLoginTimes cuts its text at the first '_', so this format
// must never contain that character.
std::string GamePrefsStore::LocalDateCompact() {
    const std::tm tm = LocalNow();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

}  // namespace sol
