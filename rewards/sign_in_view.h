#pragma once
// The sign-in board (81046): the round's days, today's claim while its opening clip plays, and
// the reveal panel that shows the claimed rewards one by one. Whichever way the board closes, the
// start-up popups go on.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rewards/sign_in_reward_manager.h"
#include "ui/ui_base_view.h"

namespace sol {

class SignInView;

class SignInRewardView : public engine::Component {
public:
    static constexpr int kDescText = 102068;
    static constexpr int kLastDayDescText = 102069;
    static constexpr double kAutoCloseSeconds = 3.0;

    void Init(SignInView* board);
    void OnOpenig(SignInRewardManager::DayMap* rewards, int day);
    void StartShowRewards();

    void OnRewardViewOpenFinish();
    void ShowParticle_OnRewardShow();
    void OnRewardViewCloseFinish();

    void OnPanelTap();
    void OnOkClick();
    void UseBtnClick();

    // The reward on show (the last one opened); none before the first.
    const SignInRewardEntry* Current() const;
    int ShownIndex() const { return shownIndex_; }
    bool IsRewardOpen() const { return rewardOpen_; }
    const std::vector<SignInRewardEntry>* Shown() const { return shown_; }

private:
    engine::Node* Child(const char* path) const { return node()->Find(path); }
    engine::Animator* Anim() const { return node()->GetComponent<engine::Animator>(); }
    void OpenReward();
    void LoadCurrent();
    void Reveal();
    void CloseCurrent();
    void HideParticles();
    bool AllShown() const { return !shown_ || shownIndex_ >= static_cast<int>(shown_->size()); }

    engine::Ref<SignInView> board_;
    SignInRewardManager::DayMap* rewards_ = nullptr;
    std::vector<SignInRewardEntry>* shown_ = nullptr;
    int day_ = 0;
    int shownIndex_ = 0;
    bool rewardOpen_ = false;
    bool bound_ = false;
    engine::TimerId autoClose_ = 0;
};

class SignInView : public UIBaseView {
public:
    static constexpr int kDescText = 102067;
    static constexpr int kDayText = 102071;
    static constexpr int kDayLater = 17005;
    static constexpr int kDayToday = 17006;
    static constexpr int kDayClaimed = 17007;
    static constexpr double kClaimWaitSeconds = 5.0;
    static constexpr float kClaimedAlpha = 0.3f;

    bool Init() override;
    void OnOpening() override;
    void OnClosed() override;
    // The board counts as open once today's claim has started: the back key and anything that
    // dismisses open views wait for it (at most the 5-second wait).
    bool HasOpenAnimation() const override { return true; }
    void PlayOpenAnimation() override {}

    bool IsLastDayOfRound(int day) const;
    void OnClaimFinish();
    void StartClaim();
    void OnClaimClick();

    int Today() const { return today_; }
    bool ClaimStarted() const { return claimStarted_; }
    int IconsRequested() const { return iconsRequested_; }
    int IconsArrived() const { return iconsArrived_; }
    SignInRewardView* Reveal() const { return reveal_.get(); }
    // The board's own animator, else one on its object.
    engine::Animator* BoardAnimator() const;

protected:
    void RegisterAnimationEvents(engine::Animator& animator) override;

private:
    void InitDisplay();
    void LayOut(const SignInRewardEntry& e, engine::Node* icon, engine::Node* mask, engine::Node* shadow,
                bool lastDay);
    void LoadIcon(const SignInRewardEntry& e, engine::Node* icon);
    void HideParticles();

    engine::Ref<SignInRewardView> reveal_;
    engine::Ref<engine::Text> desc_;
    SignInRewardManager::DayMap* rewards_ = nullptr;
    int today_ = 0;
    int iconsRequested_ = 0;
    int iconsArrived_ = 0;
    bool claimStarted_ = false;
    bool opened_ = false;
    bool continued_ = false;
    bool bound_ = false;
    engine::TimerId claimTimer_ = 0;
};

// Puts the views' classes where the templates find them.
void RegisterSignInViews();

}  // namespace sol
