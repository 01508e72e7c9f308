#pragma once
// Settles a finished game into the player's statistics: one round row in the user database, the
// per-mode counters and bests in the preferences, and today's counters. Also formats statistics
// for the views. A settled game counts in the game mode at the moment of the call.
#include <string>

#include "core/game/game_variant.h"
#include "core/game_define.h"

namespace sol {

class HandRecord;

class GameStatsRecorder {
public:
    static constexpr int NoneYet = 2147483646;

    static void RecordGameResult(const HandRecord& hand, int drawCount, GameResult result, int score,
                                 int time, int moves, int undoCount, ScoringMode scoringMode);

    static void AddGameCount(const GameVariant& variant);
    static void AddWinCount(const GameVariant& variant);
    static void UpdateHighestScore(const GameVariant& variant, int score);
    static void UpdateFastestTime(const GameVariant& variant, int seconds);
    static void UpdateShortestStep(const GameVariant& variant, int moves);
    static void AddWinWithoutUndo(const GameVariant& variant, int undoCount);

    // Every draw and scoring combination of one game mode starts over; the other mode's rows stay.
    static void ResetStatistics(GameModeType mode);

    // wins + "(" + whole percent + "%)", the percent computed in integers (29 of 100 is 29).
    static std::string FormatWinsWithPercent(const GameVariant& variant, int games);
    static int WinPercent(int wins, int games);
    static float TotalWinRate();
    static std::string FormatFastestTime(const GameVariant& variant);
};

class GameEndCounter {
public:
    static void CountGameForRandomBackground();
};

}  // namespace sol
