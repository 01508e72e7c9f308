/*
 * Relays the card core's hint and no-more-moves calls to the table controller. Once Detach has
 * cleared the pointer, these calls do nothing and IsShowingHint answers false.
 */
#include "table/game_table_service.h"

#include "table/game_area_controller.h"

namespace sol {

bool GameTableService::IsShowingHint() const { return area_ && area_->IsShowingHint(); }

// The effect flag is dropped; the controller takes only the record.
void GameTableService::ShowMoveHint(const MoveRecord& record, bool) {
    if (area_) area_->ShowMoveHint(record);
}

void GameTableService::ShowRunToColumnHint(const MoveRecord& record) {
    if (area_) area_->ShowRunToColumnHint(record);
}

void GameTableService::ShowRecycleHint() {
    if (area_) area_->ShowRecycleHint();
}

void GameTableService::RemoveAllMoveHint() {
    if (area_) area_->RemoveAllMoveHint();
}

void GameTableService::OnGameNoMoreMove() {
    if (area_) area_->OnGameNoMoreMove();
}

}  // namespace sol
