#pragma once
// The touch surface behind the cards ("GesturePanel"): a tap toggles the bottom menu in click
// mode; a vertical swipe opens (up) or closes (down) it in slide mode. Only while the table
// takes input (dealt and not yet won or auto-completing).
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace sol {

class GameAreaController;

class GestureController : public engine::Component {
public:
    // Below this distance in screen pixels a stroke is a tap.
    static constexpr float TapDistancePx = 24;
    // A swipe's vertical part must exceed this share of the screen height.
    static constexpr float SwipeHeightShare = 0.05f;
    // The screen height in pixels; 0 takes the canvas height (one pixel per canvas unit).
    static inline float screenHeightPx = 0;

    void Init(GameAreaController* table);
    void OnPanelPointerDown(engine::Vec2 canvasPoint);
    void OnPanelPointerUp(engine::Vec2 canvasPoint);
    // Points in screen pixels, y upward.
    void JudgeGesture();
    bool IsTableActive() const;

    GameAreaController* gameArea = nullptr;
    engine::Vec2 downPosition, upPosition;

private:
    static engine::Vec2 ToScreen(engine::Vec2 canvasPoint);
    static float ScreenHeight();
    void OnPanelTap();
    void OnSwipeUp();
    void OnSwipeDown();
};

}  // namespace sol
