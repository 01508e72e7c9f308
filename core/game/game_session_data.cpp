/*
 * Holds the state of the running game and lays out a new deal, passing pricing, saving and
 * settlement on to helpers that receive this object and change it through its accessors.
 * DealNewTable checks its input, calls Reset and then fills the tableau and the stock from one
 * running index into the dealt ids. The same card views sit in the piles and in the view table,
 * and a view's area, column and row are set as it is put into its pile.
 */
#include "core/game/game_session_data.h"

#include <algorithm>

#include "core/cards/card_view.h"
#include "core/deal/deal_creator.h"
#include "core/deal/hand_record.h"
#include "core/game/game_save_codec.h"
#include "core/game/game_scoring.h"
#include "core/game/game_settlement.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

constexpr int kColumns = GameDefine::TableauColumns;
constexpr int kFoundations = GameDefine::FoundationCount;

// Built anew for each call; the object is just a reference to the config service, so there is
// nothing to keep.
GameScoring Scoring() { return GameScoring(CoreServices::Config()); }

// The game mode is read at the moment of the call, so a settlement uses the mode the table has
// then.
GameSettlement Settlement() {
    return GameSettlement(CoreServices::PlayerData(), Scoring(), CoreServices::Table().GetGameMode());
}

}  // namespace

GameSessionData::GameSessionData() : tableau(kColumns), foundations(kFoundations) {}

void GameSessionData::OnSecondTick() {
    AddSecond();
    // The second is added first, so the charge falls at 10, 20, 30 and not at 0. The null card is
    // allowed because this operation lies outside the once-per-card range.
    if (gameTime % 10 == 0) AddScore(ScoreOperation2::Time_One_Minute, nullptr);
}

bool GameSessionData::CanRecycleStock() const {
    if (!IsVegas()) return true;
    if (IsDrawOne()) return false;
    // Vegas draw three allows a recycle at counts 0 and 1, which makes three passes through the
    // stock.
    return stockResetCount < 2;
}

int GameSessionData::CountFaceDownStockCards() const {
    return static_cast<int>(
        std::count_if(stock.begin(), stock.end(), [](const CardView* v) { return v && v->isShowingBack; }));
}

int GameSessionData::CountFaceDownTableauCards() const {
    int n = 0;
    for (const Pile& col : tableau) {
        for (const CardView* v : col) n += (v && v->isShowingBack) ? 1 : 0;
    }
    return n;
}

int GameSessionData::CountTableauCards() const {
    int n = 0;
    for (const Pile& col : tableau) n += static_cast<int>(col.size());
    return n;
}

void GameSessionData::AddScore(ScoreOperation2 operation, const CardModel* card) {
    Scoring().AddScore(*this, operation, card);
}

void GameSessionData::AddEndBonus() { Scoring().AddEndBonus(*this); }

// The clock, play state, hand id and difficulty, card views, best score and last win animation
// keep their values; a caller that needs them fresh sets them itself.
void GameSessionData::Reset() {
    dealCardIds.clear();
    stock.clear();
    waste.clear();
    tableau.assign(kColumns, {});
    foundations.assign(kFoundations, {});
    moveHistory.clear();
    operationCount = 0;
    if (CoreServices::Table().GetGameMode() == GameModeType::traditional) {
        const IPlayerDataHooks& player = CoreServices::PlayerData();
        drawMode = player.PreferredDrawMode();
        scoringMode = player.PreferredScoringMode();
    } else {
        drawMode = DrawMode::draw_1;
        scoringMode = ScoringMode::classic;
    }
    roundEndType = RoundEndType::no;
    scoreLedger.clear();
    winAnimId = 0;
    stockResetCount = 0;
    moveCount = 0;
    // Must follow the choice of scoring mode above: Vegas starts at -52, classic at 0.
    score = GameScoring::StartingScore(scoringMode);
}

void GameSessionData::ApplyModesForNewGame(DrawMode draw, ScoringMode scoring) {
    drawMode = draw;
    scoringMode = scoring;
    score = GameScoring::StartingScore(scoringMode);
}

bool GameSessionData::DealNewTable(const std::array<CardModel, 52>& cards, const CardViewTable& views) {
    std::vector<int32_t> ids;
    ids.reserve(cards.size());
    for (const CardModel& c : cards) ids.push_back(c.id);
    // The permutation test stands first because the ids index the view array in the second test.
    // Both run before Reset, so a refused deal leaves the current game as it was.
    if (!IsPermutationOfDeck(ids) || std::any_of(ids.begin(), ids.end(), [&](int32_t id) {
            return views[static_cast<size_t>(id)] == nullptr;
        })) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "DealNewTable: not a full deck of card views");
        return false;
    }
    Reset();
    allCardViews = views;
    dealCardIds = ids;
    size_t next = 0;
    // Pass p gives one card to each of columns 0 to p - 1, so column 0 ends with 7 cards and
    // column 6 with 1: 28 in all.
    for (int pass = 1; pass <= kColumns; ++pass) {
        for (int c = 0; c < pass; ++c) {
            CardView* v = views[static_cast<size_t>(ids[next++])];
            v->positionStatus = CardAreaType::SOLITAIRE;
            v->column = c;
            // Equals the card's index in its column: on pass 3, columns 0, 1 and 2 get rows 2, 1
            // and 0.
            v->row = pass - c - 1;
            // The last pass reaches every column, so exactly the top cards are face up.
            if (pass == kColumns) {
                v->ShowFront();
            } else {
                v->ShowBack();
            }
            tableau[static_cast<size_t>(c)].push_back(v);
        }
    }
    // The 24 remaining cards go in from the last id down to index 28, so the next card in deal
    // order ends at the back of the stock. Testing before the decrement keeps the unsigned index
    // from wrapping.
    for (size_t i = ids.size(); i-- > next;) {
        CardView* v = views[static_cast<size_t>(ids[i])];
        v->positionStatus = CardAreaType::HINT;
        v->column = -1;
        v->row = static_cast<int32_t>(stock.size());
        v->ShowBack();
        stock.push_back(v);
    }
    return true;
}

bool GameSessionData::SetDealCardIds(std::string_view text) {
    dealCardIds.clear();
    if (text.empty()) return true;
    auto ids = ParseIntList(text, '|');
    if (!ids) return false;
    dealCardIds = std::move(*ids);
    return true;
}

std::string GameSessionData::JoinDealIds() const { return JoinIntList(dealCardIds, "|"); }

nlohmann::ordered_json GameSessionData::ToSaveEntity() const { return GameSaveCodec::ToSaveEntity(*this); }

bool GameSessionData::RestoreFromSave(const CardViewTable& views, std::string_view tableText) {
    return GameSaveCodec::RestoreFromSave(*this, views, tableText, DealCreator::Instance());
}

bool GameSessionData::RestoreDealInfo(std::string_view tableText) {
    return GameSaveCodec::RestoreDealInfo(*this, tableText, DealCreator::Instance());
}

void GameSessionData::OnWin() { Settlement().OnWin(*this); }

void GameSessionData::OnNoMoreMoves() { Settlement().OnNoMoreMoves(*this); }

void GameSessionData::OnGiveUp() { Settlement().OnGiveUp(*this); }

void GameSessionData::RecordResult(GameResult result) { Settlement().RecordResult(*this, result); }

}  // namespace sol
