/*
 * Runs one card table: it deals or restores a game, turns taps, drops and stock actions into
 * moves, takes them back and decides when the game is won. Manual card moves meet in ApplyMove,
 * which checks them, counts the operation, shifts the cards and ends in AfterManualMove. Each
 * applied move leaves a MoveRecord in the history, from which Undo rebuilds the piles. A pile and
 * the position fields of its CardViews must change together, because a card's pile is looked up
 * from those fields. The play state and won_ decide whether input is taken.
 */
#include "core/table_model/game_table_model.h"

#include <algorithm>

#include "core/autocomplete/auto_complete_mover.h"
#include "core/deal/deal_creator.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// The score operation that undoes a card move from `from` to `to`.
ScoreOperation2 UndoOperation(CardAreaType from, CardAreaType to) {
    using A = CardAreaType;
    using S = ScoreOperation2;
    // The names read in the direction of the undo: a card that went from the waste to a foundation
    // gives Undo_From_Result_To_Reveal. A card that came straight from the stock falls into the
    // same last case.
    if (to == A::RESULT) {
        if (from == A::SOLITAIRE) return S::Undo_From_Result_To_Solitaire;
        if (from == A::RESULT) return S::Undo_From_Result_To_Result;
        return S::Undo_From_Result_To_Reveal;
    }
    if (to == A::SOLITAIRE) {
        if (from == A::RESULT) return S::Undo_From_Solitaire_To_Result;
        if (from == A::REVEALED) return S::Undo_From_Solitaire_To_Reveal;
        return S::Undo_From_Solitaire_Solitaire;
    }
    return S::Undo;
}

}  // namespace

// ownData_ has to be declared before data_, since members are built in declaration order and data_
// is bound to what ownData_ points at. The views are owned by ownViews_, while views_ holds plain
// pointers indexed by card id.
GameTableModel::GameTableModel()
    : ownData_(std::make_unique<GameSessionData>()), data_(*ownData_), rules_(data_), hints_(data_, rules_) {
    for (int id = 0; id < 52; ++id) {
        ownViews_.push_back(std::make_unique<CardView>(CardModel::FromId(id)));
        views_[static_cast<size_t>(id)] = ownViews_.back().get();
    }
    StopHintTimer();
}

// Here the caller owns the data and the views, and both must outlive the model; ownData_ and
// ownViews_ stay empty.
GameTableModel::GameTableModel(GameSessionData& data, const CardViewTable& views)
    : data_(data), views_(views), rules_(data_), hints_(data_, rules_) {
    StopHintTimer();
}

void GameTableModel::StopHintTimer() {
    // The hints start stopped: their idle timer runs once a game is dealt or restored.
    hints_.Refresh();
    // StopRecord has to come second: Refresh sets the timer going, as the deal and restore paths
    // use it, so the other order would leave it running.
    hints_.StopRecord();
}

// Updates only the card's own fields and its shown side; the caller puts the card into the pile.
// Callers pass the pile's size before the push as the row, so a card joining a pile of 4 gets row
// 4. A card already showing the wanted side is not flipped again.
void GameTableModel::Place(CardView* v, CardAreaType area, int column, int row, bool faceDown) {
    v->positionStatus = area;
    v->column = column;
    v->row = row;
    if (faceDown != v->isShowingBack) {
        if (faceDown) {
            v->ShowBack();
        } else {
            v->ShowFront();
        }
    }
}

bool GameTableModel::NewGame(NewGameMode way) { return NewGameFromIds(CreateNewCards(way)); }

std::vector<int32_t> GameTableModel::CreateNewCards(NewGameMode way) {
    DealCreator& creator = DealCreator::Instance();
    creator.CreateNewCards(way, data_);
    return creator.CardIds();
}

bool GameTableModel::NewGameFromIds(const std::vector<int32_t>& dealIds) {
    // Checked before anything changes, so a bad list leaves the current table alone. The loop
    // below also relies on it, as it reads 52 entries without testing the size.
    if (!IsPermutationOfDeck(dealIds)) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "not a deal of 52 distinct ids: {0}",
                        JoinIntList(dealIds, "|"));
        return false;
    }
    std::array<CardModel, 52> cards;
    for (size_t i = 0; i < cards.size(); ++i) cards[i] = CardModel::FromId(dealIds[i]);
    if (!data_.DealNewTable(cards, views_)) return false;
    OnDealtInternal();
    return true;
}

