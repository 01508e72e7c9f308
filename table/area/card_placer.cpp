/*
 * Sets position, face, node name and drawing order of the card views from the piles in the session
 * data. For a new deal InitCardDisplay stacks the cards on the stock and StartNewGameAnimation
 * sends the tableau out. PlaceAllCards works from any state, comparing each card's goal with where
 * it rests or is heading. The node name records the pile a card was last placed in, which later
 * helps to pick its movement.
 */
#include "table/area/card_placer.h"

#include <algorithm>
#include <string_view>

#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/table_layout.h"
#include "table/table_services.h"
#include "table/table_theme.h"
#include "ui/ui_hooks.h"

namespace sol {

using engine::Vec2;

void CardPlacer::ResetCardAppearance() {
    const TableTheme& theme = TableTheme::Current();
    // Remembered so that RefreshIfPicturesArrived can tell that the theme has changed since and
    // redraw.
    themeVersion_ = theme.version;
    for (TableCardView* v : parts_.cards)
        if (v) v->ResetAppearance(theme);
    if (auto* bg = parts_.Bg ? parts_.Bg->GetComponent<engine::Image>() : nullptr) {
        const bool has = theme.board != nullptr;
        if (has && (!bg->sprite || bg->sprite->texture != theme.board))
            bg->sprite = engine::Sprite::Whole(theme.board, "board");
        if (!has) bg->sprite = nullptr;
        bg->color = has ? engine::Color::White() : engine::Color::FromRGBA8(22, 110, 52);
    }
}

void CardPlacer::RefreshIfPicturesArrived() {
    if (parts_.model && themeVersion_ != TableTheme::Current().version) ResetCardAppearance();
}

void CardPlacer::InitCardDisplay() {
    GameSessionData& d = area_.Data();
    for (CardView* c : d.StockCards()) {
        auto* v = static_cast<TableCardView*>(c);
        v->node()->SetName("Hint");
        v->Reset();
        v->OnlyShowBack();
        v->SetPosition(TableLayout::StockPosition());
        v->SetRootParentTop();
    }
    const auto& cols = d.TableauColumns();
    // Each card is raised to the top in turn, so the deepest row goes first and row 0 ends
    // uppermost, its last column above the rest. StartNewGameAnimation sends the cards in the
    // reverse order, so the uppermost card leaves first.
    for (int r = TableLayout::ColumnCount - 1; r >= 0; --r) {
        for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
            const Pile& col = cols[static_cast<size_t>(c)];
            if (r >= static_cast<int>(col.size())) continue;
            auto* v = static_cast<TableCardView*>(col[static_cast<size_t>(r)]);
            v->node()->SetName("Solitaire");
            v->Reset();
            v->OnlyShowBack();
            v->SetPosition(TableLayout::StockPosition());
            v->SetRootParentTop();
        }
    }
}

void CardPlacer::StartNewGameAnimation() {
    UIHooks::Get().Log("NewGameStartSendCard");
    const auto& cols = area_.Data().TableauColumns();
    int n = 0;
    // Row by row, last column first, passing over columns that are too short. With seven columns
    // of 1 to 7 cards, row 0 takes n from 0 to 6, row 1 from 7 to 12, and the 28th card starts
    // after 27 intervals.
    for (int r = 0; r < TableLayout::ColumnCount; ++r) {
        for (int c = static_cast<int>(cols.size()) - 1; c >= 0; --c) {
            const Pile& col = cols[static_cast<size_t>(c)];
            if (r >= static_cast<int>(col.size())) continue;
            auto* v = static_cast<TableCardView*>(col[static_cast<size_t>(r)]);
            const bool isLast = r == static_cast<int>(col.size()) - 1;
            v->DoMoveSendCardAction(TableLayout::DealTarget(c, r), isLast,
                                    TableCardView::TIME_SEND_CARD_INTERVAL * static_cast<float>(n));
            ++n;
        }
    }
    TableServices::Effects().OnEvent(TableEvent::SendCardBegin);
    if (n == 0) area_.OnAllCardSendFinish();
}

