/*
 * Passes the end-of-game screens' requests on to the table controller; a call made when the
 * reference yields no controller does nothing.
 */
#include "table/game_end_table_link.h"

#include "table/game_area_controller.h"
#include "table/table_services.h"

namespace sol {

void GameEndTableLink::StartNewGame(NewGameMode mode) {
    if (auto* t = table_.get()) t->StartNewGame(mode, false);
}

void GameEndTableLink::OnGameNoMoveMoveNewGame() {
    if (auto* t = table_.get()) t->OnGameNoMoveMoveNewGame();
}

void GameEndTableLink::OnGameNoMoreMoveBack() {
    if (auto* t = table_.get()) t->OnGameNoMoreMoveBack();
}

void GameEndTableLink::OnFlyCardAnimationEnd() {
    if (auto* t = table_.get()) t->OnFlyCardAnimationEnd();
}

// Goes through the table services, so it does not depend on the reference.
void GameEndTableLink::SkipWinAnim() { TableServices::WinAnim().SkipAnim(); }

}  // namespace sol
