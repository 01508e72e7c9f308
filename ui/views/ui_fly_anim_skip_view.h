#pragma once
// The skip of the win animation: a small button or a tap anywhere, as the remote setting asks.
// A skip stops the animation at once and, 0.4 s later, hands the game end to the table.
#include "core/game_define.h"
#include "engine/ui/button.h"
#include "ui/ui_base_view.h"

namespace sol {

class LocalizationText;

// Pins the skip button 100 px from the edge of the player's hand.
class FlyAnimSkipHandModeMgr : public engine::Component {
public:
    static inline int PivotX[2] = {1, 0};  // right-handed, left-handed
    static inline int AnchorMaxX[2] = {1, 0};
    static inline int AnchorMinX[2] = {1, 0};
    static inline int AnchoredPositionX[2] = {-100, 100};

    void Awake() override;
    void RefreshHandMode();

private:
    engine::Ref<engine::Node> skipBtn_;
};

class UIFlyAnimSkipView : public UIBaseView {
public:
    static constexpr double SkipFinishSeconds = 0.4;
    static inline TriggerKind _defaultStyle = TriggerKind::screen;

    bool Init() override;
    void OnOpening() override;
    // The animation's end is the table's to report: the back key does not skip.
    void OnBackPressed() override {}

    void _skipBtnOnClick();
    void _groundPanelOnClick();
    void _skipAnimation();
    void _refreshSkipBg();

    // The skip kind a remote text names; any other text gives the tap-anywhere panel.
    static TriggerKind StyleFromText(std::string_view text);
    // The button's size for a label of `chars` characters.
    static engine::Vec2 SkipButtonSize(int chars);

    TriggerKind Style() const { return _style; }
    bool IsSkipped() const { return _isSkip; }
    engine::Node* SkipBtn() const { return SkipBtn_.get(); }
    engine::Node* GroundPanel() const { return GroundPanel_.get(); }

private:
    engine::Ref<engine::Node> SkipBtn_;
    engine::Ref<LocalizationText> SkipText;
    engine::Ref<engine::Node> GroundPanel_;
    TriggerKind _style = TriggerKind::screen;
    bool _isSkip = false;
};

}  // namespace sol
