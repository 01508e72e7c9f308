#include "table/game_table_service.h"

#include "table/game_area_controller.h"
#include "table/table_services.h"

namespace sol {

bool GameTableService::IsShowingHint() const { return area_ && area_->IsShowingHint(); }

void GameTableService::ShowMoveHint(const MoveRecord& record, bool effect) {
    if (!area_) return;
    area_->ShowMoveHint(record);
    if (effect) TableServices::Effects().OnEvent(TableEvent::Hint);
}

void GameTableService::ShowRunToColumnHint(const MoveRecord& record) {
    if (!area_) return;
    area_->ShowRunToColumnHint(record);
    TableServices::Effects().OnEvent(TableEvent::Hint);
}

void GameTableService::ShowRecycleHint() {
    if (!area_) return;
    area_->ShowRecycleHint();
    TableServices::Effects().OnEvent(TableEvent::Hint);
}

void GameTableService::RemoveAllMoveHint() {
    if (area_) area_->RemoveAllMoveHint();
}

void GameTableService::OnGameNoMoreMove() {
    if (area_) area_->OnGameNoMoreMove();
}

}  // namespace sol
