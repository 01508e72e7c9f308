#pragma once
// The game's typed view of the engine's stored settings. It keeps no state: every call reads or
// writes the store at once. Key names are part of the saved data and must not change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game/game_variant.h"
#include "core/game_define.h"

namespace engine {
class Settings;
}

namespace sol {

class GamePrefsStore {
public:
    // The store used by every call: engine::Settings::Instance() unless a test set another.
    static engine::Settings& Store();
    static void SetStoreForTests(engine::Settings* store);

    // Raw access for keys that other parts of the player data write directly.
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Flags are integers that read true only when equal to 1.
    static bool GetFlag(std::string_view key, int defaultValue) { return GetInt(key, defaultValue) == 1; }

    // Integer lists. Absent or empty text gives none; a piece that is not a 32-bit decimal integer
    // also gives none, with a fatal log line (a damaged list never throws out of a caller).
    static std::optional<std::vector<int32_t>> GetIntList(std::string_view key, char separator);
    // Stores the list joined by the separator; none or empty stores "".
    static void SetIntList(std::string_view key, const std::optional<std::vector<int32_t>>& list,
                           char separator);
    static std::optional<std::vector<std::string>> GetStringList(std::string_view key);

    // Game settings.
    static bool IsDrawOne();
    static void SetDrawOne(bool on);
    static bool IsVegas();
    static void SetVegas(bool on);
    static bool IsSoundOn();
    static void SetSoundOn(bool on);
    static bool IsAnimationOn();
    static void SetAnimationOn(bool on);
    static bool IsRandomBackgroundOn();
    static void SetRandomBackgroundOn(bool on);
    static bool IsLeftHandStatus();
    static void SetLeftHandStatus(bool on);

    // Themes.
    static int GetCardFrontTheme();
    static void SetCardFrontTheme(int id);
    static int GetCardBackTheme();
    static void SetCardBackTheme(int id);
    static int GetCardBoardTheme(int defaultId);
    static void SetCardBoardTheme(int id);
    static bool GetBackgroundStatus(int boardResId);
    static void SetBackgroundStatus(int boardResId, int value);
    static int GetBackgroundChangeGameNum();
    static void SetBackgroundChangeGameNum(int n);
    static int GetLastRandomChangeBgWinAmount();
    static void SetLastRandomChangeBgWinAmount(int n);

    // Statistics of one variant (draw kind, scoring, game mode; the challenge mode shares one set).
    static int GetGameAmount(const GameVariant& variant);
    static void SetGameAmount(const GameVariant& variant, int v);
    static int GetWinAmount(const GameVariant& variant);
    static void SetWinAmount(const GameVariant& variant, int v);
    static int GetWinTimesWithoutUndo(const GameVariant& variant);
    static void SetWinTimesWithoutUndo(const GameVariant& variant, int v);
    static int GetHighestScore(const GameVariant& variant);
    static void SetHighestScore(const GameVariant& variant, int v);
    static int GetFastestTime(const GameVariant& variant);
    static void SetFastestTime(const GameVariant& variant, int v);
    static int GetShortestStep(const GameVariant& variant);
    static void SetShortestStep(const GameVariant& variant, int v);
    // The key a statistic lives under ("TotalDraw" + "One" + "Vegas" + "GameAmount", ...).
    static std::string StatisticKey(std::string_view statistic, const GameVariant& variant);
    static constexpr int kNoRecord = 2147483646;

    // Last game state of the current game mode.
    static GameEndState GetLastGameState();
    static void SetLastGameState(GameEndState state);

    // Daily counters; their day markers are texts through GetString/SetString.
    static int GetTodayRoundAmount();
    static void SetTodayRoundAmount(int v);
    static int GetTodayWinAmount();
    static void SetTodayWinAmount(int v);
    static int GetTodayNoMoreMoveAmount();
    static void SetTodayNoMoreMoveAmount(int v);

    // Deal strategy state.
    static int GetPlayedPlacementMode();
    static void SetPlayedPlacementMode(int v);
    static std::string GetLastPlayTime();
    static void SetLastPlayTime(std::string_view date);
    static std::string GetLastMode();
    static void SetLastMode(std::string_view name);
    static std::string GetLastLevel();
    static void SetLastLevel(std::string_view name);
    static int GetLastExperiment();
    static void SetLastExperiment(int v);
    static int GetHandsIndex();
    static void SetHandsIndex(int v);
    static int GetTotalScore();
    static void SetTotalScore(int v);
    static int GetContinuouslyLost();
    static void SetContinuouslyLost(int v);
    static int GetWinningStreak();
    static void SetWinningStreak(int v);
    static int GetGuaranteeLost();
    static void SetGuaranteeLost(int v);
    static int GetGuaranteeWin();
    static void SetGuaranteeWin(int v);
    static int GetGuaranteeIndex();
    static void SetGuaranteeIndex(int v);
    static int GetGuaranteeStatus();
    static void SetGuaranteeStatus(int v);
    static std::string GetHandOrder();
    static void SetHandOrder(std::string_view order);
    static std::optional<std::vector<int32_t>> GetLastHandsIds();
    static void SetLastHandsIds(const std::vector<int32_t>& ids);
    static void ClearLastHandsIds();
    static std::optional<std::vector<int32_t>> GetLastGuaranteeHandsIds();
    static void SetLastGuaranteeHandsIds(const std::vector<int32_t>& ids);
    static void ClearLastGuaranteeHandsIds();
    static std::string GetInitLevel();
    static void SetInitLevel(std::string_view name);

