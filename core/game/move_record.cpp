/*
 * Renders a move record as labelled lines of text, with enum values by name; rowIndex is not
 * included.
 */
#include "core/game/move_record.h"

#include "core/cards/card_view.h"

namespace sol {

std::string MoveRecord::ToString() const {
    std::string s = "\ntype: " + std::string(EnumName(type)) + "\n";
    s += "oldPositionStatus: " + std::string(EnumName(oldPositionStatus)) + "\n";
    s += "positionStatus: " + std::string(EnumName(positionStatus)) + "\n";
    s += "oldColumnIndex: " + std::to_string(oldColumnIndex) + "\n";
    s += "columnIndex: " + std::to_string(columnIndex) + "\n";
    s += std::string("isNextCardBottom: ") + (isNextCardBottom ? "True" : "False") + "\n";
    s += "cardList: ";
    // A null view is written as "null", and the separator follows every card, the last one too.
    for (const CardView* v : cardList) {
        s += (v ? v->ToString() : std::string("null")) + " ,   ";
    }
    return s;
}

}  // namespace sol
