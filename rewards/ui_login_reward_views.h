#pragma once
// The three presentations of the login reward: a popup with a collect button, a gift box the
// player opens, and the spin reel. Each grants at its own moment and, however it closes, hands
// on to the start-up popups (LoginRewardManager.OnRewardViewClosed).
#include <string>

#include "engine/assets/asset.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rewards/spin_reel.h"
#include "ui/ui_base_view.h"

namespace sol {

class SpinRewardItem;

// What the three views share: the reward's animation, its icons and the next-day note.
class UILoginRewardViewBase : public UIBaseView {
public:
    static constexpr int kIconBgResId = 17001;
    static constexpr int kIconBg3dResId = 17002;
    static constexpr int kNextDaysTextId = 102157;
    // How long a custom close waits for its clip before it closes anyway.
    static constexpr double kCloseFallbackSeconds = 1.5;

    void OnClosed() override;
    void PlayOpenAnimation() override;
    void PlayCloseAnimation() override;
    int AnimId() const { return animId_; }

    // Loads a texture by resource id into the image, shown once it has arrived (only while the
    // image still lives). Empty answers count as arrived.
    static void LoadTextureInto(int resId, engine::RawImage* image, std::function<void(bool ok)> done = {});
    static void SetParticleGroup(engine::Node* group, bool visible);
    static void SetChildVisible(engine::Node* node, bool visible, bool play);

protected:
    // The message's animation and its thumbnail; false when either is missing.
    bool ReadAnim();
    void ShowNextDayNote(const std::string& notePath);
    engine::Node* Child(const std::string& path) const;

    int animId_ = -1;
    int thumbnailId_ = -1;
    bool is3d_ = false;
};

class UILoginRewardView : public UILoginRewardViewBase {
public:
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void CollectOnClick();

private:
    bool collected_ = false;
};

class UILoginRewardBoxView : public UILoginRewardViewBase {
public:
    static constexpr int kDescTextId = 102053;
    static constexpr int kOpenedTextId = 102055;
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnBackClick();
    bool CanOpenBox() const { return canOpenBox_; }
    bool CanClose() const { return canClose_; }

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;

private:
    void PlayParticles(std::initializer_list<const char*> names);
    engine::Ref<engine::Text> descText_;
    bool canOpenBox_ = false;
    bool canClose_ = false;
};

// The reel of the spin view: builds its four items, reports when their icons are in (or after
// the load time-out) and moves them on fixed 1/60 s ticks.
class SpinRewardController : public engine::Component {
public:
    static constexpr int kItemTemplateResId = 81038;
    static constexpr double kLoadTimeoutSeconds = 5.0;

    void StartLoad(std::function<void()> callback, int animId);
    void StartSpin(std::function<void()> callback);
    void SetAnimItemVisible(int animId, bool visible);
    void SetAllItemsVisible(bool visible);
    void Update() override;

    const SpinReel& Reel() const { return reel_; }
    bool IsLoadFinished() const { return loadReported_; }
    std::vector<SpinRewardItem*> Items() const;

private:
    void OnTemplate(engine::assets::AssetPtr asset);
    void OnIconLoaded(int animId);
    void ReportLoaded();
    void ApplyPositions();

    SpinReel reel_;
    std::vector<engine::Ref<engine::Node>> itemList_;
    std::vector<int> itemLoadFinishList_;
    std::function<void()> loadFinishCallback_;
    double accumulated_ = 0;
    bool loadReported_ = false;
    int generation_ = 0;
};

class SpinRewardItem : public engine::Component {
public:
    void RefreshDisplay(std::function<void(int animId)> callback);
    int index = 0;
    int animId = 0;

private:
    std::function<void(int)> loadFinishCallback_;
};

class UILoginRewardSpinView : public UILoginRewardViewBase {
public:
    static constexpr int kDescTextId = 102056;
    static constexpr int kFinishedTextId = 102055;
    static constexpr double kRevealDelaySeconds = 1.0;
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnBackPressed() override;
    void OnSpinBtnClick();
    void OnCloseClick();
    void StartSpinInSpinView();
    bool IsLoadFinish() const { return isLoadFinish_; }
    bool CanClose() const { return canClose_; }
    SpinRewardController* Controller() const { return controller_.get(); }

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;

private:
    void OnLoadFinish();
    void OnSpinFinish();
    void OnRewardClip();
    void ShowGroups(bool g1, bool g2, bool g3);

    engine::Ref<SpinRewardController> controller_;
    engine::Ref<engine::Text> descText_;
    bool isLoadFinish_ = false;
    bool canClose_ = false;
    bool isSpinBtnClicked_ = false;
    bool received_ = false;
};

}  // namespace sol
