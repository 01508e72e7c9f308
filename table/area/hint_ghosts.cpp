/*
 * Shows hints as throwaway card views that slide from a card's place to its target while the real
 * cards stay put. ShowMoveHint reduces a move to the cards that would travel and hands them to
 * ShowRunToColumnHint, except for a stock reveal, which it animates itself. CreateGhost enters
 * each ghost in views_, the list that IsShowingHint reads and that RemoveOne and RemoveAll empty.
 */
#include "table/area/hint_ghosts.h"

#include <algorithm>

#include "table/game_area_controller.h"
#include "table/table_layout.h"

namespace sol {

using engine::Vec2;

CardHintView* HintGhosts::CreateGhost() {
    CardHintView* g = CardHintView::Create(parts_.hintArea);
    g->SetController(&area_);
    views_.push_back(g);
    return g;
}

void HintGhosts::ShowMoveHint(const MoveRecord& record) {
    if (!parts_.hintArea || record.cardList.empty()) return;
    if (record.type == OperationType::REVEAL_HINT_CARD) {
        CardHintView* g = CreateGhost();
        g->ShowBack();
        g->node()->rect().anchoredPosition = TableLayout::StockPosition();
        g->DoHintMoveAndDesdroySelfAction(TableLayout::WastePosition());
        return;
    }
    auto* card = static_cast<TableCardView*>(record.cardList.front());
    // The copy keeps the target column and area of the move; its card list is rebuilt because a
    // column card takes its whole moving run along.
    MoveRecord run = record;
    run.cardList.clear();
    if (card->positionStatus == CardAreaType::SOLITAIRE) {
        for (CardView* c : area_.Rules().GetMovingRun(card)) run.cardList.push_back(c);
    } else {
        run.cardList.push_back(card);
    }
    ShowRunToColumnHint(run);
}

void HintGhosts::ShowRunToColumnHint(const MoveRecord& record) {
    if (!parts_.hintArea) return;
    const int col = record.columnIndex;
    Vec2 base = record.positionStatus == CardAreaType::RESULT
                    ? TableLayout::FoundationPosition(col)
                    : Vec2{TableLayout::ColumnX(col), TableLayout::GetNextSlotY(col, area_.Data())};
    for (size_t i = 0; i < record.cardList.size(); ++i) {
        auto* v = static_cast<TableCardView*>(record.cardList[i]);
        CardHintView* g = CreateGhost();
        g->ShowFront();
        g->SetId(v->card.id);
        g->SetFrontImg();
        g->node()->rect().anchoredPosition = v->Position();
        Vec2 to = base;
        // Run cards fan out down a column: card 0 lands on the base slot, card 2 two FaceUpRowStep
        // lower. On a foundation they share one spot.
        if (record.positionStatus != CardAreaType::RESULT)
            to.y -= TableLayout::FaceUpRowStep * static_cast<float>(i);
        g->DoHintMoveAndDesdroySelfAction(to);
    }
}

void HintGhosts::ShowRecycleHint() {
    if (!parts_.hintArea) return;
    CardHintView* g = CreateGhost();
    g->OnlyShowBlinkFrame();
    g->node()->rect().anchoredPosition = TableLayout::StockPosition();
    g->DoFrameBlinkAction();
}

void HintGhosts::RemoveOne(CardHintView* view) {
    auto it = std::find(views_.begin(), views_.end(), view);
    // A view no longer listed is left alone, so a second removal of the same ghost does nothing.
    if (it == views_.end()) return;
    views_.erase(it);
    view->KillAction();
    engine::Destroy(view->node());
}

void HintGhosts::RemoveAll() {
    // The list is emptied before the first ghost is destroyed, so a RemoveOne arriving meanwhile
    // finds nothing to erase.
    auto views = std::move(views_);
    views_.clear();
    for (CardHintView* v : views) {
        v->KillAction();
        engine::Destroy(v->node());
    }
}

}  // namespace sol
