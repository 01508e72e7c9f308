#pragma once
// The hint layer's component ("MoveHintArea"): it drives the core's hint controller of the table
// it is given, ticking its idle-hint clock once a second while a game is live. (The core's
// HintController keeps the name and the hint logic; this is its place in the scene.)
#include "engine/routines/timers.h"
#include "engine/scene/component.h"

namespace sol {

class GameAreaController;

class HintAreaController : public engine::Component {
public:
    static constexpr double TickSeconds = 1.0;

    void SetGameArea(GameAreaController* table);
    GameAreaController* GetGameArea() const { return table_; }
    void OnTimerSecond();
    void OnDestroy() override;

private:
    GameAreaController* table_ = nullptr;
    engine::TimerId timer_ = 0;
};

}  // namespace sol
