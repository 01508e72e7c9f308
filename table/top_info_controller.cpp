/*
 * Shows moves, score and time, and drives the game clock with a repeating one-second timer. The
 * numbers live in GameSessionData and are read anew at each update, so the bar keeps no copies.
 * Init must run first to find the game area and wire the back button; after that StartTimer and
 * StopTimer keep timerRunning in step with the timer.
 */
#include "table/top_info_controller.h"

#include "core/game/game_session_data.h"
#include "core/player/play_time_tracker.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "table/game_area_controller.h"

namespace sol {

void TopInfoController::Init() {
    gameArea = node()->GetComponentInParent<GameAreaController>();
    // A clock left from before is cancelled, so that the next StartTimer is not turned away by the
    // flag.
    if (timerRunning) {
        engine::Timers::CancelAll(ownerId());
        timerRunning = false;
    }
    if (movesValue) {
        movesGroup = movesValue->node()->parent();
        if (movesGroup) movesGroupOrigin = movesGroup->rect().anchoredPosition;
    }
    if (engine::Node* back = node()->Find("BackBtn")) {
        if (auto* b = back->GetComponent<engine::Button>()) b->AddListener([this] { BackOnClick(); });
    }
}

void TopInfoController::StartTimer() {
    // A second timer would count every second twice.
    if (timerRunning) return;
    timer_ = engine::Timers::Every(ownerId(), 1.0, [this] { OnTimerTick(); });
    timerRunning = true;
}

void TopInfoController::StopTimer() {
    if (!timerRunning) return;
    engine::Timers::CancelAll(ownerId());
    timer_ = 0;
    timerRunning = false;
}

void TopInfoController::OnOperateStart() {
    StartTimer();
    // The penalty count starts over even if the clock was already running, so the next charge is
    // ten ticks from here.
    tickCount = 0;
}

void TopInfoController::UpdateAllInfo() {
    UpdateMovesValue();
    UpdateSocreValue();
    UpdateTimeValue();
}

void TopInfoController::UpdateMovesValue() {
    const std::string text = std::to_string(GameSessionData::Instance().MoveCount());
    if (movesValue) movesValue->SetText(text);
    // The text is centred in its group, so the group stays under its caption however many
    // digits it shows.
    if (movesGroup) movesGroup->rect().anchoredPosition = movesGroupOrigin;
}

void TopInfoController::UpdateSocreValue() {
    if (scoreValue) scoreValue->SetText(std::to_string(GameSessionData::Instance().Score()));
}

void TopInfoController::UpdateTimeValue() {
    if (timeValue)
        timeValue->SetText(PlayTimeTracker::FormatDuration(GameSessionData::Instance().GameTime()));
}

void TopInfoController::ResetFixedTime() {
    GameSessionData::Instance().ResetTime();
    if (timeValue) timeValue->SetText("00:00");
}

void TopInfoController::BackOnClick() {
    if (gameArea) gameArea->RemoveAutoComplete();
    if (onBack) onBack();
}

void TopInfoController::OnTimerTick() {
    GameSessionData& data = GameSessionData::Instance();
    data.AddSecond();
    UpdateTimeValue();
    // Ticks one to nine only count; the tenth resets the count and charges the penalty, through
    // the game area when there is one, else straight on the session data.
    if (++tickCount >= PenaltyTicks) {
        tickCount = 0;
        if (gameArea) {
            gameArea->OperateScore2(ScoreOperation2::Time_One_Minute, nullptr);
        } else {
            data.AddScore(ScoreOperation2::Time_One_Minute, nullptr);
        }
        UpdateSocreValue();
    }
}

void TopInfoController::OnDestroy() { engine::Timers::CancelAll(ownerId()); }

}  // namespace sol
