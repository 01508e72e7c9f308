#pragma once
// Turns the player's taps, drops, stock presses and keys into moves of the table model, and
// notices the win the model settled.
#include "table/area/table_area_parts.h"

namespace sol {

class GameAreaController;

class TableInput {
public:
    TableInput(GameAreaController& area, TableAreaParts& parts) : area_(area), parts_(parts) {}

    bool AcceptsCardInput() const;
    void OnEveryBeforeMoveCard();
    void OnPlayerOperate();
    void OnCardClick(TableCardView* card);
    void OnReleaseCard(TableCardView* card);
    void RevealHintCard();
    void ResetAllHintCard();
    void OnResetHintButton();
    void CheckManualCardMoveEnd();
    void UpdateResetHintBtnStatus();
    // The debug keys: R hint, Q undo, S save.
    void OnKeys();

private:
    void ShowCannotMoveShakeAnim(TableCardView* card);
    void AfterModelMove();

    GameAreaController& area_;
    TableAreaParts& parts_;
};

}  // namespace sol
