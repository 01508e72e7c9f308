#include "table/table_layout.h"

#include <algorithm>

#include "core/cards/card_view.h"

namespace sol {

float TableLayout::ColumnX(int column) {
    const float p = ColumnPitch();
    return HandModeManager::IsLeftHandMode() ? p * static_cast<float>(column - 3)
                                             : p * static_cast<float>(3 - column);
}

engine::Vec2 TableLayout::StockPosition() { return {ColumnX(0), PileRowY}; }

engine::Vec2 TableLayout::WasteCardPosition(int slot) {
    const float dx = WasteFanStep * static_cast<float>(slot);
    return {HandModeManager::IsLeftHandMode() ? ColumnX(1) + dx : ColumnX(1) - dx, PileRowY};
}

engine::Vec2 TableLayout::FoundationPosition(int pile) {
    const float x = ColumnPitch() * static_cast<float>(pile);
    return {HandModeManager::IsLeftHandMode() ? x : -x, PileRowY};
}

engine::Vec2 TableLayout::TableauColumnPosition(int column) { return {ColumnX(column), TableauTopY}; }

engine::Vec2 TableLayout::TableauCardPosition(int column, int row, const GameSessionData* data) {
    const GameSessionData& d = data ? *data : GameSessionData::Instance();
    float y = TableauTopY;
    const auto& cols = d.TableauColumns();
    if (column >= 0 && column < static_cast<int>(cols.size())) {
        const Pile& col = cols[static_cast<size_t>(column)];
        for (int i = 0; i < row && i < static_cast<int>(col.size()); ++i)
            y -= col[static_cast<size_t>(i)]->isShowingBack ? FaceDownRowStep : FaceUpRowStep;
    }
    return {ColumnX(column), y};
}

engine::Vec2 TableLayout::DealTarget(int column, int row) {
    return {ColumnX(column), TableauTopY - FaceDownRowStep * static_cast<float>(row)};
}

int TableLayout::WasteSlot(int index, int size) { return std::min(2, std::max(0, size - 1 - index)); }

void TableLayout::Init(float width, float height, ScreenLayout orientation) {
    DesignWidth = width;
    DesignHeight = height;
    if (orientation == ScreenLayout::portrait) ColumnCount = 7;
}

}  // namespace sol
