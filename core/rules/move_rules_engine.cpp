#include "core/rules/move_rules_engine.h"

#include <cmath>

#include "core/cards/card_view.h"
#include "core/services/core_services.h"

namespace sol {
namespace {

struct HalfWidths {
    int left = MoveRulesEngine::kDropHalfWidth;
    int right = MoveRulesEngine::kDropHalfWidth;
};

// A pile's drop window gives up half of its reach on each side where a neighbouring pile that
// also accepts the card lies on screen (pile index + 1 lies left of the pile in the right-hand
// layout and right of it in the left-hand one).
template <class XOf, class Accepts>
HalfWidths DropHalfWidths(int index, int count, XOf xOf, Accepts accepts) {
    HalfWidths w;
    const float x = xOf(index);
    for (int n : {index - 1, index + 1}) {
        if (n < 0 || n >= count || !accepts(n)) continue;
        (xOf(n) > x ? w.right : w.left) = MoveRulesEngine::kDropHalfWidth / 2;
    }
    return w;
}

}  // namespace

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
    if (pile.empty()) return card.rank == 1;
    const CardModel& t = pile.back()->card;
    return card.suit == t.suit && card.rank == t.rank + 1;
}

MoveRecord MoveRulesEngine::Target(const CardView* card, CardAreaType area, int index) const {
    MoveRecord r;
    r.type = OperationType::OPERATE_CARD;
    r.oldPositionStatus = card->positionStatus;
    r.oldColumnIndex = card->column;
    r.columnIndex = index;
    r.positionStatus = area;
    return r;
}

MoveRecord MoveRulesEngine::FindTableauTarget(const CardView* card) const {
    const auto& columns = Data().TableauColumns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        if (CanPlaceOnTableau(columns, card->card, c)) return Target(card, CardAreaType::SOLITAIRE, c);
    }
    return {};
}

MoveRecord MoveRulesEngine::FindFoundationTarget(const CardView* card) const {
    const auto& piles = Data().FoundationPiles();
    for (int f = 0; f < static_cast<int>(piles.size()); ++f) {
        if (CanPlaceOnFoundation(piles, card->card, f)) return Target(card, CardAreaType::RESULT, f);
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

MoveRecord MoveRulesEngine::FindDropTarget(const CardView* card, bool covered, TablePoint q) const {
    if (!card || card->isShowingBack) return {};
    if (!covered) {
        MoveRecord r = FindFoundationDropTarget(card, q);
        if (r.HasTarget()) return r;
    }
    return FindTableauDropTarget(card, q);
}

MoveRecord MoveRulesEngine::FindFoundationDropTarget(const CardView* card, TablePoint q) const {
    const auto& piles = Data().FoundationPiles();
    const int n = static_cast<int>(piles.size());
    for (int f = 0; f < n; ++f) {
        if (!CanPlaceOnFoundation(piles, card->card, f)) continue;
        const TablePoint p = CoreServices::Table().FoundationPosition(f);
        const HalfWidths w = DropHalfWidths(
            f, n, [](int i) { return CoreServices::Table().FoundationPosition(i).x; },
            [&](int i) { return CanPlaceOnFoundation(piles, card->card, i); });
        if (p.x - w.left < q.x && q.x < p.x + w.right && std::fabs(q.y - p.y) < kDropHalfHeight) {
            return Target(card, CardAreaType::RESULT, f);
        }
    }
    return {};
}

MoveRecord MoveRulesEngine::FindTableauDropTarget(const CardView* card, TablePoint q) const {
    const auto& columns = Data().TableauColumns();
    const int n = static_cast<int>(columns.size());
    for (int c = 0; c < n; ++c) {
        if (!CanPlaceOnTableau(columns, card->card, c)) continue;
        const TablePoint p = CoreServices::Table().TableauColumnPosition(c);
        const HalfWidths w = DropHalfWidths(
            c, n, [](int i) { return CoreServices::Table().TableauColumnPosition(i).x; },
            [&](int i) { return CanPlaceOnTableau(columns, card->card, i); });
        if (p.x - w.left < q.x && q.x < p.x + w.right && q.y < p.y + kDropHalfHeight &&
            q.y > GetNextSlotY(c) - kDropHalfHeight) {
            return Target(card, CardAreaType::SOLITAIRE, c);
        }
    }
    return {};
}

MoveRecord MoveRulesEngine::GetStockDrawMove() const {
    MoveRecord r;
    r.type = OperationType::REVEAL_HINT_CARD;
    r.oldPositionStatus = CardAreaType::HINT;
    r.positionStatus = CardAreaType::REVEALED;
    const Pile& stock = Data().StockCards();
    const size_t take = Data().IsDrawOne() ? std::min<size_t>(1, stock.size()) : std::min<size_t>(3, stock.size());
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
            if (i + 1 == col.size()) return std::nullopt;
            return std::vector<CardView*>(col.begin() + static_cast<std::ptrdiff_t>(i + 1), col.end());
        }
    }
    return std::nullopt;
}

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

float MoveRulesEngine::GetTableauSlotY(int column, int cardCount) const {
    const auto& columns = Data().TableauColumns();
    float y = kTableauTopY;
    if (column < 0 || column >= static_cast<int>(columns.size())) return y;
    const Pile& col = columns[static_cast<size_t>(column)];
    for (int i = 0; i < cardCount && i < static_cast<int>(col.size()); ++i) {
        y -= col[static_cast<size_t>(i)]->isShowingBack ? kFaceDownStep : kFaceUpStep;
    }
    return y;
}

float MoveRulesEngine::GetNextSlotY(int column) const {
    const auto& columns = Data().TableauColumns();
    const int n = (column >= 0 && column < static_cast<int>(columns.size()))
                      ? static_cast<int>(columns[static_cast<size_t>(column)].size())
                      : 0;
    return GetTableauSlotY(column, n);
}

UvRect MoveRulesEngine::GetCardFrontUvRect(int id, int, int) {
    return {(4.0f + (4.0f + 160.0f) * static_cast<float>(id % 12)) / 2048.0f,
            (4.0f + (4.0f + 238.0f) * static_cast<float>(id / 12)) / 2048.0f, 160.0f / 2048.0f, 238.0f / 2048.0f};
}

UvRect MoveRulesEngine::GetPreviewCardUvRect(int id) {
    return {(4.0f + (4.0f + 123.0f) * static_cast<float>(id % 4)) / 512.0f, 4.0f / 256.0f, 123.0f / 512.0f,
            183.0f / 256.0f};
}

void MoveRulesEngine::ResetDealCount() {
    dealtCardCount_ = 0;
    dealTotal_ = Data().CountTableauCards();
}

}  // namespace sol