void GameTableModel::OnDealtInternal() {
    won_ = false;
    autoCompleteOffered_ = false;
    rules_.ResetDealCount();
    data_.ResetTime();
    // STARTED means dealt but untouched; CountOperation turns it into PLAYING at the first
    // operation. The state is set before the listener hears of the deal, so the listener already
    // sees a table that takes input.
    data_.SetPlayState(GamePlayState::STARTED);
    hints_.deadEndMoveCount = 0;
    // A game on the table runs the idle-hint timer until the table stops it.
    hints_.Refresh();
    if (listener_) listener_->OnDealt();
}

void GameTableModel::ApplyModes(DrawMode draw, ScoringMode scoring) {
    data_.ApplyModesForNewGame(draw, scoring);
}

// Unlike a fresh deal, this neither resets the time nor sets the play state here. The listener
// hears OnDealt only on success, and a false result lets RestoreOrDeal fall back to a new game.
bool GameTableModel::Restore(std::string_view tableText) {
    won_ = false;
    autoCompleteOffered_ = false;
    if (!data_.RestoreFromSave(views_, tableText)) return false;
    rules_.ResetDealCount();
    hints_.Refresh();
    if (listener_) listener_->OnDealt();
    return true;
}

bool GameTableModel::RestoreOrDeal(std::string_view tableText, NewGameMode way) {
    if (Restore(tableText)) return true;
    return NewGame(way);
}

// Input is refused in the AUTO_COMPLETE and FINISHED states, which keeps manual moves from mixing
// with a running auto-complete or changing a won table.
bool GameTableModel::AcceptsInput() const {
    const GamePlayState s = data_.PlayState();
    return !won_ && (s == GamePlayState::STARTED || s == GamePlayState::PLAYING);
}

void GameTableModel::CountOperation() {
    // A move starts: ghost cards of an earlier hint go.
    hints_.RemoveAllMoveHint();
    data_.AddOperationCount();
    // This has to happen before AfterManualMove, which returns at once unless the state is
    // PLAYING; otherwise the first move of a game would skip the end-of-move checks.
    if (data_.PlayState() == GamePlayState::STARTED) data_.SetPlayState(GamePlayState::PLAYING);
}

bool GameTableModel::Tap(CardView* card) {
    if (!card || !AcceptsInput()) return false;
    // A face-down card answers a tap only when it lies in the stock, where any card stands for the
    // whole pile. An empty stock has no card to tap, so recycling is reached through TapStock.
    if (card->isShowingBack) {
        if (card->positionStatus == CardAreaType::HINT) return DrawStock();
        return false;
    }
    // Only the top waste card can be played. With three cards fanned out, a tap on either of the
    // lower two does nothing.
    if (card->positionStatus == CardAreaType::REVEALED &&
        (data_.WasteCards().empty() || !data_.WasteCards().back()->IsEquals(card))) {
        return false;
    }
    if (card->positionStatus == CardAreaType::RESULT) {
        const auto& piles = data_.FoundationPiles();
        if (card->column < 0 || card->column >= static_cast<int>(piles.size()) ||
            piles[static_cast<size_t>(card->column)].empty() ||
            !piles[static_cast<size_t>(card->column)].back()->IsEquals(card)) {
            return false;
        }
    }
    MoveRecord r = rules_.FindMoveForCard(card, rules_.IsCoveredInTableau(card));
    if (!r.HasTarget()) return false;
    return ApplyMove(card, std::move(r));
}

bool GameTableModel::TapStock() {
    if (!AcceptsInput()) return false;
    return data_.StockCards().empty() ? RecycleStock() : DrawStock();
}

// Takes a target the caller has already picked, where Tap searches for one. The checks here are
// the cheap ones; whether the card fits the target is settled by IsLegalMove inside ApplyMove.
bool GameTableModel::Drop(CardView* card, MoveRecord target) {
    if (!card || !AcceptsInput() || card->isShowingBack) return false;
    if (card->positionStatus == CardAreaType::HINT) return false;
    if (card->positionStatus == CardAreaType::REVEALED &&
        (data_.WasteCards().empty() || !data_.WasteCards().back()->IsEquals(card))) {
        return false;
    }
    if (!target.HasTarget()) return false;
    return ApplyMove(card, std::move(target));
}

