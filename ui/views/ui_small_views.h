#pragma once
// The transparent mask that swallows taps while the cards auto-complete, the new-best-score
// popup and the new-player guidance tip.
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/ui_base_view.h"

namespace sol {

class UITransparentMaskView : public UIBaseView {
public:
    void Start() override;
    void OnClick() {}
};

class UIRecordBreakView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    // Called by the popup's animation when it ends.
    void AnimationEnd();
    engine::Text* ScoreText() const { return scoreText_.get(); }

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;

private:
    engine::Ref<engine::Text> scoreText_;
};

class UIGuidanceTipView : public UIBaseView {
public:
    bool Init() override;
    void _clickSkip();
    void _clickOk();

private:
    engine::Ref<engine::Button> BtnSkip, BtnOk;
};

}  // namespace sol
