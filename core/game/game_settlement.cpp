/*
 * Closes a game by updating the live data and then handing a snapshot of it to the player data. In
 * OnWin the order matters: the bonus must be in the score, and the earlier best score must be
 * read, before RecordResult reports the game.
 */
#include "core/game/game_settlement.h"

#include "core/deal/hand_record.h"
#include "core/game/game_session_data.h"
#include "core/services/player_data_hooks.h"

namespace sol {

void GameSettlement::OnWin(GameSessionData& data) const {
    data.SetRoundEndType(RoundEndType::win);
    scoring_.AddEndBonus(data);
    data.SetBestScoreBefore(player_.HighestScore(data.Variant(mode_)));
    if (mode_ == GameModeType::traditional) player_.OnFreePlayWin();
    RecordResult(data, GameResult::Success);
}

void GameSettlement::OnNoMoreMoves(GameSessionData& data) const {
    data.SetRoundEndType(RoundEndType::nomove);
    RecordResult(data, GameResult::Fail);
}

void GameSettlement::OnGiveUp(GameSessionData& data) const { RecordResult(data, GameResult::GiveUp); }

void GameSettlement::RecordResult(const GameSessionData& data, GameResult result) const {
    const HandRecord hand(data.HandId(), data.HandDifficulty(), data.DealCardIds());
    GameResultInfo info;
    // Points at a local, so the record is valid only until this method returns.
    info.hand = &hand;
    info.drawMode = data.GetDrawMode();
    info.result = result;
    info.score = data.Score();
    info.gameTime = data.GameTime();
    info.moveCount = data.MoveCount();
    // The undo count comes from the player data; the other figures come from the game.
    info.undoCount = player_.UndoCount();
    info.scoringMode = data.GetScoringMode();
    player_.RecordResult(info);
}

}  // namespace sol
