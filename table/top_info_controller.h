#pragma once
// The bar above the table: moves, score and the game clock (which also charges the time
// penalty every ten seconds), and the back button.
#include <functional>
#include <string>

#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/ui/text.h"

namespace sol {

class GameAreaController;

class TopInfoController : public engine::Component {
public:
    static constexpr int PenaltyTicks = 10;

    void Init();
    void StartTimer();
    void StopTimer();
    void OnOperateStart();
    void UpdateAllInfo();
    void RecoveryByMemory() { UpdateAllInfo(); }
    void UpdateMovesValue();
    void UpdateSocreValue();
    void UpdateTimeValue();
    void ResetFixedTime();
    void BackOnClick();
    void OnTimerTick();
    void OnDestroy() override;

    bool IsTimerRunning() const { return timerRunning; }

    engine::Text* movesValue = nullptr;
    engine::Text* scoreValue = nullptr;
    engine::Text* timeValue = nullptr;
    bool timerRunning = false;
    GameAreaController* gameArea = nullptr;
    int tickCount = 0;
    engine::Node* movesGroup = nullptr;
    engine::Vec2 movesGroupOrigin;
    // What the back button leads to (the mode switch's way to the main page).
    std::function<void()> onBack;

private:
    engine::TimerId timer_ = 0;
};

}  // namespace sol
