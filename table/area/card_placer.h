#pragma once
// Brings the card views in line with the live data: every card to the slot of its pile, flown
// and flipped when animated, at once otherwise; and the deal from the stock at a game start.
#include "table/area/table_area_parts.h"

namespace sol {

class GameAreaController;

class CardPlacer {
public:
    CardPlacer(GameAreaController& area, TableAreaParts& parts) : area_(area), parts_(parts) {}

    void PlaceAllCards(bool animate);
    void ResetCardAppearance();
    // Every card of a new deal face down on the stock, the tableau's on top.
    void InitCardDisplay();
    // Flies the tableau's cards out one after the other; reports the deal finished at once
    // when no card flies.
    void StartNewGameAnimation();

private:
    GameAreaController& area_;
    TableAreaParts& parts_;
};

}  // namespace sol
