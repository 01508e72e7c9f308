/*
 * Each statistic is updated by a read, a compare or increment, and a write on the preferences,
 * keyed by a GameVariant of draw count, Vegas scoring and game mode. RecordGameResult chooses
 * which updates a result triggers, the formatting methods read the same values back, and
 * ResetStatistics returns them to their starting values. NoneYet marks a best time or step count
 * that does not exist yet, so code that resets or prints these has to agree on it.
 */
#include "core/player/game_stats_recorder.h"

#include <climits>

#include "core/deal/hand_record.h"
#include "core/player/daily_round_counters.h"
#include "core/player/play_time_tracker.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/time/kp_clock.h"

namespace sol {

namespace {

GameModeType Mode() { return CoreServices::Table().GetGameMode(); }

// Stays at INT_MAX, since adding one more would overflow, which is undefined for int.
int Inc(int v) { return v == INT_MAX ? v : v + 1; }

}  // namespace

void GameStatsRecorder::RecordGameResult(const HandRecord& hand, int drawCount, GameResult result, int score,
                                         int time, int moves, int undoCount, ScoringMode scoringMode) {
    UserDataDB::Instance().AddRound(HandRecordRef{hand.Difficulty(), hand.Id()}, drawCount,
                                    static_cast<int>(result), score, time, moves,
                                    UtcDateText(KPClock::UtcNowMs()), static_cast<int>(scoringMode));
    const GameVariant v{drawCount == 1, scoringMode == ScoringMode::vegas, Mode()};
    AddGameCount(v);
    // The getter has to run first: on a new day it zeroes the counter and moves the marker, so
    // yesterday's total is not carried on.
    GamePrefsStore::SetTodayRoundAmount(Inc(DailyRoundCounters::GetTodayRoundAmount()));
    if (result == GameResult::Success) {
        AddWinCount(v);
        GamePrefsStore::SetTodayWinAmount(Inc(DailyRoundCounters::GetTodayWinCount()));
        UpdateHighestScore(v, score);
        UpdateFastestTime(v, time);
        UpdateShortestStep(v, moves);
        AddWinWithoutUndo(v, undoCount);
        return;
    }
    // A result that is neither Success nor Fail adds a game and a round and nothing more, apart
    // from the Vegas score below.
    if (result == GameResult::Fail) {
        GamePrefsStore::SetTodayNoMoreMoveAmount(Inc(DailyRoundCounters::GetTodayNoMoveAmount()));
    }
    // A lost Vegas game can still set the best score.
    if (v.vegas) UpdateHighestScore(v, score);
}

void GameStatsRecorder::AddGameCount(const GameVariant& v) {
    GamePrefsStore::SetGameAmount(v, Inc(GamePrefsStore::GetGameAmount(v)));
}

void GameStatsRecorder::AddWinCount(const GameVariant& v) {
    GamePrefsStore::SetWinAmount(v, Inc(GamePrefsStore::GetWinAmount(v)));
}

// After a reset the best is 0, so a Vegas loss at -20 leaves it alone and a later 15 replaces it.
void GameStatsRecorder::UpdateHighestScore(const GameVariant& v, int score) {
    if (GamePrefsStore::GetHighestScore(v) < score) GamePrefsStore::SetHighestScore(v, score);
}

// NoneYet is larger than any real time, so the first win after a reset sets the record; an equal
// time writes nothing.
void GameStatsRecorder::UpdateFastestTime(const GameVariant& v, int seconds) {
    if (seconds < GamePrefsStore::GetFastestTime(v)) GamePrefsStore::SetFastestTime(v, seconds);
}

void GameStatsRecorder::UpdateShortestStep(const GameVariant& v, int moves) {
    if (moves < GamePrefsStore::GetShortestStep(v)) GamePrefsStore::SetShortestStep(v, moves);
}

void GameStatsRecorder::AddWinWithoutUndo(const GameVariant& v, int undoCount) {
    if (undoCount != 0) return;
    GamePrefsStore::SetWinTimesWithoutUndo(v, Inc(GamePrefsStore::GetWinTimesWithoutUndo(v)));
}

void GameStatsRecorder::ResetStatistics(GameModeType m) {
    for (bool drawOne : {true, false}) {
        for (bool vegas : {true, false}) {
            const GameVariant v{drawOne, vegas, m};
            GamePrefsStore::SetGameAmount(v, 0);
            GamePrefsStore::SetWinAmount(v, 0);
            GamePrefsStore::SetWinTimesWithoutUndo(v, 0);
            GamePrefsStore::SetHighestScore(v, 0);
            GamePrefsStore::SetFastestTime(v, NoneYet);
            GamePrefsStore::SetShortestStep(v, NoneYet);
        }
    }
}

int GameStatsRecorder::WinPercent(int wins, int games) {
    if (games <= 0) return 0;
    // Widened to 64 bits because wins * 100 overflows int above about 21 million wins. The
    // division drops the fraction: 2 of 3 gives 66.
    return static_cast<int>(static_cast<int64_t>(wins) * 100 / games);
}

std::string GameStatsRecorder::FormatWinsWithPercent(const GameVariant& variant, int games) {
    const int wins = GamePrefsStore::GetWinAmount(variant);
    return std::to_string(wins) + "(" + std::to_string(WinPercent(wins, games)) + "%)";
}

// Sums the four draw and scoring combinations of the traditional mode alone, and returns a
// fraction, not a percentage: 3 wins in 4 games give 0.75.
float GameStatsRecorder::TotalWinRate() {
    int64_t wins = 0;
    int64_t games = 0;
    for (bool drawOne : {true, false}) {
        for (bool vegas : {true, false}) {
            const GameVariant v{drawOne, vegas, GameModeType::traditional};
            wins += GamePrefsStore::GetWinAmount(v);
            games += GamePrefsStore::GetGameAmount(v);
        }
    }
    if (games <= 0) return 0.0f;
    return static_cast<float>(wins) / static_cast<float>(games);
}

std::string GameStatsRecorder::FormatFastestTime(const GameVariant& variant) {
    int t = GamePrefsStore::GetFastestTime(variant);
    if (t == NoneYet) t = 0;
    return PlayTimeTracker::FormatDuration(t);
}

void GameEndCounter::CountGameForRandomBackground() {
    if (!GamePrefsStore::IsRandomBackgroundOn()) return;
    GamePrefsStore::SetBackgroundChangeGameNum(Inc(GamePrefsStore::GetBackgroundChangeGameNum()));
}

}  // namespace sol
