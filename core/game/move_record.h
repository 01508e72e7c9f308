#pragma once
// One operation on the table: a query result (where a card may go, positionStatus no when nowhere)
// and, once carried out, an entry of the undo history.
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_define.h"

namespace sol {

class CardView;

class MoveRecord {
public:
    bool HasTarget() const { return positionStatus != CardAreaType::no; }
    std::string ToString() const;

    OperationType type = OperationType::no;
    CardAreaType oldPositionStatus = CardAreaType::no;
    CardAreaType positionStatus = CardAreaType::no;
    // Row the moved card had before the move, where the operation needs it (magic-bond moves).
    int32_t rowIndex = -1;
    int32_t oldColumnIndex = -1;
    int32_t columnIndex = -1;
    // The source column's new top card was face down and was turned up; undo turns it back.
    bool isNextCardBottom = false;
    // Not owned. A tableau run lists the touched card first; a stock draw lists topmost first.
    std::vector<CardView*> cardList;
};

}  // namespace sol