// Tests both ends of a move without changing anything: first that the card really is where its
// fields say and may leave, then that the target takes it. Stock cards fall to the default case,
// as they leave only by being drawn.
bool GameTableModel::IsLegalMove(const CardView* card, const MoveRecord& record) const {
    if (!card || card->isShowingBack) return false;
    const GameSessionData& d = data_;
    switch (card->positionStatus) {
        case CardAreaType::REVEALED:
            if (d.WasteCards().empty() || d.WasteCards().back() != card) return false;
            break;
        case CardAreaType::RESULT: {
            const auto& piles = d.FoundationPiles();
            if (card->column < 0 || card->column >= static_cast<int>(piles.size()) ||
                piles[static_cast<size_t>(card->column)].empty() ||
                piles[static_cast<size_t>(card->column)].back() != card) {
                return false;
            }
            break;
        }
        case CardAreaType::SOLITAIRE: {
            const auto& cols = d.TableauColumns();
            if (card->column < 0 || card->column >= static_cast<int>(cols.size())) return false;
            const Pile& col = cols[static_cast<size_t>(card->column)];
            // Any face-up card of the column may be moved, not just the last one, because the
            // cards lying on it travel with it.
            if (std::find(col.begin(), col.end(), card) == col.end()) return false;
            break;
        }
        default:
            return false;
    }
    if (record.positionStatus == CardAreaType::RESULT) {
        // A foundation takes one card at a time, so a card with others on it is refused even when
        // its rank and suit would fit.
        return !rules_.IsCoveredInTableau(card) &&
               MoveRulesEngine::CanPlaceOnFoundation(d.FoundationPiles(), card->card, record.columnIndex);
    }
    if (record.positionStatus == CardAreaType::SOLITAIRE) {
        // Column numbers are compared only for a card already in the tableau. A card in column 2
        // cannot go to column 2, but a card on foundation pile 2 can, since its column field
        // counts foundations.
        return record.columnIndex != card->column || card->positionStatus != CardAreaType::SOLITAIRE
                   ? MoveRulesEngine::CanPlaceOnTableau(d.TableauColumns(), card->card, record.columnIndex)
                   : false;
    }
    return false;
}

// Move by card id, for callers that hold no view. The id is checked first because it selects the
// view; the target needs no check here, as ApplyMove refuses a wrong area or index.
bool GameTableModel::MoveCard(int cardId, CardAreaType target, int index) {
    if (!CardModel::IsValidId(cardId)) return false;
    CardView* card = View(cardId);
    MoveRecord r;
    r.type = OperationType::OPERATE_CARD;
    r.oldPositionStatus = card->positionStatus;
    r.oldColumnIndex = card->column;
    r.positionStatus = target;
    r.columnIndex = index;
    return ApplyMove(card, std::move(r));
}

bool GameTableModel::ApplyMove(CardView* card, MoveRecord record) {
    if (!card || !AcceptsInput()) return false;
    // The rules are asked before CountOperation, so a refused move neither raises the operation
    // count nor turns STARTED into PLAYING.
    if (!IsLegalMove(card, record)) {
        KPLog::LogWarning("move refused by the rules: " + card->ToString() + record.ToString());
        return false;
    }
    CountOperation();
    if (record.positionStatus == CardAreaType::RESULT) {
        MoveToResultArea(card, std::move(record));
    } else if (record.positionStatus == CardAreaType::SOLITAIRE) {
        MoveToSolitaireArea(card, std::move(record));
    } else {
        return false;
    }
    AfterManualMove();
    return true;
}

