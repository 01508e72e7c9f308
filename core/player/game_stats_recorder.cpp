#include "core/player/game_stats_recorder.h"

#include <climits>

#include "core/deal/hand_record.h"
#include "core/player/daily_round_counters.h"
#include "core/player/play_time_tracker.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/lifecycle/session_clock.h"

namespace sol {

namespace {

GameModeType Mode() { return CoreServices::Table().GetGameMode(); }

int Inc(int v) { return v == INT_MAX ? v : v + 1; }

}  // namespace

void GameStatsRecorder::RecordGameResult(const HandRecord& hand, int drawCount, GameResult result, int score, int time,
                                         int moves, int undoCount, ScoringMode scoringMode) {
    UserDataDB::Instance().AddRound(HandRecordRef{hand.Difficulty(), hand.Id()}, drawCount, static_cast<int>(result),
                                    score, time, moves, UtcDateText(SessionClock::Current().UtcNowMs()),
                                    static_cast<int>(scoringMode));
    const bool drawOne = drawCount == 1;
    const bool vegas = scoringMode == ScoringMode::vegas;
    AddGameCount(drawOne, vegas);
    GamePrefsStore::SetTodayRoundAmount(Inc(DailyRoundCounters::GetTodayRoundAmount()));
    if (result == GameResult::Success) {
        AddWinCount(drawOne, vegas);
        GamePrefsStore::SetTodayWinAmount(Inc(DailyRoundCounters::GetTodayWinCount()));
        UpdateHighestScore(drawOne, vegas, score);
        UpdateFastestTime(drawOne, vegas, time);
        UpdateShortestStep(drawOne, vegas, moves);
        AddWinWithoutUndo(drawOne, vegas, undoCount);
        return;
    }
    if (result == GameResult::Fail) {
        GamePrefsStore::SetTodayNoMoreMoveAmount(Inc(DailyRoundCounters::GetTodayNoMoveAmount()));
    }
    // A lost Vegas game can still set the best score.
    if (vegas) UpdateHighestScore(drawOne, vegas, score);
}

void GameStatsRecorder::AddGameCount(bool drawOne, bool vegas) {
    const GameModeType m = Mode();
    GamePrefsStore::SetGameAmount(drawOne, vegas, m, Inc(GamePrefsStore::GetGameAmount(drawOne, vegas, m)));
}

void GameStatsRecorder::AddWinCount(bool drawOne, bool vegas) {
    const GameModeType m = Mode();
    GamePrefsStore::SetWinAmount(drawOne, vegas, m, Inc(GamePrefsStore::GetWinAmount(drawOne, vegas, m)));
}

void GameStatsRecorder::UpdateHighestScore(bool drawOne, bool vegas, int score) {
    const GameModeType m = Mode();
    if (GamePrefsStore::GetHighestScore(drawOne, vegas, m) < score) GamePrefsStore::SetHighestScore(drawOne, vegas, m, score);
}

void GameStatsRecorder::UpdateFastestTime(bool drawOne, bool vegas, int seconds) {
    const GameModeType m = Mode();
    if (seconds < GamePrefsStore::GetFastestTime(drawOne, vegas, m)) GamePrefsStore::SetFastestTime(drawOne, vegas, m, seconds);
}

void GameStatsRecorder::UpdateShortestStep(bool drawOne, bool vegas, int moves) {
    const GameModeType m = Mode();
    if (moves < GamePrefsStore::GetShortestStep(drawOne, vegas, m)) GamePrefsStore::SetShortestStep(drawOne, vegas, m, moves);
}

void GameStatsRecorder::AddWinWithoutUndo(bool drawOne, bool vegas, int undoCount) {
    if (undoCount != 0) return;
    const GameModeType m = Mode();
    GamePrefsStore::SetWinTimesWithoutUndo(drawOne, vegas, m, Inc(GamePrefsStore::GetWinTimesWithoutUndo(drawOne, vegas, m)));
}

void GameStatsRecorder::ResetStatistics() {
    const GameModeType m = Mode();
    for (bool drawOne : {true, false}) {
        for (bool vegas : {true, false}) {
            GamePrefsStore::SetGameAmount(drawOne, vegas, m, 0);
            GamePrefsStore::SetWinAmount(drawOne, vegas, m, 0);
            GamePrefsStore::SetWinTimesWithoutUndo(drawOne, vegas, m, 0);
            GamePrefsStore::SetHighestScore(drawOne, vegas, m, 0);
            GamePrefsStore::SetFastestTime(drawOne, vegas, m, NoneYet);
            GamePrefsStore::SetShortestStep(drawOne, vegas, m, NoneYet);
        }
    }
}

int GameStatsRecorder::WinPercent(int wins, int games) {
    if (games <= 0) return 0;
    return static_cast<int>(static_cast<int64_t>(wins) * 100 / games);
}

std::string GameStatsRecorder::FormatWinsWithPercent(bool drawOne, int games, bool vegas, GameModeType mode) {
    const int wins = GamePrefsStore::GetWinAmount(drawOne, vegas, mode);
    return std::to_string(wins) + "(" + std::to_string(WinPercent(wins, games)) + "%)";
}

float GameStatsRecorder::TotalWinRate() {
    int64_t wins = 0;
    int64_t games = 0;
    for (bool drawOne : {true, false}) {
        for (bool vegas : {true, false}) {
            wins += GamePrefsStore::GetWinAmount(drawOne, vegas, GameModeType::traditional);
            games += GamePrefsStore::GetGameAmount(drawOne, vegas, GameModeType::traditional);
        }
    }
    if (games <= 0) return 0.0f;
    return static_cast<float>(wins) / static_cast<float>(games);
}

std::string GameStatsRecorder::FormatFastestTime(bool drawOne, bool vegas, GameModeType mode) {
    int t = GamePrefsStore::GetFastestTime(drawOne, vegas, mode);
    if (t == NoneYet) t = 0;
    return PlayTimeTracker::FormatDuration(t);
}

void GameEndCounter::CountGameForRandomBackground() {
    if (!GamePrefsStore::IsRandomBackgroundOn()) return;
    GamePrefsStore::SetBackgroundChangeGameNum(Inc(GamePrefsStore::GetBackgroundChangeGameNum()));
}

}  // namespace sol
