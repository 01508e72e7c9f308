#pragma once
// Where every pile and card of the table lies: local positions inside the card panel, in design
// pixels, origin at the panel's centre, y upward. Answers are computed at the call from the hand
// mode and the live faces of the columns, so placing the cards again is all a change needs. The
// layout also owns what depends on it: the atlas cells of the card faces and the search for the
// pile a dragged card was released over (the rules say which piles accept it).
#include "core/game/game_session_data.h"
#include "core/game/move_record.h"
#include "engine/scene/math.h"
#include "table/hand_mode_manager.h"

namespace sol {

class CardView;
class MoveRulesEngine;

// A normalised rectangle of a texture.
struct UvRect {
    float x = 0, y = 0, width = 0, height = 0;
};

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
    static constexpr int CardAtlasColumns = 12;
    static constexpr int PreviewAtlasPadding = 4;
    static constexpr int PreviewAtlasWidth = 512;
    static constexpr int PreviewAtlasHeight = 256;
    static constexpr int PreviewCardWidth = 123;
    static constexpr int PreviewCardHeight = 183;
    static constexpr int PreviewAtlasColumns = 4;
    // Horizontal reach of a pile in the drop test (in whole pixels: halved, it is 82).
    static constexpr int DropWindowHalfWidth = 165;

    static float ColumnPitch() { return ColumnWidth + ColumnSpacing; }
    static float ColumnX(int column);
    static engine::Vec2 StockPosition();
    static engine::Vec2 WasteCardPosition(int slot);
    static engine::Vec2 WastePosition() { return WasteCardPosition(0); }
    static engine::Vec2 FoundationPosition(int pile);
    static engine::Vec2 TableauColumnPosition(int column);
    // Reads the faces of the column in `data`.
    static engine::Vec2 TableauCardPosition(int column, int row, const GameSessionData& data);
    static engine::Vec2 DealTarget(int column, int row);
    static engine::Vec2 CenterPosition() { return {0, 0}; }
    // The waste slot of the card at `index` of a waste of `size` cards.
    static int WasteSlot(int index, int size);
    static void Init(float width, float height, ScreenLayout orientation);

    // The y of row `cardCount` of a column: below each of its first cards by that card's face.
    static float GetTableauSlotY(int column, int cardCount, const GameSessionData& data);
    // The y of the slot after the column's last card.
    static float GetNextSlotY(int column, const GameSessionData& data);

    // Atlas cells: the card-front atlas (12 cells a row) and the preview atlas (one row of 4).
    // The two further integers of the front are accepted and ignored.
    static UvRect GetCardFrontUvRect(int id, int = 0, int = 0);
    static UvRect GetPreviewCardUvRect(int id);

    // The pile under a released card at `position` (card panel space) that the rules accept:
    // unless covered the foundations first, then the columns.
    static MoveRecord FindDropTarget(const MoveRulesEngine& rules, const CardView* card, bool covered,
                                     engine::Vec2 position);
    static MoveRecord FindFoundationDropTarget(const MoveRulesEngine& rules, const CardView* card,
                                               engine::Vec2 position);
    static MoveRecord FindTableauDropTarget(const MoveRulesEngine& rules, const CardView* card,
                                            engine::Vec2 position);
};

}  // namespace sol