// The column matters only for the tableau and the foundations; stock and waste ignore it, which is
// why their cards can carry -1. A column out of range gives null, so callers must test the result.
Pile* GameTableModel::PileOf(CardAreaType area, int column) {
    switch (area) {
        case CardAreaType::HINT:
            return &data_.StockCards();
        case CardAreaType::REVEALED:
            return &data_.WasteCards();
        case CardAreaType::SOLITAIRE:
            if (column >= 0 && column < static_cast<int>(data_.TableauColumns().size())) {
                return &data_.TableauColumns()[static_cast<size_t>(column)];
            }
            return nullptr;
        case CardAreaType::RESULT:
            if (column >= 0 && column < static_cast<int>(data_.FoundationPiles().size())) {
                return &data_.FoundationPiles()[static_cast<size_t>(column)];
            }
            return nullptr;
        default:
            return nullptr;
    }
}

// Takes the card out of its pile and returns what left with it, bottom card first. From the
// tableau that is the whole run: in a column of a face-down king, 9 and 8, taking the 9 removes 9
// and 8 and turns the king up. A card not found in its pile comes back alone and no pile changes.
std::vector<CardView*> GameTableModel::TakeFromSource(CardView* card, MoveRecord& record) {
    std::vector<CardView*> moved;
    Pile* source = PileOf(card->positionStatus, card->column);
    if (!source) return {card};
    auto it = std::find(source->begin(), source->end(), card);
    if (it == source->end()) return {card};
    if (card->positionStatus == CardAreaType::SOLITAIRE) {
        moved.assign(it, source->end());
        source->erase(it, source->end());
        if (!source->empty() && source->back()->isShowingBack) {
            source->back()->ShowFront();
            // Undo reads this flag to know that it must turn the uncovered card face down again.
            record.isNextCardBottom = true;
        }
    } else {
        moved.push_back(card);
        source->erase(it);
    }
    return moved;
}

void GameTableModel::MoveToResultArea(CardView* card, MoveRecord record) {
    const CardAreaType from = card->positionStatus;
    record.type = record.type == OperationType::no ? OperationType::OPERATE_CARD : record.type;
    // The old area, column and row are noted before Place overwrites them on the card; Undo has no
    // other source for them.
    record.oldPositionStatus = from;
    record.oldColumnIndex = card->column;
    record.rowIndex = card->row;
    record.cardList.clear();
    record.cardList.push_back(card);
    // The returned run is not used, since just this card goes to the foundation. The card must
    // therefore be the last of its column, or the cards on it would be erased with no pile to hold
    // them.
    TakeFromSource(card, record);
    Pile& target = data_.FoundationPiles()[static_cast<size_t>(record.columnIndex)];
    Place(card, CardAreaType::RESULT, record.columnIndex, static_cast<int>(target.size()), false);
    target.push_back(card);
    card->SetNeedMoveEndCallBack(true);
    // Moving a card from one foundation to another matches neither branch and adds no score,
    // though it still counts as a move and is recorded.
    if (from == CardAreaType::SOLITAIRE) {
        data_.AddScore(ScoreOperation2::Move_From_Solitaire_To_Result, card->card);
        hints_.AddSolitaireAreaMoveEndCount();
    } else if (from == CardAreaType::REVEALED || from == CardAreaType::HINT) {
        data_.AddScore(ScoreOperation2::Move_From_Reveal_To_Result, card->card);
    }
    data_.AddMove();
    data_.AddMoveRecord(record);
    // The listener is given the record stored in the history rather than the local one, and it
    // runs after piles, score and counters are up to date.
    if (listener_) listener_->OnMoveApplied(data_.GetMoveHistory().back());
}

void GameTableModel::MoveToSolitaireArea(CardView* card, MoveRecord record) {
    const CardAreaType from = card->positionStatus;
    record.type = record.type == OperationType::no ? OperationType::OPERATE_CARD : record.type;
    record.oldPositionStatus = from;
    record.oldColumnIndex = card->column;
    record.rowIndex = card->row;
    // The list keeps the run's order from bottom to top. Undo compares it with the end of the
    // target column, so reordering it would make the undo be refused.
    record.cardList = TakeFromSource(card, record);
    Pile& target = data_.TableauColumns()[static_cast<size_t>(record.columnIndex)];
    for (CardView* v : record.cardList) {
        // The size is read again for each card, so a run of three joining a column of 5 gets rows
        // 5, 6 and 7.
        Place(v, CardAreaType::SOLITAIRE, record.columnIndex, static_cast<int>(target.size()), false);
        target.push_back(v);
        if (from == CardAreaType::SOLITAIRE) {
            // Scored card by card: a run of three makes three AddScore calls, while AddMove below
            // counts the run as one move.
            data_.AddScore(ScoreOperation2::Move_From_Solitaire_To_Solitaire, v->card);
        } else if (from == CardAreaType::RESULT) {
            data_.AddScore(ScoreOperation2::Move_From_Result_To_Solitaire, v->card);
        } else if (from == CardAreaType::REVEALED) {
            data_.AddScore(ScoreOperation2::Move_From_Reveal_To_Solitaire, v->card);
        }
    }
    // Only the last card of the run asks for the move-end callback, so a run does not ask once per
    // card.
    if (!record.cardList.empty()) record.cardList.back()->SetNeedMoveEndCallBack(true);
    data_.AddMove();
    hints_.AddSolitaireAreaMoveEndCount();
    data_.AddMoveRecord(record);
    if (listener_) listener_->OnMoveApplied(data_.GetMoveHistory().back());
}

