/*
 * Decides where a Klondike card may go and describes the move as a record, without changing any
 * pile. The two placement rules look only at a pile's last card; FindPileTarget applies them to
 * one pile, the tableau and foundation searches try it pile by pile, and FindMoveForCard picks the
 * order of searches from the card's current area. The run and cover tests rely on the card's
 * stored area and column matching the live piles.
 */
#include "core/rules/move_rules_engine.h"

#include "core/cards/card_view.h"

namespace sol {

// Only a rank 13 card may start an empty column. Otherwise a rank 6 card fits on a rank 7 card of
// the other colour, since 6 + 1 == 7.
bool MoveRulesEngine::CanPlaceOnTableau(const std::vector<Pile>& columns, const CardModel& card, int c) {
    if (c < 0 || c >= static_cast<int>(columns.size())) return false;
    const Pile& col = columns[static_cast<size_t>(c)];
    if (col.empty()) return card.rank == 13;
    const CardModel& t = col.back()->card;
    return card.rank + 1 == t.rank && card.colour != t.colour;
}

bool MoveRulesEngine::CanPlaceOnFoundation(const std::vector<Pile>& piles, const CardModel& card, int f) {
    if (f < 0 || f >= static_cast<int>(piles.size())) return false;
    const Pile& pile = piles[static_cast<size_t>(f)];
    // Any suit's ace may open any empty pile, so a pile's suit is set by its first card and not by
    // its index.
    if (pile.empty()) return card.rank == 1;
    const CardModel& t = pile.back()->card;
    return card.suit == t.suit && card.rank == t.rank + 1;
}

MoveRecord MoveRulesEngine::FindPileTarget(const CardView* card, CardAreaType area, int index) const {
    if (!card) return {};
    bool accepted = false;
    if (area == CardAreaType::SOLITAIRE) {
        accepted = CanPlaceOnTableau(Data().TableauColumns(), card->card, index);
    } else if (area == CardAreaType::RESULT) {
        accepted = CanPlaceOnFoundation(Data().FoundationPiles(), card->card, index);
    }
    if (!accepted) return {};
    // The card list is not filled here, unlike in GetStockDrawMove.
    MoveRecord r;
    r.type = OperationType::OPERATE_CARD;
    r.oldPositionStatus = card->positionStatus;
    r.oldColumnIndex = card->column;
    r.columnIndex = index;
    r.positionStatus = area;
    return r;
}

MoveRecord MoveRulesEngine::FindTableauTarget(const CardView* card) const {
    const int n = static_cast<int>(Data().TableauColumns().size());
    // The lowest accepting index wins: if columns 2 and 5 both fit, the answer is 2.
    for (int c = 0; c < n; ++c) {
        MoveRecord r = FindPileTarget(card, CardAreaType::SOLITAIRE, c);
        if (r.HasTarget()) return r;
    }
    return {};
}

MoveRecord MoveRulesEngine::FindFoundationTarget(const CardView* card) const {
    const int n = static_cast<int>(Data().FoundationPiles().size());
    for (int f = 0; f < n; ++f) {
        MoveRecord r = FindPileTarget(card, CardAreaType::RESULT, f);
        if (r.HasTarget()) return r;
    }
    return {};
}

MoveRecord MoveRulesEngine::FindMoveForCard(const CardView* card, bool covered) const {
    if (!card) return {};
    MoveRecord r;
    switch (card->positionStatus) {
        case CardAreaType::HINT:
            return FindFoundationTarget(card);
        case CardAreaType::SOLITAIRE:
            // A covered card brings the cards on it along, while a foundation takes one card at a
            // time.
            if (covered) return FindTableauTarget(card);
            r = FindFoundationTarget(card);
            return r.HasTarget() ? r : FindTableauTarget(card);
        case CardAreaType::REVEALED:
            r = FindFoundationTarget(card);
            return r.HasTarget() ? r : FindTableauTarget(card);
        case CardAreaType::RESULT:
            r = FindTableauTarget(card);
            return r.HasTarget() ? r : FindFoundationTarget(card);
        default:
            return {};
    }
}

MoveRecord MoveRulesEngine::GetStockDrawMove() const {
    MoveRecord r;
    r.type = OperationType::REVEAL_HINT_CARD;
    r.oldPositionStatus = CardAreaType::HINT;
    r.positionStatus = CardAreaType::REVEALED;
    const Pile& stock = Data().StockCards();
    const size_t take =
        Data().IsDrawOne() ? std::min<size_t>(1, stock.size()) : std::min<size_t>(3, stock.size());
    // The stock's top is its back, so the list starts with the top card. Two cards left in a
    // three-card draw give both; an empty stock gives an empty list, yet positionStatus is still
    // REVEALED.
    for (size_t i = 0; i < take; ++i) r.cardList.push_back(stock[stock.size() - 1 - i]);
    return r;
}

std::optional<std::vector<CardView*>> MoveRulesEngine::GetCardsAbove(const CardView* card) const {
    if (!card || card->positionStatus != CardAreaType::SOLITAIRE) return std::nullopt;
    const auto& columns = Data().TableauColumns();
    if (card->column < 0 || card->column >= static_cast<int>(columns.size())) return std::nullopt;
    const Pile& col = columns[static_cast<size_t>(card->column)];
    for (size_t i = 0; i < col.size(); ++i) {
        if (col[i]->IsEquals(card)) {
            // The last card gives none rather than an empty list. In a column of five, index 2
            // returns the cards at 3 and 4.
            if (i + 1 == col.size()) return std::nullopt;
            return std::vector<CardView*>(col.begin() + static_cast<std::ptrdiff_t>(i + 1), col.end());
        }
    }
    return std::nullopt;
}

// The card must not be null, as each card of the run is dereferenced. The given card comes first,
// and the cards above follow in column order.
std::vector<CardView*> MoveRulesEngine::GetMovingRun(CardView* card) const {
    std::vector<CardView*> run{card};
    if (auto above = GetCardsAbove(card)) run.insert(run.end(), above->begin(), above->end());
    for (CardView* v : run) v->SetRootParentTop();
    return run;
}

bool MoveRulesEngine::IsCoveredInTableau(const CardView* card) const {
    if (!card || card->positionStatus != CardAreaType::SOLITAIRE) return false;
    const auto& columns = Data().TableauColumns();
    if (card->column < 0 || card->column >= static_cast<int>(columns.size())) return false;
    const Pile& col = columns[static_cast<size_t>(card->column)];
    return !col.empty() && !col.back()->IsEquals(card);
}

void MoveRulesEngine::ResetDealCount() {
    dealtCardCount_ = 0;
    // The total is a snapshot, so call this once the tableau holds the deal. With no tableau
    // cards, IsDealFinished is true at once.
    dealTotal_ = Data().CountTableauCards();
}

}  // namespace sol
