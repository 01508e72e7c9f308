/*
 * Turns pile, slot and row numbers into card panel positions, cuts the atlas cells of the card
 * faces and finds the pile under a released card. The hand mode sets the horizontal places, the
 * faces in the session data the column heights. The drop search tests the point against windows
 * around these same positions, for piles the rules accept.
 */
#include "table/table_layout.h"

#include <algorithm>
#include <cmath>

#include "core/cards/card_view.h"
#include "core/rules/move_rules_engine.h"

namespace sol {
namespace {

struct HalfWidths {
    int left = TableLayout::DropWindowHalfWidth;
    int right = TableLayout::DropWindowHalfWidth;
};

// A pile's drop window gives up half of its reach on each side where a neighbouring pile that
// also accepts the card lies on screen (pile index + 1 lies left of the pile in the right-hand
// layout and right of it in the left-hand one).
template <class XOf, class Accepts>
HalfWidths DropHalfWidths(int index, int count, XOf xOf, Accepts accepts) {
    // Piles are 176 apart, so two full reaches of 165 would overlap. Halved, each is 165 / 2 = 82:
    // between accepting piles at 0 and 176 one window ends at 82 and the next starts at 94, and a
    // point between them hits neither.
    HalfWidths w;
    const float x = xOf(index);
    for (int n : {index - 1, index + 1}) {
        // The side is judged by x, not by index, so the hand mode needs no case of its own here.
        if (n < 0 || n >= count || !accepts(n)) continue;
        (xOf(n) > x ? w.right : w.left) = TableLayout::DropWindowHalfWidth / 2;
    }
    return w;
}

bool WithinWidths(float px, const HalfWidths& w, float qx) {
    return px - static_cast<float>(w.left) < qx && qx < px + static_cast<float>(w.right);
}

}  // namespace

// Column 3 is the centre. With a pitch of 176, column 0 is at 528 in the right-hand layout and at
// -528 in the left-hand one.
float TableLayout::ColumnX(int column) {
    const float p = ColumnPitch();
    return HandModeManager::IsLeftHandMode() ? p * static_cast<float>(column - 3)
                                             : p * static_cast<float>(3 - column);
}

engine::Vec2 TableLayout::StockPosition() { return {ColumnX(0), PileRowY}; }

engine::Vec2 TableLayout::WasteCardPosition(int slot) {
    // The fan grows towards column 2: in the right-hand layout slots 0, 1 and 2 are at x 352, 274
    // and 196.
    const float dx = WasteFanStep * static_cast<float>(slot);
    return {HandModeManager::IsLeftHandMode() ? ColumnX(1) + dx : ColumnX(1) - dx, PileRowY};
}

engine::Vec2 TableLayout::FoundationPosition(int pile) {
    const float x = ColumnPitch() * static_cast<float>(pile);
    return {HandModeManager::IsLeftHandMode() ? x : -x, PileRowY};
}

engine::Vec2 TableLayout::TableauColumnPosition(int column) { return {ColumnX(column), TableauTopY}; }

engine::Vec2 TableLayout::TableauCardPosition(int column, int row, const GameSessionData& data) {
    return {ColumnX(column), GetTableauSlotY(column, row, data)};
}

engine::Vec2 TableLayout::DealTarget(int column, int row) {
    // Counts every row above as face-down and reads no session data: row 6 is at 815 - 6 * 45 =
    // 545.
    return {ColumnX(column), TableauTopY - FaceDownRowStep * static_cast<float>(row)};
}

// The last card has slot 0 and older ones pile up in slot 2: with size 5, indexes 4, 3, 2, 1, 0
// give slots 0, 1, 2, 2, 2.
int TableLayout::WasteSlot(int index, int size) { return std::min(2, std::max(0, size - 1 - index)); }

void TableLayout::Init(float width, float height, ScreenLayout orientation) {
    DesignWidth = width;
    DesignHeight = height;
    if (orientation == ScreenLayout::portrait) ColumnCount = 7;
}

float TableLayout::GetTableauSlotY(int column, int cardCount, const GameSessionData& data) {
    const auto& columns = data.TableauColumns();
    float y = TableauTopY;
    if (column < 0 || column >= static_cast<int>(columns.size())) return y;
    const Pile& col = columns[static_cast<size_t>(column)];
    // Only the cards above the row count, each by its own face. With two face-down cards and then
    // a face-up one, row 2 is at 815 - 45 - 45 = 725 and the slot after it at 650. A count past
    // the end stops at the last card.
    for (int i = 0; i < cardCount && i < static_cast<int>(col.size()); ++i)
        y -= col[static_cast<size_t>(i)]->isShowingBack ? FaceDownRowStep : FaceUpRowStep;
    return y;
}

float TableLayout::GetNextSlotY(int column, const GameSessionData& data) {
    const auto& columns = data.TableauColumns();
    const int n = (column >= 0 && column < static_cast<int>(columns.size()))
                      ? static_cast<int>(columns[static_cast<size_t>(column)].size())
                      : 0;
    return GetTableauSlotY(column, n, data);
}

UvRect TableLayout::GetCardFrontUvRect(int id, int, int) {
    constexpr float pad = CardAtlasPadding;
    constexpr float w = CardAtlasWidth;
    constexpr float h = CardAtlasHeight;
    // Id 13 is column 1, row 1: x = (4 + 164) / 2048 and y = (4 + 242) / 2048.
    return {(pad + (pad + CardWidth) * static_cast<float>(id % CardAtlasColumns)) / w,
            (pad + (pad + CardHeight) * static_cast<float>(id / CardAtlasColumns)) / h, CardWidth / w,
            CardHeight / h};
}

UvRect TableLayout::GetPreviewCardUvRect(int id) {
    // Float copies of the int constants: 123 / 512 in whole numbers would be 0.
    constexpr float pad = PreviewAtlasPadding;
    constexpr float w = PreviewAtlasWidth;
    constexpr float h = PreviewAtlasHeight;
    return {(pad + (pad + PreviewCardWidth) * static_cast<float>(id % PreviewAtlasColumns)) / w, pad / h,
            PreviewCardWidth / w, PreviewCardHeight / h};
}

MoveRecord TableLayout::FindDropTarget(const MoveRulesEngine& rules, const CardView* card, bool covered,
                                       engine::Vec2 q) {
    if (!card || card->isShowingBack) return {};
    // Foundation windows reach down to 1081.5 - 245 = 836.5 and column windows up to 815 + 245 =
    // 1060, so a release between these heights can match both; this order lets the foundation win.
    if (!covered) {
        MoveRecord r = FindFoundationDropTarget(rules, card, q);
        if (r.HasTarget()) return r;
    }
    return FindTableauDropTarget(rules, card, q);
}

MoveRecord TableLayout::FindFoundationDropTarget(const MoveRulesEngine& rules, const CardView* card,
                                                 engine::Vec2 q) {
    const int n = static_cast<int>(rules.Data().FoundationPiles().size());
    auto accepts = [&](int i) { return rules.FindPileTarget(card, CardAreaType::RESULT, i).HasTarget(); };
    for (int f = 0; f < n; ++f) {
        MoveRecord r = rules.FindPileTarget(card, CardAreaType::RESULT, f);
        if (!r.HasTarget()) continue;
        const engine::Vec2 p = FoundationPosition(f);
        const HalfWidths w = DropHalfWidths(
            f, n, [](int i) { return FoundationPosition(i).x; }, accepts);
        if (WithinWidths(p.x, w, q.x) && std::fabs(q.y - p.y) < DropWindowHeight) return r;
    }
    return {};
}

MoveRecord TableLayout::FindTableauDropTarget(const MoveRulesEngine& rules, const CardView* card,
                                              engine::Vec2 q) {
    const int n = static_cast<int>(rules.Data().TableauColumns().size());
    auto accepts = [&](int i) { return rules.FindPileTarget(card, CardAreaType::SOLITAIRE, i).HasTarget(); };
    for (int c = 0; c < n; ++c) {
        MoveRecord r = rules.FindPileTarget(card, CardAreaType::SOLITAIRE, c);
        if (!r.HasTarget()) continue;
        const engine::Vec2 p = TableauColumnPosition(c);
        const HalfWidths w = DropHalfWidths(
            c, n, [](int i) { return TableauColumnPosition(i).x; }, accepts);
        // The window grows with the column, down to 245 below its next free slot. An empty column
        // takes y between 570 and 1060.
        if (WithinWidths(p.x, w, q.x) && q.y < p.y + DropWindowHeight &&
            q.y > GetNextSlotY(c, rules.Data()) - DropWindowHeight)
            return r;
    }
    return {};
}

}  // namespace sol