bool GameTableModel::DrawStock() {
    if (!AcceptsInput()) return false;
    MoveRecord r = rules_.GetStockDrawMove();
    if (r.cardList.empty()) return false;
    CountOperation();
    Pile& stock = data_.StockCards();
    Pile& waste = data_.WasteCards();
    for (CardView* v : r.cardList) {
        // One card is popped for each card in the record, so the list has to name the stock's top
        // cards from the top down. With a stock ending in A, B, C, the list C, B, A leaves A on
        // top of the waste.
        stock.pop_back();
        Place(v, CardAreaType::REVEALED, -1, static_cast<int>(waste.size()), false);
        waste.push_back(v);
    }
    data_.AddMove();
    data_.AddMoveRecord(r);
    if (listener_) listener_->OnMoveApplied(data_.GetMoveHistory().back());
    AfterManualMove();
    return true;
}

bool GameTableModel::RecycleStock() {
    if (!AcceptsInput()) return false;
    Pile& stock = data_.StockCards();
    Pile& waste = data_.WasteCards();
    // All three conditions are needed: cards left in the stock must be drawn first, an empty waste
    // has nothing to turn over, and the number of recycles can be limited.
    if (!stock.empty() || waste.empty() || !data_.CanRecycleStock()) return false;
    CountOperation();
    MoveRecord r;
    r.type = OperationType::RESET_HINT_CARD;
    r.oldPositionStatus = CardAreaType::REVEALED;
    r.positionStatus = CardAreaType::HINT;
    // Copied before the waste is cleared, as the record is the only account of the old waste order
    // that Undo can use.
    r.cardList = waste;
    waste.clear();
    // Walking backwards turns the pile over: a waste of A, B, C with C on top becomes a stock of
    // C, B, A, so A is drawn first again. The test comes before the decrement, so the unsigned
    // index ends cleanly at 0.
    for (size_t i = r.cardList.size(); i-- > 0;) {
        CardView* v = r.cardList[i];
        Place(v, CardAreaType::HINT, -1, static_cast<int>(stock.size()), true);
        stock.push_back(v);
    }
    data_.IncrementStockResetCount();
    data_.AddScore(ScoreOperation2::Reset_All_Hint_Cards, nullptr);
    data_.AddMove();
    data_.AddMoveRecord(r);
    if (listener_) listener_->OnMoveApplied(data_.GetMoveHistory().back());
    AfterManualMove();
    return true;
}