    // Next-deal selection in free play.
    static float GetRandomModeFixedHandPercent();
    static void SetRandomModeFixedHandPercent(float v);
    static bool IsRandomModeFixedHandPercentBelowOne();
    static std::optional<std::vector<int32_t>> GetRandomModeLast5RoundResult();
    // None clears the stored list.
    static void SetRandomModeLast5RoundResult(const std::optional<std::vector<int32_t>>& results);
    static int GetRandomModeRoundCounter();
    static void SetRandomModeRoundCounter(int v);
    static std::optional<std::vector<int32_t>> GetRandomModeRoundModes();
    // None leaves the stored list as it is.
    static void SetRandomModeRoundModes(const std::optional<std::vector<int32_t>>& modes);

    // Saved table of older versions (read only, then deleted).
    static std::string GetCardGameDatas();
    static void DeleteCardGameDatas();
    static std::string GetGameTableInfo();
    static void DeleteGameTableInfo();

    // Login, sign-in and win-animation helpers.
    static void IncTodayLoginTimes();
    static void MarkFlyAnimPlayed(int animId);
    static void MarkFlyAnimSkipped(int animId);
    static int GetLastFlyAnimPlayStatus(int animId);
    static bool IsPageShowed(std::string_view page);
    static void SetPageShowed(std::string_view page, bool shown);

    // Login rewards.
    static int GetLoginGiveAnimationTotalCount();
    static void SetLoginGiveAnimationTotalCount(int v);
    static std::optional<std::vector<std::string>> GetLoginGiveAnimationEveryDay();
    static void SetLoginGiveAnimationEveryDay(const std::vector<std::string>& entries);
    static bool IsLoginGiveAnimation();
    static void SetLoginGiveAnimation(int v);
    static std::string GetTodayLoginTimes();
    static void ResetLoginRewardAnimationUse();
    static int GetNextLoginRewardDays();
    static void SetNextLoginRewardDays(int v);
    static int GetLastLoginRewardDayNum();
    static void SetLastLoginRewardDayNum(int v);
    static int GetRewardAnimationCheckTimes(int activityId);
    static void IncRewardAnimationCheckTimes(int activityId);

    // Daily sign-in.
    static bool IsSignInReward();
    static void SetSignInReward(int v);
    static int GetCurSignRound();
    static void SetCurSignRound(int v);
    static int GetCurSignDay();
    static void SetCurSignDay(int v);
    static std::string GetCurRoundSignInRewards();
    static void SetCurRoundSignInRewards(std::string_view v);
    static int GetNextSignInRewardDays();
    static void SetNextSignInRewardDays(int v);
    static std::optional<std::vector<std::string>> GetSignRewardEveryDay();
    static void SetSignRewardEveryDay(const std::vector<std::string>& entries);
    static int GetSignInOnedayCheckTimes(int round, int day);
    static void IncSignInOnedayCheckTimes(int round, int day);

    // Win animations.
    static bool IsTodayReceiveAnimation();
    static void SetTodayReceiveAnimation(int v);
    static bool IsTodayUseReceiveAnimation();
    static void SetTodayUseReceiveAnimation(int v);
    static bool IsUseNewWinAnimSys();
    static void SetUseNewWinAnimSys(int v);
    static int GetTodayReceiveNewAnimationId();
    static void SetTodayReceiveNewAnimationId(int v);
    static int GetFlyAnimationUseCount();
    static void SetFlyAnimationUseCount(int v);
    static std::optional<std::vector<int32_t>> GetLast5RoundRandomFlyAnimations();
    // None leaves the stored list as it is.
    static void SetLast5RoundRandomFlyAnimations(const std::optional<std::vector<int32_t>>& ids);
    static std::optional<std::vector<int32_t>> GetFlyAnimsByOrderRandom();
    static void SetFlyAnimsByOrderRandom(const std::optional<std::vector<int32_t>>& ids);
    static int GetFlyAnimPlayIndexByOrderRandom();
    static void ResetFlyAnimPlayIndexByOrderRandom();
    static void IncFlyAnimPlayIndexByOrderRandom();
    static int GetScoreRecordBreakTimes();
    static void IncScoreRecordBreakTimes();

    // Background gifts.
    static int GetWinningAmount();
    static void SetWinningAmount(int v);
    static int GetIsShowingGiftWindow();
    static void SetIsShowingGiftWindow(int v);
    static int GetSendGiftTipNum();
    static void IncSendGiftTipNum();
    static int GetSendGiftTipClickNum();
    static void IncSendGiftTipClickNum();

    // Questionnaire.
    static int GetInvestigatedSubmitCount();
    static void SetInvestigatedSubmitCount(int v);
    static int GetInvestigationWinningAmount();
    static void SetInvestigationWinningAmount(int v);
    static bool IsInvestigationQuestionClicked(int question);
    static void SetInvestigationQuestionClicked(int question);
    // `today` is the device culture's default text of today's local date at midnight.
    static bool IsInvestigationDate(std::string_view today);
    static void SetInvestigationDate(std::string_view today);

    // Click counters, initial items and update notices.
    static int GetThemeClickTimes();
    static void SetThemeClickTimes(int v);
    static int GetSettingClickTimes();
    static void SetSettingClickTimes(int v);
    static int GetPreviewClickTimes();
    static void SetPreviewClickTimes(int v);
    static std::string GetPlayerInitRewards();
    static void SetPlayerInitRewards(std::string_view json);
    static std::string GetUpdateVersionChecked();
    static void SetUpdateVersionChecked(std::string_view v);
    static std::string GetLastUpdateVersionContent();
    static void SetLastUpdateVersionContent(std::string_view v);

    // Local calendar dates of now, for the keys that store them.
    static std::string LocalDateDashed();   // yyyy-MM-dd
    static std::string LocalDateCompact();  // yyyyMMdd
};

}  // namespace sol
