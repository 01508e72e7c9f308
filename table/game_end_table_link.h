#pragma once
// The table controller as the end-of-game screens reach it; registered while the table lives.
#include "engine/scene/object.h"
#include "ui/game_end_services.h"

namespace sol {

class GameAreaController;

class GameEndTableLink : public IGameEndTable {
public:
    explicit GameEndTableLink(GameAreaController* table) : table_(table) {}
    GameAreaController* Owner() const { return table_.get(); }

    void StartNewGame(NewGameMode mode) override;
    void OnGameNoMoveMoveNewGame() override;
    void OnGameNoMoreMoveBack() override;
    void OnFlyCardAnimationEnd() override;
    void SkipWinAnim() override;
    // The bottom menu is not on the table yet: nothing to close.
    void CloseBottomMenu() override {}

private:
    engine::Ref<GameAreaController> table_;
};

}  // namespace sol
