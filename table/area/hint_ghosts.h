#pragma once
// The ghost cards of hints: a card or run flying to its target, the stock card turning over,
// the blinking frame of a stock to recycle. Each ghost removes itself when its action ends.
#include <vector>

#include "core/game/move_record.h"
#include "table/area/table_area_parts.h"
#include "table/card_hint_view.h"

namespace sol {

class GameAreaController;

class HintGhosts {
public:
    HintGhosts(GameAreaController& area, TableAreaParts& parts) : area_(area), parts_(parts) {}

    bool IsShowingHint() const { return !views_.empty(); }
    void ShowMoveHint(const MoveRecord& record);
    void ShowRunToColumnHint(const MoveRecord& record);
    void ShowRecycleHint();
    void RemoveOne(CardHintView* view);
    void RemoveAll();

private:
    CardHintView* CreateGhost();

    GameAreaController& area_;
    TableAreaParts& parts_;
    std::vector<CardHintView*> views_;
};

}  // namespace sol
