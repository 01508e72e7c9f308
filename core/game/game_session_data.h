#pragma once
// The live data of the one game on the table: modes, score, time, counts, state, the dealt ids,
// the piles (card views the table owns), the undo history and the ledger of scores already paid.
// This class holds that state and lays out a deal; the pricing (GameScoring), the saved-table
// text (GameSaveCodec) and the settlement of an ended game (GameSettlement) live in their own
// classes, reached through the operations of the same names below.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cards/card_model.h"
#include "core/game/game_variant.h"
#include "core/game/move_record.h"
#include "core/game_define.h"
#include "foundation/singleton.h"

namespace sol {

class CardView;

using CardViewTable = std::array<CardView*, 52>;
using Pile = std::vector<CardView*>;
using ScoreLedger = std::map<int32_t, std::map<ScoreOperation2, int32_t>>;

class GameSessionData : public Singleton<GameSessionData> {
public:
    GameSessionData();

    // State and counters.
    DrawMode GetDrawMode() const { return drawMode; }
    void SetDrawMode(DrawMode m) { drawMode = m; }
    bool IsDrawOne() const { return drawMode == DrawMode::draw_1; }
    ScoringMode GetScoringMode() const { return scoringMode; }
    void SetScoringMode(ScoringMode m) { scoringMode = m; }
    bool IsVegas() const { return scoringMode == ScoringMode::vegas; }
    // The statistics variant of this game in a game mode.
    GameVariant Variant(GameModeType mode) const { return GameVariant::Of(drawMode, scoringMode, mode); }
    int32_t Score() const { return score; }
    void SetScore(int32_t s) { score = s; }
    int32_t MoveCount() const { return moveCount; }
    void SetMoveCount(int32_t n) { moveCount = n; }
    void AddMove() { ++moveCount; }
    int32_t GameTime() const { return gameTime; }
    void SetGameTime(int32_t seconds) { gameTime = seconds; }
    void AddSecond() { ++gameTime; }
    // The top bar's one-second tick: a second of play, and the time penalty every tenth second.
    void OnSecondTick();
    void ResetTime() { gameTime = 0; }
    GamePlayState PlayState() const { return playState; }
    void SetPlayState(GamePlayState s) { playState = s; }
    void AddOperationCount() { ++operationCount; }
    int32_t GetOperationCount() const { return operationCount; }
    void ResetOperationCount() { operationCount = 0; }
    int32_t HandDifficulty() const { return handDifficulty; }
    void SetHandDifficulty(int32_t d) { handDifficulty = d; }
    int32_t HandId() const { return handId; }
    void SetHandId(int32_t id) { handId = id; }
    RoundEndType GetRoundEndType() const { return roundEndType; }
    void SetRoundEndType(RoundEndType t) { roundEndType = t; }
    int32_t GetWinAnimId() const { return winAnimId; }
    void SetWinAnimId(int32_t id) { winAnimId = id; }
    int32_t GetLastWinAnimId() const { return lastWinAnimId; }
    void SetLastWinAnimId(int32_t id) { lastWinAnimId = id; }
    int32_t StockResetCount() const { return stockResetCount; }
    void SetStockResetCount(int32_t n) { stockResetCount = n; }
    void IncrementStockResetCount() { ++stockResetCount; }
    void DecrementStockResetCount() {
        if (stockResetCount > 0) --stockResetCount;
    }
    void SetAllCardViews(const CardViewTable& views) { allCardViews = views; }
    const CardViewTable& AllCardViews() const { return allCardViews; }
    Pile& StockCards() { return stock; }
    Pile& WasteCards() { return waste; }
    std::vector<Pile>& TableauColumns() { return tableau; }
    std::vector<Pile>& FoundationPiles() { return foundations; }
    const Pile& StockCards() const { return stock; }
    const Pile& WasteCards() const { return waste; }
    const std::vector<Pile>& TableauColumns() const { return tableau; }
    const std::vector<Pile>& FoundationPiles() const { return foundations; }
    std::vector<MoveRecord>& GetMoveHistory() { return moveHistory; }
    const std::vector<MoveRecord>& GetMoveHistory() const { return moveHistory; }
    void AddMoveRecord(MoveRecord record) { moveHistory.push_back(std::move(record)); }
    void ClearMoveHistory() { moveHistory.clear(); }
    const std::vector<int32_t>& DealCardIds() const { return dealCardIds; }
    void SetDealIds(std::vector<int32_t> ids) { dealCardIds = std::move(ids); }
    const ScoreLedger& GetScoreLedger() const { return scoreLedger; }
    ScoreLedger& GetScoreLedger() { return scoreLedger; }
    int32_t BestScoreBefore() const { return bestScoreBefore; }
    void SetBestScoreBefore(int32_t s) { bestScoreBefore = s; }

    // Queries.
    bool CanRecycleStock() const;
    int CountFaceDownStockCards() const;
    int CountFaceDownTableauCards() const;
    int CountTableauCards() const;
    bool IsScoreRecordBreak() const { return score > 0 && score > bestScoreBefore; }

    // Scoring (GameScoring with the remote score rules). `card` may be null for operations that
    // are not paid per card.
    void AddScore(ScoreOperation2 operation, const CardModel* card);
    void AddScore(ScoreOperation2 operation, const CardModel& card) { AddScore(operation, &card); }
    void AddEndBonus();

    // Deal.
    // Empties the piles, the history and the ledger for a new or restored game; the modes come
    // from the free-play settings (draw one and classic in the challenge mode).
    void Reset();
    // Sets the modes of a game that has not started, with the mode's starting score (tools and
    // tests that must not depend on the stored preferences).
    void ApplyModesForNewGame(DrawMode draw, ScoringMode scoring);
    // False (nothing laid out) unless the 52 cards are a full deck and every view is present.
    bool DealNewTable(const std::array<CardModel, 52>& cards, const CardViewTable& views);
    // Clears the deal ids; a non-empty text is parsed. False (ids left empty) when it does not parse.
    bool SetDealCardIds(std::string_view text);
    std::string JoinDealIds() const;

    // The saved-table record (GameSaveCodec).
    nlohmann::ordered_json ToSaveEntity() const;
    bool RestoreFromSave(const CardViewTable& views, std::string_view tableText);
    bool RestoreDealInfo(std::string_view tableText);

    // Settlement (GameSettlement).
    void OnWin();
    void OnNoMoreMoves();
    void OnGiveUp();
    void RecordResult(GameResult result);

private:
    DrawMode drawMode = DrawMode::draw_1;
    ScoringMode scoringMode = ScoringMode::classic;
    CardViewTable allCardViews{};
    std::vector<int32_t> dealCardIds;
    Pile stock;
    Pile waste;
    std::vector<Pile> tableau;
    std::vector<Pile> foundations;
    std::vector<MoveRecord> moveHistory;
    int32_t moveCount = 0;
    int32_t score = 0;
    GamePlayState playState = GamePlayState::INITIAL;
    int32_t gameTime = 0;
    int32_t operationCount = 0;
    int32_t handDifficulty = 1;
    int32_t handId = 0;
    RoundEndType roundEndType = RoundEndType::no;
    ScoreLedger scoreLedger;
    int32_t lastWinAnimId = 0;
    int32_t bestScoreBefore = 0;
    int32_t winAnimId = 0;
    int32_t stockResetCount = 0;
};

}  // namespace sol