bool GameTableModel::Undo() {
    auto& history = data_.GetMoveHistory();
    if (!AcceptsInput() || history.empty()) return false;
    // A copy, not a reference: the history entry is popped before the listener receives the
    // record.
    const MoveRecord r = history.back();
    // Used ahead of the pile changes in each case, so a refused undo leaves the piles and the
    // history as they were.
    auto broken = [&](std::string_view why) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "undo refused ({0}): {1}", std::string(why),
                        r.ToString());
        return false;
    };
    Pile& stock = data_.StockCards();
    Pile& waste = data_.WasteCards();
    switch (r.type) {
        case OperationType::REVEAL_HINT_CARD: {
            // The whole record is checked before a pile changes.
            if (waste.size() < r.cardList.size()) return broken("waste too short");
            if (!std::equal(r.cardList.begin(), r.cardList.end(),
                            waste.end() - static_cast<std::ptrdiff_t>(r.cardList.size()))) {
                return broken("waste does not end with the drawn cards");
            }
            // The cards were drawn one by one, so they return last drawn first. For the list C, B,
            // A the stock gets A, then B, then C, and C is on top as before the draw.
            for (size_t i = r.cardList.size(); i-- > 0;) {
                waste.pop_back();
                Place(r.cardList[i], CardAreaType::HINT, -1, static_cast<int>(stock.size()), true);
                stock.push_back(r.cardList[i]);
            }
            data_.AddScore(ScoreOperation2::Undo, nullptr);
            break;
        }
        case OperationType::RESET_HINT_CARD: {
            // The recycle turned the waste (its record, bottom first) over onto the stock.
            if (stock.size() != r.cardList.size() ||
                !std::equal(stock.begin(), stock.end(), r.cardList.rbegin())) {
                return broken("stock does not hold the recycled cards");
            }
            stock.clear();
            for (CardView* v : r.cardList) {
                Place(v, CardAreaType::REVEALED, -1, static_cast<int>(waste.size()), false);
                waste.push_back(v);
            }
            // Gives the recycle back, so one that was undone does not use up the number allowed.
            data_.DecrementStockResetCount();
            data_.AddScore(ScoreOperation2::Undo_Reset_Card, nullptr);
            break;
        }
        case OperationType::MAGIC_OPERATE_CARD: {
            // The prop turned a face-down card up where it helped: it goes back, face down, to
            // the row it was taken from; no score was paid for it.
            auto& cols = data_.TableauColumns();
            if (r.cardList.empty()) break;
            CardView* card = r.cardList.back();
            if (r.oldColumnIndex < 0 || r.oldColumnIndex >= static_cast<int>(cols.size()) || r.rowIndex < 0) {
                return broken("source");
            }
            Pile* now = card->positionStatus == CardAreaType::SOLITAIRE
                            ? PileOf(CardAreaType::SOLITAIRE, card->column)
                            : nullptr;
            auto at = now ? std::find(now->begin(), now->end(), card) : Pile::iterator{};
            if (!now || at == now->end()) return broken("card not in the tableau");
            now->erase(at);
            Pile& source = cols[static_cast<size_t>(r.oldColumnIndex)];
            // The column may be shorter now than when the card left it: a recorded row of 5 in a
            // column of 4 cards puts the card at the end instead of past it.
            const size_t insertAt = std::min(source.size(), static_cast<size_t>(r.rowIndex));
            source.insert(source.begin() + static_cast<std::ptrdiff_t>(insertAt), card);
            card->ShowBack();
            // Removing from one column and inserting into the middle of another shifts the cards
            // behind both places, so the position fields are written anew for the whole tableau.
            for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
                Pile& col = cols[static_cast<size_t>(c)];
                for (size_t i = 0; i < col.size(); ++i) {
                    col[i]->column = c;
                    col[i]->row = static_cast<int32_t>(i);
                    col[i]->positionStatus = CardAreaType::SOLITAIRE;
                }
            }
            break;
        }
        case OperationType::OPERATE_CARD: {
            Pile* target = PileOf(r.positionStatus, r.columnIndex);
            Pile* source = PileOf(r.oldPositionStatus, r.oldColumnIndex);
            if (!target || !source || target->size() < r.cardList.size() || r.cardList.empty()) {
                return broken("piles");
            }
            if (!std::equal(r.cardList.begin(), r.cardList.end(),
                            target->end() - static_cast<std::ptrdiff_t>(r.cardList.size()))) {
                return broken("target does not end with the moved cards");
            }
            target->erase(target->end() - static_cast<std::ptrdiff_t>(r.cardList.size()), target->end());
            // This must run before the moved cards return, while the card that the move uncovered
            // is still the last of the source column.
            if (r.isNextCardBottom && r.oldPositionStatus == CardAreaType::SOLITAIRE && !source->empty()) {
                source->back()->ShowBack();
            }
            const size_t insertAt = source->size();
            const bool faceDown = r.oldPositionStatus == CardAreaType::HINT;
            source->insert(source->begin() + static_cast<std::ptrdiff_t>(insertAt), r.cardList.begin(),
                           r.cardList.end());
            for (size_t i = 0; i < source->size(); ++i) {
                CardView* v = (*source)[i];
                const bool moved = std::find(r.cardList.begin(), r.cardList.end(), v) != r.cardList.end();
                // Cards that come back get their old area and column, with -1 for stock and waste.
                // The others never left the pile and only have their row set to their index.
                if (moved) {
                    Place(v, r.oldPositionStatus,
                          r.oldPositionStatus == CardAreaType::SOLITAIRE ||
                                  r.oldPositionStatus == CardAreaType::RESULT
                              ? r.oldColumnIndex
                              : -1,
                          static_cast<int>(i), faceDown);
                } else {
                    v->row = static_cast<int32_t>(i);
                }
            }
            data_.AddScore(UndoOperation(r.oldPositionStatus, r.positionStatus), nullptr);
            break;
        }
        default:
            return broken("unknown record");
    }
    history.pop_back();
    // An undo counts as an operation as well: it clears hint ghosts and raises the operation
    // count, but it does not go through AfterManualMove.
    CountOperation();
    if (listener_) listener_->OnUndoApplied(r);
    return true;
}

