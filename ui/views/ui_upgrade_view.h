#pragma once
// The level-up view shown before the win page when the level has a view of its own: two bars
// fill with the experience of the win, then the view closes by itself (or by its skip button)
// and opens the win page.
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/ui_base_view.h"

namespace sol {

class UpgradeProgress;

class UIUpgradeView : public UIBaseView {
public:
    static constexpr float BarSpeed = 0.8f;
    static constexpr double LevelEndSeconds = 6.0;
    static constexpr double NoLevelEndSeconds = 3.0;

    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnDestroyed() override;

    void StartUpgradeProgress();
    void OnAnimationEnd();
    void RefreshLevelDisplay();
    void PlayStep2Particle1();
    void PlayStep2Particle2();
    void PlayStep2Particle3() {}
    void PlayStep2Particle4() {}
    void OnUpgradeOneLevelCallback(int) {}
    void OnUpGradeProgressFinishCallback(int endLevel);
    void OnUpgradeProgressLoadingCallback(int level, float position);
    // The close step (also the skip button).
    void TryClose();

    bool CanClose() const { return canClose_; }
    UpgradeProgress* Bar1() const { return bar1_.get(); }
    engine::Text* ExpProgressText() const { return expProgressText_.get(); }
    // "v/a" of the bar's label for a position on a level that needs `need`.
    static std::string ExpLabel(float position, int need);

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;

private:
    engine::Node* Child(const char* path) const { return node()->Find(path); }
    void PlayParticle(engine::Node* n);
    void HideParticles();

    engine::Ref<engine::Node> progress1_, progress2_;
    engine::Ref<engine::Text> rewardExpText_, expProgressText_, levelText_;
    engine::Ref<engine::Button> skipbtn_;
    engine::Ref<engine::Node> lightCircle_, lightCircle2_;
    engine::Ref<engine::Node> particleProgress_, particle1_, particle2_1_, particle2_2_, particle2_3_,
        particle2_4_;
    engine::Ref<UpgradeProgress> bar1_, bar2_;
    bool canClose_ = false;
    bool closing_ = false;
    int startLevel_ = 0;
};

}  // namespace sol
