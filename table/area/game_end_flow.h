#pragma once
// The end of a game: a win settled and saved, the record-break view, the flying cards, the rate
// prompt and the win screen, then the next deal; a lost game settled; the no-more-moves prompt.
#include <functional>

#include "core/game_define.h"
#include "table/area/table_area_parts.h"

namespace sol {

class GameAreaController;

class GameEndFlow {
public:
    GameEndFlow(GameAreaController& area, TableAreaParts& parts) : area_(area), parts_(parts) {}

    void OnAllCardCollected();
    void OnGameEndSettlement(GameEndReason reason);
    void PlayFlyAnimation();
    void OnRecordBreakEnd();
    void OnFlyCardAnimationEnd();
    void ShowWinningView();
    void OnGameNoMoreMove();
    void OnGameNoMoreMoveBack();
    void OnGameNoMoveMoveNewGame();

private:
    bool CheckScoreRecordBreak();
    // A step for a view's answer (its failure, its close) that runs only while the table exists.
    std::function<void()> WhileAlive(std::function<void(GameAreaController&)> step);

    GameAreaController& area_;
    TableAreaParts& parts_;
};

}  // namespace sol
