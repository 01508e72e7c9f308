#pragma once
// The card core's view of the on-screen table: hint ghosts and the no-more-moves report go to the
// table controller.
#include "core/services/table_service.h"
#include "engine/scene/object.h"

namespace sol {

class GameAreaController;

class GameTableService : public ITableService {
public:
    explicit GameTableService(GameAreaController* area) : area_(area) {}
    void Detach() { area_ = nullptr; }
    GameAreaController* Owner() const { return area_; }

    GameModeType GetGameMode() const override { return mode; }
    bool IsPlayingNewest() const override { return true; }
    bool IsHintTemplateReady() const override { return area_ != nullptr; }
    bool IsShowingHint() const override;
    void ShowMoveHint(const MoveRecord& record, bool effect) override;
    void ShowRunToColumnHint(const MoveRecord& record) override;
    void ShowRecycleHint() override;
    void RemoveAllMoveHint() override;
    void OnGameNoMoreMove() override;

    GameModeType mode = GameModeType::traditional;

private:
    GameAreaController* area_;
};

}  // namespace sol
