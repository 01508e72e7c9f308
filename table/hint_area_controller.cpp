/*
 * Passes a repeating timer's tick on to the table's hint controller, but only in the STARTED and
 * PLAYING states.
 */
#include "table/hint_area_controller.h"

#include "table/game_area_controller.h"

namespace sol {

void HintAreaController::SetGameArea(GameAreaController* table) {
    table_ = table;
    // Cancelling first keeps a second call from leaving two timers running, which would tick twice
    // a second.
    if (timer_) engine::Timers::Cancel(timer_);
    timer_ = engine::Timers::Every(ownerId(), TickSeconds, [this] { OnTimerSecond(); });
}

void HintAreaController::OnTimerSecond() {
    if (!table_) return;
    const GamePlayState s = table_->Data().PlayState();
    if ((s == GamePlayState::STARTED || s == GamePlayState::PLAYING) &&
        table_->GetHintController().NeedOverTimeHint)
        table_->GetHintController().OnTimerSecond();
}

void HintAreaController::OnDestroy() { engine::Timers::CancelAll(ownerId()); }

}  // namespace sol
