#pragma once
// Where every pile and card of the table lies: local positions inside the card panel, in design
// pixels, origin at the panel's centre, y upward. Answers are computed at the call from the hand
// mode and the live faces of the columns, so placing the cards again is all a change needs.
#include "core/game/game_session_data.h"
#include "core/services/table_service.h"
#include "engine/scene/math.h"
#include "table/hand_mode_manager.h"

namespace sol {

class TableLayout {
  public:
    static inline float DesignWidth = 1242;
    static inline float DesignHeight = 2208;
    static constexpr float CardWidth = 160;
    static constexpr float CardHeight = 238;
    static constexpr float ColumnWidth = 165;
    static constexpr float ColumnSpacing = 11;
    static constexpr float DropWindowHeight = 245;
    static inline int ColumnCount = 7;
    static constexpr int FoundationCount = 4;
    static constexpr float PileRowY = 1081.5f;
    static constexpr float TableauTopY = 815;
    static constexpr float FaceDownRowStep = 45;
    static constexpr float FaceUpRowStep = 75;
    static constexpr float WasteFanStep = 78;
    static constexpr int CardAtlasPadding = 4;
    static constexpr int CardAtlasWidth = 2048;
    static constexpr int CardAtlasHeight = 2048;
    static constexpr int PreviewAtlasPadding = 4;
    static constexpr int PreviewAtlasWidth = 512;
    static constexpr int PreviewAtlasHeight = 256;

    static float ColumnPitch() { return ColumnWidth + ColumnSpacing; }
    static float ColumnX(int column);
    static engine::Vec2 StockPosition();
    static engine::Vec2 WasteCardPosition(int slot);
    static engine::Vec2 WastePosition() { return WasteCardPosition(0); }
    static engine::Vec2 FoundationPosition(int pile);
    static engine::Vec2 TableauColumnPosition(int column);
    // Reads the faces of the column in `data` (the process-wide live data when null).
    static engine::Vec2 TableauCardPosition(int column, int row, const GameSessionData* data = nullptr);
    static engine::Vec2 DealTarget(int column, int row);
    static engine::Vec2 CenterPosition() { return {0, 0}; }
    // The waste slot of the card at `index` of a waste of `size` cards.
    static int WasteSlot(int index, int size);
    static void Init(float width, float height, ScreenLayout orientation);

    static TablePoint ToPoint(engine::Vec2 v) { return {v.x, v.y}; }
};

}  // namespace sol
