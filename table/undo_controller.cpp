#include "table/undo_controller.h"

#include "core/player/solitaire_game_table_info.h"
#include "table/game_area_controller.h"
#include "table/table_services.h"

namespace sol {

void UndoController::Refresh() { gameArea = GetComponent<GameAreaController>(); }

bool UndoController::UndoOperation() {
    if (!gameArea || !gameArea->AcceptsCardInput()) return false;
    if (gameArea->Data().GetMoveHistory().empty()) return false;
    gameArea->RemoveAllMoveHint();
    gameArea->ResetOvertimeHint();
    if (!gameArea->Model().Undo()) return false;
    SolitaireGameTableInfo::Instance().AddUndoCount();
    gameArea->AddMoveCount();
    gameArea->UpdateGameTopInfoDisplay();
    TableServices::Effects().OnEvent(TableEvent::Undo);
    return true;
}

}  // namespace sol
