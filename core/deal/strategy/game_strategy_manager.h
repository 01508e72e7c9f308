#pragma once
// The adaptive deal strategy of free play (draw one, classic scoring): a placement phase grades a
// new player into a level, normal phases of five games move the level by an experience value, and
// runs of wins or losses are answered by short guarantee phases of the hardest or easiest hands.
// Everything it keeps between games lives in the preferences.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/deal/hand_record.h"
#include "core/deal/hand_strategy.h"
#include "core/deal/strategy_kinds.h"
#include "core/game_define.h"
#include "foundation/singleton.h"

namespace sol {

// The remote keys of the strategy (the configuration getters answer with the reader's default).
namespace DealStrategyConfigKeys {
inline constexpr const char* strategy_first10_card = "strategy_first10_card";
inline constexpr const char* strategy_grading = "strategy_grading";
inline constexpr const char* strategy_exp_upstart = "strategy_exp_upstart";
inline constexpr const char* strategy_exp_downstart = "strategy_exp_downstart";
inline constexpr const char* strategy_exp_maximum = "strategy_exp_maximum";
inline constexpr const char* strategy_dif_veryeasy = "strategy_dif_veryeasy";
inline constexpr const char* strategy_dif_easy = "strategy_dif_easy";
inline constexpr const char* strategy_dif_normal = "strategy_dif_normal";
inline constexpr const char* strategy_dif_hard = "strategy_dif_hard";
inline constexpr const char* strategy_dif_veryhard = "strategy_dif_veryhard";
inline constexpr const char* strategy_exp_veryeasy = "strategy_exp_veryeasy";
inline constexpr const char* strategy_exp_easy = "strategy_exp_easy";
inline constexpr const char* strategy_exp_normal = "strategy_exp_normal";
inline constexpr const char* strategy_exp_hard = "strategy_exp_hard";
inline constexpr const char* strategy_exp_veryhard = "strategy_exp_veryhard";
inline constexpr const char* strategy_gur_contiwin = "strategy_gur_contiwin";
inline constexpr const char* strategy_gur_winmode = "strategy_gur_winmode";
inline constexpr const char* strategy_gur_contilose = "strategy_gur_contilose";
inline constexpr const char* strategy_gur_losemode = "strategy_gur_losemode";
inline constexpr const char* strategy_grading_invalidtime = "strategy_grading_invalidtime";
}  // namespace DealStrategyConfigKeys

// The strategy state as analytics sees it. Loaded from the preferences once per run; Save keeps
// the values in memory (the manager stores the preferences itself).
class DealStrategyState : public Singleton<DealStrategyState> {
public:
    void Load();
    void Save(StrategyMode mode, PlayerDifficulty level, int32_t experience, bool guaranteeWinMode);
    StrategyMode GetMode();
    PlayerDifficulty GetLevel();
    bool GetGuaranteeWinMode();
    int32_t GetExperiment();
    // The level when it is 1 to 5, else 0.
    int32_t GetDifficultyForLog();
    DealStrategyType GetRoundTypeForLog();

    StrategyMode mode = StrategyMode::UnSelected;
    PlayerDifficulty level = PlayerDifficulty::UnSelected;
    int32_t experience = 0;
    bool guaranteeWinMode = true;
    bool loaded = false;
};

class GameStrategyManager : public Singleton<GameStrategyManager> {
public:
    // Counts the game just finished, moves the phases on and returns the next hand.
    HandRecord SelectHand(bool lastWon);
    // The very first game: no result to count.
    HandRecord SelectFirstHand();

    // True when the placement phase must be played (again): never played, or not played for
    // "strategy_grading_invalidtime" days.
    static bool IsPlacementExpired();

    // Receives the grading index (0 to 3) at the end of a placement phase; analytics registers it.
    void SetGradingListener(std::function<void(int32_t)> listener) { gradingListener_ = std::move(listener); }

    StrategyMode mode = StrategyMode::UnSelected;
    std::unique_ptr<HandStrategyBase> strategy;
    int32_t phaseIndex = 0;
    int32_t phaseLength = 0;
    int32_t phaseWins = 0;
    int32_t experience = 100;
    PlayerDifficulty level = PlayerDifficulty::UnSelected;
    int32_t winStreak = 0;
    int32_t lossStreak = 0;
    int32_t guaranteeWins = 0;
    int32_t guaranteeLosses = 0;
    bool guaranteeWinMode = true;
    int32_t guaranteeIndex = 0;

private:
    void BeginSelection();
    void InitOthers();
    void CountGame(bool won);
    void CalculateNewMode();
    void CalculatePlacement();
    void CalculateNormal();
    void CalculateGuarantee();
    void CheckGuarantee();
    void GradePlacement();
    void RefreshLevelAndExperiment();
    void MakeStrategy();
    void NoteCurrentData(int32_t last);

    std::function<void(int32_t)> gradingListener_;
};

}  // namespace sol
