/*
 * Runs the rating prompt. A star tap does not act at once: it sets an animator parameter, and the
 * animation's events come back through RateAnimatorHelper, which opens the store page or asks for
 * feedback and closes the view. OnClosed then picks the continuation: the feedback form if the
 * helper's flag is set, otherwise the rate-finished callback one frame later. The flow that opened
 * the prompt depends on that callback, so the closing paths must lead to it.
 */
#include "ui/views/ui_rate_view.h"

#include <string>

#include "engine/routines/routine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "foundation/log/kp_log.h"
#include "ui/app_actions_helper.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// The continuation waits one frame on a holder that outlives the closed prompt.
engine::Routine ContinueNextFrame() {
    co_await engine::NextFrame{};
    ui::AppActionsHelper::Instance().InvokeRateFinishedCallback();
}

engine::Node* ContinuationHolder() {
    // Finds the holder by name, so it is created once and reused by later prompts.
    engine::Node* holder = engine::Scene::Instance().Find("RateContinuation");
    if (!holder) {
        holder = engine::Node::Create("RateContinuation", nullptr);
        // Keeps the holder through a scene change, which would otherwise end the waiting routine
        // with it.
        engine::Scene::Instance().DontDestroyOnLoad(holder);
    }
    return holder;
}

}  // namespace

// Must run before the animation fires its events. The view is kept for LessStartClicked; without
// an animator no handler is set and the events have no effect.
void RateAnimatorHelper::Bind(UIBaseView* view) {
    view_ = view;
    auto* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    engine::Ref<RateAnimatorHelper> self(this);
    const struct {
        const char* name;
        void (RateAnimatorHelper::*f)();
    } events[] = {{"AfterClick5Star", &RateAnimatorHelper::AfterClick5Star},
                  {"LessStartClicked", &RateAnimatorHelper::LessStartClicked},
                  {"ClickStartEffect", &RateAnimatorHelper::ClickStartEffect},
                  {"JumpStartEffect", &RateAnimatorHelper::JumpStartEffect}};
    for (const auto& e : events)
        animator->SetEventHandler(e.name, [self, f = e.f] {
            if (auto* h = self.get()) (h->*f)();
        });
}

void RateAnimatorHelper::AfterClick5Star() { AppActionsHelper::OpenStorePage(); }

void RateAnimatorHelper::LessStartClicked() {
    // Set before Close, since the view's OnClosed reads the flag to choose between form and
    // callback.
    shouldOpenFeedback = true;
    if (auto* v = view_.get()) v->Close();
}

void RateAnimatorHelper::ClickStartEffect() {
    if (auto* p = clickParticleSystem.get()) p->Play();
}

void RateAnimatorHelper::JumpStartEffect() {
    if (auto* p = jumpParticleSystem.get()) p->Play();
}

bool UIRateView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Node* a = node()->Find(kAnimator);
    helper_ = a ? a->GetComponent<RateAnimatorHelper>() : nullptr;
    starAnimator_ = a ? a->GetComponent<engine::Animator>() : nullptr;
    // A prefab without the helper still opens, but then has no particles and never leads to the
    // feedback form.
    if (auto* h = helper_.get()) {
        h->Bind(this);
        engine::Node* jump = node()->Find("Panel/jumpParticleSystem");
        engine::Node* click = node()->Find("Panel/clickParticleSystem");
        h->jumpParticleSystem = jump ? jump->GetComponent<engine::fx::ParticleSystem>() : nullptr;
        h->clickParticleSystem = click ? click->GetComponent<engine::fx::ParticleSystem>() : nullptr;
    }
    engine::Ref<UIRateView> self(this);
    // Each listener captures its own `n` by value, so star3 reports 3 whatever the loop has moved
    // on to.
    for (int n = 1; n <= 5; ++n) {
        engine::Node* star = node()->Find("Panel/Animator/Stars/star" + std::to_string(n));
        if (auto* b = star ? star->GetComponent<engine::Button>() : nullptr)
            b->AddListener([self, n] {
                if (auto* v = self.get()) v->OnStarClick(n);
            });
    }
    engine::Node* close = node()->Find("Panel/closeRateAlert");
    if (auto* b = close ? close->GetComponent<engine::Button>() : nullptr)
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnCloseClick();
        });
    return true;
}

void UIRateView::OnOpening() {
    UIBaseView::OnOpening();
    // Clears the mark of an earlier prompt, so closing without a tap counts as not rated.
    ui::AppActionsHelper::Instance().SetStarClicked(0);
    UIHooks::Get().Log("RateAlertViewed", {{"type", "First"}});
}

void UIRateView::OnStarClick(int stars) {
    // The stored value is a mark that some star was tapped, not the rating: four stars store 1,
    // while the 4 goes to the animator and the log.
    ui::AppActionsHelper::Instance().SetStarClicked(1);
    if (auto* a = starAnimator_.get()) a->SetInteger("5Star", stars);
    UIHooks::Get().Log("RateAlertRateClicked", {{"type", "First"}});
    UIHooks::Get().Log("RateAlertStarClicked", {{"type", "First"}, {"star", std::to_string(stars)}});
}

void UIRateView::OnCloseClick() {
    // 6 lies outside the 1 to 5 that star taps send, so the animator can tell closing from a
    // rating.
    if (auto* a = starAnimator_.get()) a->SetInteger("5Star", 6);
    Close();
    UIHooks::Get().Log("RateAlertCloseClicked", {{"type", "First"}});
}

void UIRateView::OnClosed() {
    RateAnimatorHelper* h = helper_.get();
    if (h) {
        // Stops effects that may still be playing from the last tap.
        if (auto* p = h->jumpParticleSystem.get()) p->Stop();
        if (auto* p = h->clickParticleSystem.get()) p->Stop();
    }
    // Read before the base call, so the decision does not depend on what closing does to the
    // helper.
    const bool feedback = h && h->shouldOpenFeedback;
    UIBaseView::OnClosed();
    if (feedback) {
        // The feedback form finishes the flow; one that cannot open finishes it at once.
        auto failed = [] { ui::AppActionsHelper::Instance().InvokeRateFinishedCallback(); };
        if (!UIViewManager::Instance().OpenOrFail("UIFeedbackView",
                                                  std::make_shared<FromMsg>(OpenFromPage::Game), failed))
            failed();
    } else {
        // The routine belongs to the holder, not to this view, so it does not end with the prompt.
        engine::Node* holder = ContinuationHolder();
        engine::Routines::Start(holder->ownerId(), ContinueNextFrame());
    }
    // Cleared for the next opening, which would otherwise go to the feedback form even after a
    // plain close.
    if (h) h->shouldOpenFeedback = false;
}

}  // namespace sol
