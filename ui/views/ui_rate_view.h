#pragma once
// The rate prompt (81023), once per installation after a won game. A star sets the animator's
// "5Star"; its clips call back here: five stars open the store page and keep the prompt, fewer
// close it and open the feedback form. The interrupted end of the game goes on one frame after
// the prompt closed, or through the feedback form.
#include "engine/anim/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "ui/ui_base_view.h"

namespace sol {

// On the child "Animator": receives the events of the star clips.
class RateAnimatorHelper : public engine::Component {
public:
    engine::Ref<engine::fx::ParticleSystem> jumpParticleSystem, clickParticleSystem;
    bool shouldOpenFeedback = false;
    // Registers the clip events on the animator beside it; `view` closes on fewer stars.
    void Bind(UIBaseView* view);
    void AfterClick5Star();
    void LessStartClicked();
    void ClickStartEffect();
    void JumpStartEffect();

private:
    engine::Ref<UIBaseView> view_;
};

class UIRateView : public UIBaseView {
public:
    static constexpr const char* kAnimator = "Panel/Animator";

    bool Init() override;
    void OnOpening() override;
    void OnClosed() override;
    void OnBackPressed() override { OnCloseClick(); }
    void OnStarClick(int stars);
    void OnCloseClick();
    RateAnimatorHelper* helper() const { return helper_.get(); }
    engine::Animator* starAnimator() const { return starAnimator_.get(); }

private:
    engine::Ref<RateAnimatorHelper> helper_;
    engine::Ref<engine::Animator> starAnimator_;
};

}  // namespace sol