void CardPlacer::PlaceAllCards(bool animate) {
    if (!parts_.model) return;
    struct Slot {
        TableCardView* v;
        Vec2 pos;
        bool back;
        const char* name;
    };
    std::vector<Slot> slots;
    slots.reserve(52);
    GameSessionData& d = area_.Data();
    for (CardView* c : d.StockCards())
        slots.push_back({static_cast<TableCardView*>(c), TableLayout::StockPosition(), true, "Hint"});
    const int w = static_cast<int>(d.WasteCards().size());
    for (int i = 0; i < w; ++i)
        slots.push_back({static_cast<TableCardView*>(d.WasteCards()[static_cast<size_t>(i)]),
                         TableLayout::WasteCardPosition(TableLayout::WasteSlot(i, w)), false, "Reveal"});
    for (int p = 0; p < static_cast<int>(d.FoundationPiles().size()); ++p)
        for (CardView* c : d.FoundationPiles()[static_cast<size_t>(p)])
            slots.push_back(
                {static_cast<TableCardView*>(c), TableLayout::FoundationPosition(p), false, "Result"});
    for (int c = 0; c < static_cast<int>(d.TableauColumns().size()); ++c) {
        const Pile& col = d.TableauColumns()[static_cast<size_t>(c)];
        for (int r = 0; r < static_cast<int>(col.size()); ++r) {
            auto* v = static_cast<TableCardView*>(col[static_cast<size_t>(r)]);
            // The wanted face comes from the view's own isShowingBack, which may differ from the
            // face drawn at this moment; the other piles have a fixed face.
            slots.push_back({v, TableLayout::TableauCardPosition(c, r, d), v->isShowingBack, "Solitaire"});
        }
    }

    std::vector<TableCardView*> ended;
    std::vector<TableCardView*> flying;
    for (const Slot& s : slots) {
        TableCardView* v = s.v;
        // Read before the rename below, which overwrites the trace of the pile the card came from.
        const bool wasWaste = v->node()->name() == "Reveal";
        v->node()->SetName(s.name);
        if (!animate) {
            v->Reset();
            v->SetPosition(s.pos);
            if (s.back) {
                v->OnlyShowBack();
            } else {
                v->OnlyShowFront();
            }
            v->SetRootParentTop();
            if (v->NeedMoveEndCallBack()) ended.push_back(v);
            continue;
        }
        // A flying card is judged by where it will land, so a second call with the same goal does
        // not restart it: a card at x = 40 heading for 100, with 100 wanted, gives distance 0.
        const Vec2 endPos = v->HasTween() ? v->TweenTarget() : v->Position();
        const bool shownBack = !v->IsFaceShown();
        const bool endBack = v->HasTween() ? v->TweenBack() : shownBack;
        const bool posDiff = engine::Distance(endPos, s.pos) > 0.5f;
        const bool faceDiff = endBack != s.back;
        // A card already in place, or on its way there, gets no new action. Offsets up to 0.5
        // count as equal, and a dragged card is not passed over here.
        if (!posDiff && !faceDiff && !v->isDragging) {
            if (v->HasTween()) {
                flying.push_back(v);
            } else if (v->NeedMoveEndCallBack()) {
                ended.push_back(v);
            }
            continue;
        }
        // Compared with the face seen now, not the one the old flight would end on, because the
        // new action starts from what is drawn.
        const bool flip = shownBack != s.back;
        if (!posDiff) {
            if (s.back) {
                v->DoFlipBackCardAction();
            } else {
                v->DoFlipFrontCardAction();
            }
        } else if (flip && !s.back) {
            v->DoRevealAndMoveAction(s.pos);
        } else if (flip && s.back) {
            v->UnDoRevealAndMoveAction(s.pos);
        } else if (std::string_view(s.name) == "Result") {
            v->DoMoveToResultAction(s.pos);
        } else if (wasWaste && std::string_view(s.name) == "Reveal") {
            v->DoNewRevealParentMoveAction(s.pos);
        } else {
            v->DoMoveAction(s.pos);
        }
        flying.push_back(v);
    }
    if (animate) {
        // Resting cards in pile order, then the flying ones above them.
        for (const Slot& s : slots)
            if (std::find(flying.begin(), flying.end(), s.v) == flying.end()) s.v->SetRootParentTop();
        for (TableCardView* v : flying) v->SetRootParentTop();
    }
    // Moves that ended without a new action are reported last, once positions and order are set.
    // The flag is cleared before the report, so a later placement does not report the same move
    // again.
    for (TableCardView* v : ended) {
        v->SetNeedMoveEndCallBack(false);
        area_.OneCardMoveEnd();
    }
}

}  // namespace sol
