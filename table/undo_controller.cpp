/*
 * Undoes one move through the game area's model, after Refresh has found that area on the same
 * node, and updates hints, counters and display around it.
 */
#include "table/undo_controller.h"

#include "core/player/solitaire_game_table_info.h"
#include "table/auto_complete_controller.h"
#include "table/game_area_controller.h"
#include "table/table_services.h"

namespace sol {

void UndoController::Refresh() { gameArea = GetComponent<GameAreaController>(); }

bool UndoController::UndoOperation() {
    if (!gameArea || !gameArea->AcceptsCardInput()) return false;
    if (gameArea->Data().GetMoveHistory().empty()) return false;
    // An offer shown for the position being undone goes for the rest of this game.
    if (AutoCompleteController* ac = gameArea->GetAutoCompleteController()) ac->OnUndo();
    gameArea->RemoveAllMoveHint();
    gameArea->ResetOvertimeHint();
    // A refusal ends here with the counters untouched; a successful undo counts as a move of its
    // own.
    if (!gameArea->Model().Undo()) return false;
    SolitaireGameTableInfo::Instance().AddUndoCount();
    gameArea->AddMoveCount();
    gameArea->UpdateGameTopInfoDisplay();
    TableServices::Effects().OnEvent(TableEvent::Undo);
    return true;
}

}  // namespace sol
