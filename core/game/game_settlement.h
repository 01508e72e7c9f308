#pragma once
// The settlement of an ended game: the end reason and win bonus into the live data, the best
// score before the game, and the result handed to the player data (statistics, round row,
// level drop).
#include "core/game/game_scoring.h"
#include "core/game_define.h"

namespace sol {

class GameSessionData;
class IPlayerDataHooks;

class GameSettlement {
public:
    GameSettlement(IPlayerDataHooks& player, GameScoring scoring, GameModeType mode)
        : player_(player), scoring_(scoring), mode_(mode) {}

    void OnWin(GameSessionData& data) const;
    void OnNoMoreMoves(GameSessionData& data) const;
    // The end type is the caller's to set.
    void OnGiveUp(GameSessionData& data) const;
    void RecordResult(const GameSessionData& data, GameResult result) const;

private:
    IPlayerDataHooks& player_;
    GameScoring scoring_;
    GameModeType mode_;
};

}  // namespace sol
