#pragma once
// The two stage win pages: the round just won out of the section's rounds and a slider that
// moves one step; page 1 also counts the score, time and moves and waits for its button, page 2
// moves on by itself. Either plays the section-unlock panel, or leaves for the stage map, or the
// next round is dealt when it closes.
#include "engine/routines/routine.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "table/modes/stage_data_manager.h"
#include "ui/ui_base_view.h"

namespace engine {
class CanvasGroup;
}

namespace sol {

class UnlockSection;

class UIStageWinningViewBase : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnClosed() override;
    void OnOutAnimationEnd();
    void AnimEventPlayParticle4();
    // The slider moves one round; the continue step follows its end.
    virtual void StartSliderProgress() = 0;

    engine::Text* sliderTitle() const { return title_.get(); }
    engine::Slider* slider() const { return slider_.get(); }
    const SectionData* section() const { return section_; }
    bool continued() const { return continued_; }

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;
    void Trigger(const char* name);
    void Play(const char* path, bool on = true);
    void SetSliderValue(float v);
    // Shared part of the continue step; false when the page goes on by its own rule.
    bool ContinueToMapOrUnlock();
    void RunSlider(float seconds, engine::Ease ease);
    virtual void Continue() = 0;
    // The page never reaches its continue step (no section): the flow goes on after a while.
    void GuardStuck();

    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Slider> slider_;
    engine::Ref<UnlockSection> unlock_;
    const SectionData* section_ = nullptr;
    int roundIndex_ = 0;
    bool continued_ = false;
};

class UIStageWinningView1 : public UIStageWinningViewBase {
public:
    static constexpr double kStuckSeconds = 6.0;

    bool Init() override;
    void OnOpening() override;
    void StartRefreshProcess();
    void AnimEventPlayParticle1();
    void AnimEventPlayParticle3();
    void StartSliderProgress() override;
    void OnButtonClick();
    bool buttonEnabled() const;

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;
    void Continue() override;

private:
    void AfterCounts();
    engine::Ref<engine::Button> button_;
    engine::Ref<engine::CanvasGroup> buttonGroup_;
};

class UIStageWinningView2 : public UIStageWinningViewBase {
public:
    void OnOpening() override;
    void OnViewInEnd();
    void StartSliderProgress() override;

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;
    void Continue() override;
};

void RegisterStageWinViews();

}  // namespace sol