bool GameTableModel::CheckIsFinished() const {
    for (const Pile& f : data_.FoundationPiles()) {
        if (f.size() < 13) return false;
    }
    return true;
}

bool GameTableModel::CanAutoComplete() const {
    if (data_.PlayState() != GamePlayState::PLAYING || won_) return false;
    if (data_.CountFaceDownTableauCards() > 0) return false;
    // With draw one, cards may still lie in the stock and waste. In the other mode the stock must
    // be empty and the waste hold at most one card, so two waste cards are enough to say no.
    return data_.IsDrawOne() || (data_.WasteCards().size() <= 1 && data_.StockCards().empty());
}

void GameTableModel::AfterManualMove() {
    if (data_.PlayState() != GamePlayState::PLAYING) return;
    // The win is tested first and ends the method, so a finished table is neither offered
    // auto-complete nor checked for having no moves left.
    if (CheckIsFinished()) {
        OnAllCardCollected();
        return;
    }
    if (CanAutoComplete()) autoCompleteOffered_ = true;
    hints_.MoveEndCheckNoMoreMove();
}

// Closes an auto-complete that is driven from outside RunAutoComplete. It does nothing until all
// foundations are full, so it can be called repeatedly while cards are still moving.
bool GameTableModel::FinishAutoComplete() {
    if (data_.PlayState() != GamePlayState::AUTO_COMPLETE || !CheckIsFinished()) return false;
    OnAllCardCollected();
    return true;
}

void GameTableModel::OnAllCardCollected() {
    // Keeps OnWin to one call per game; a new deal or a restore clears won_.
    if (won_) return;
    won_ = true;
    data_.SetPlayState(GamePlayState::FINISHED);
    data_.OnWin();
}

AutoCompleteRun GameTableModel::RunAutoComplete(int maxTicks) {
    AutoCompleteRun run;
    if (!CanAutoComplete()) return run;
    // Set before the first step, so manual input is already refused when the first card moves.
    data_.SetPlayState(GamePlayState::AUTO_COMPLETE);
    AutoCompleteMover mover(*this);
    if (mover.Step()) ++run.steps;
    // The bound ends the loop even if the mover neither finishes nor stalls; both flags then stay
    // false. With maxTicks 0 only the single Step above runs.
    for (int tick = 0; tick < maxTicks; ++tick) {
        const size_t before = data_.GetMoveHistory().size();
        if (mover.Tick()) {
            run.finished = true;
            break;
        }
        if (mover.IsStalled()) {
            run.stalled = true;
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "auto-complete stalled after {0} steps",
                            run.steps);
            break;
        }
        // A tick may pass without moving a card, so a step is counted only when the history has
        // grown.
        if (data_.GetMoveHistory().size() > before) ++run.steps;
    }
    if (run.finished) {
        OnAllCardCollected();
    } else {
        // A run that stalled or used up its ticks hands the table back to the player; left in
        // AUTO_COMPLETE, AcceptsInput would refuse every move.
        data_.SetPlayState(GamePlayState::PLAYING);
    }
    return run;
}

}  // namespace sol
