#pragma once
// Settles a finished game into the player's statistics: one round row in the user database, the
// per-mode counters and bests in the preferences, and today's counters. Also formats statistics
// for the views. The mode is always the game mode at the moment of the call.
#include <string>

#include "core/game_define.h"

namespace sol {

class HandRecord;

class GameStatsRecorder {
public:
    static constexpr int NoneYet = 2147483646;

    static void RecordGameResult(const HandRecord& hand, int drawCount, GameResult result, int score, int time,
                                 int moves, int undoCount, ScoringMode scoringMode);

    static void AddGameCount(bool drawOne, bool vegas);
    static void AddWinCount(bool drawOne, bool vegas);
    static void UpdateHighestScore(bool drawOne, bool vegas, int score);
    static void UpdateFastestTime(bool drawOne, bool vegas, int seconds);
    static void UpdateShortestStep(bool drawOne, bool vegas, int moves);
    static void AddWinWithoutUndo(bool drawOne, bool vegas, int undoCount);

    static void ResetStatistics();

    // wins + "(" + whole percent + "%)", the percent computed in integers (29 of 100 is 29).
    static std::string FormatWinsWithPercent(bool drawOne, int games, bool vegas, GameModeType mode);
    static int WinPercent(int wins, int games);
    static float TotalWinRate();
    static std::string FormatFastestTime(bool drawOne, bool vegas, GameModeType mode);
};

class GameEndCounter {
public:
    static void CountGameForRandomBackground();
};

}  // namespace sol
