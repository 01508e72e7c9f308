/*
 * Turns a press and release on the panel into bottom menu actions. Both points are converted to
 * screen pixels and stored, and the release then judges the stroke between them, so a press must
 * come before its release.
 */
#include "table/gesture_controller.h"

#include <cmath>

#include "core/game/game_session_data.h"
#include "engine/scene/scene.h"
#include "table/bottom_menu_view.h"
#include "table/game_area_controller.h"
#include "ui/widgets/ui_event_trigger_helper.h"

namespace sol {

float GestureController::ScreenHeight() {
    return screenHeightPx > 0 ? screenHeightPx : engine::Scene::Instance().canvasSize().y;
}

// Both axes scale by the height ratio: with a canvas 1000 high and a screen of 2000 pixels, (100,
// 200) becomes (200, 400).
engine::Vec2 GestureController::ToScreen(engine::Vec2 p) {
    const float s = ScreenHeight() / engine::Scene::Instance().canvasSize().y;
    return {p.x * s, p.y * s};
}

void GestureController::Init(GameAreaController* table) {
    gameArea = table;
    engine::Ref<GestureController> self(this);
    auto& helper = UIEventTriggerHelper::Instance();
    helper.AddTrigger(node(), engine::EventTriggerType::PointerDown, [self](engine::PointerEventData& e) {
        if (auto* g = self.get()) g->OnPanelPointerDown(e.position);
    });
    helper.AddTrigger(node(), engine::EventTriggerType::PointerUp, [self](engine::PointerEventData& e) {
        if (auto* g = self.get()) g->OnPanelPointerUp(e.position);
    });
}

void GestureController::OnPanelPointerDown(engine::Vec2 p) { downPosition = ToScreen(p); }

void GestureController::OnPanelPointerUp(engine::Vec2 p) {
    upPosition = ToScreen(p);
    JudgeGesture();
}

bool GestureController::IsTableActive() const {
    const GamePlayState s = GameSessionData::Instance().PlayState();
    return s == GamePlayState::STARTED || s == GamePlayState::PLAYING;
}

void GestureController::JudgeGesture() {
    BottomMenuController& menu = BottomMenuController::Instance();
    const float d = engine::Distance(downPosition, upPosition);
    // The tap test comes first and ends the judgement, even when click mode is off. On a 400 pixel
    // screen the swipe limit is 20, yet a 22 pixel stroke is still a tap.
    if (d < TapDistancePx) {
        if (menu.IsClickMode() && IsTableActive()) OnPanelTap();
        return;
    }
    // Only the vertical part counts, however far the stroke runs sideways. At a height of 1000 it
    // must exceed 50, so a stroke of 40 straight up is neither tap nor swipe.
    const float dy = upPosition.y - downPosition.y;
    if (std::fabs(dy) > SwipeHeightShare * ScreenHeight() && menu.IsSlideMode() && IsTableActive()) {
        if (dy > 0) {
            OnSwipeUp();
        } else {
            OnSwipeDown();
        }
    }
}

void GestureController::OnPanelTap() { BottomMenuController::Instance().ToggleMenu(); }
void GestureController::OnSwipeUp() { BottomMenuController::Instance().OpenMenu(); }
void GestureController::OnSwipeDown() { BottomMenuController::Instance().CloseMenu(); }

}  // namespace sol
