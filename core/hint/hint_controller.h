#pragma once
// Hint search and the hint controller: finds a useful move on the live piles, shows it through
// the table's ghost cards, shows automatic hints after idle time (a stricter schedule for new
// users) and decides after a move whether the game has no more moves. The table's one-second
// timer calls OnTimerSecond while the table runs.
#include <cstdint>
#include <vector>

#include "core/game/game_session_data.h"
#include "core/game/move_record.h"

namespace sol {

class MoveRulesEngine;

class HintController {
public:
    // Ghost-card animation (0.3 s + 0.6 s + 0.2 s) plus one, in whole seconds.
    static constexpr int kBurstPeriodSeconds = 2;

    // Searches these piles with these rules for as long as it lives.
    HintController(GameSessionData& data, const MoveRulesEngine& rules) : gameData(data), rules_(rules) {}
    HintController(const HintController&) = delete;
    HintController& operator=(const HintController&) = delete;

    // Starts the idle timer (the new-user state is reset when that rule applies).
    void Refresh();
    void StopRecord() { timerRunning_ = false; }
    bool IsTimerRunning() const { return timerRunning_; }
    void OnTimerSecond();

    void ShowHint(bool isOnlyCheck, bool isAuto);
    void MoveEndCheckNoMoreMove() { ShowHint(true, false); }
    void ResetOverTime();
    void AddSolitaireAreaMoveEndCount() { ++deadEndMoveCount; }
    void RemoveAllMoveHint();
    bool UseNewUserHintRule() const;
    bool IsUseNewNoMoreMoveRule() const;

    // The search.
    MoveRecord FindHintMove() const;
    MoveRecord FindTableauHint() const;
    MoveRecord FindWasteHint() const;
    MoveRecord FindStockDrawHint() const;
    // A run that, moved to another column, frees the card below it for a foundation. The found
    // record (the run's first card first) is stored in `found` when given.
    bool FindUnblockingMove(bool show, MoveRecord* found = nullptr) const;
    // A foundation card that can go back to a column where another card could then follow it:
    // one that uncovers a face-down card, empties its column or frees the card below it for a
    // foundation, or a waste card the player can reach. Such a game is not at a dead end.
    bool FindFoundationReturn(bool show, MoveRecord* found = nullptr) const;
    bool IsWasteStuck() const;

    void DecideNoMoreMoves(bool isOnlyCheck, bool isAuto);
    void ReportNoMoreMoves();

    // Idle rules.
    void OnIdleSecond();
    void OnNewUserIdleSecond();
    void ResetNewUserHints();

    bool IsStopHint = false;
    bool NeedOverTimeHint = false;
    GameSessionData& gameData;
    int32_t idleSeconds = 0;
    bool inRepeatBurst = false;
    bool guideFinished = false;
    int32_t deadEndMoveCount = 0;
    int32_t guideIdleSeconds = 0;
    int32_t burstHintCount = 0;
    int32_t burstCount = 0;
    int32_t nextWaitSeconds = 5;
    int32_t hintRepeatTime = 1;
    int32_t hintTimeCount = 1;
    std::vector<int32_t> hintTimeRule;

private:
    GameSessionData& Data() const { return gameData; }
    const MoveRulesEngine& Rules() const { return rules_; }
    // Waste positions a player reaches by drawing through the stock again (the top included).
    std::vector<size_t> ReachableWasteIndices() const;
    bool CanFollowOnto(const CardModel& base, const CardView* card, bool needsRecycle) const;
    void ReadNewUserRules();
    int32_t WaitForBurst(int32_t index) const;

    const MoveRulesEngine& rules_;
    bool timerRunning_ = false;
    bool newUserRulesRead_ = false;
};

}  // namespace sol
