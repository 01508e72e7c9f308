/*
 * Carries a view from template to destruction and reports each step to the view manager, which
 * keeps the view's state. Init comes first, because it finds the animator, the fade value and the
 * alpha group that the later steps use. Animation events drive OnOpened and OnClosed, and OnClosed
 * ends the view and releases whoever waits on it.
 */
#include "ui/ui_base_view.h"

#include <functional>
#include <utility>

#include "engine/assets/builtin_resources.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "ui/ui_view_manager.h"

namespace sol {

void UIBaseView::OnBackPressed() { Close(); }

// Acts only when at least one effect is a fade; other views keep the alpha of 1 that Init gave
// them.
void UIBaseView::SyncFadeAlpha() {
    bool fades = openAnimationType == UIOpenEffect::FadeIn || closeAnimationType == UICloseEffect::FadeOut;
    if (fades && canvasGroup_ && fade_) canvasGroup_->alpha = fade_->canvasAlpha;
}

void UIBaseView::FixedUpdate() { SyncFadeAlpha(); }
// Also before drawing, so the first frame of a fade already shows its start.
void UIBaseView::LateUpdate() { SyncFadeAlpha(); }

bool UIBaseView::Init() {
    engine::Node* root = node();
    if (!root) return false;
    // Without a settings component the effects and the back key keep the values the members
    // already hold.
    if (auto* settings = root->GetComponent<UIViewSettings>()) {
        openAnimationType = static_cast<UIOpenEffect>(settings->openAnimationType);
        closeAnimationType = static_cast<UICloseEffect>(settings->closeAnimationType);
        isBackKeyEnabled = settings->isBackKeyEnabled;
    }
    fade_ = root->GetComponent<UIFadeInOutAnimation>();
    if (!canvasGroup_) {
        auto* group = root->GetComponent<engine::CanvasGroup>();
        if (!group) group = root->AddComponent<engine::CanvasGroup>();
        canvasGroup_ = group;
        bool fades =
            openAnimationType == UIOpenEffect::FadeIn || closeAnimationType == UICloseEffect::FadeOut;
        if (!fades) group->alpha = 1;
        else if (fade_) group->alpha = fade_->canvasAlpha;
    }
    animator_ = root->GetComponent<engine::Animator>();
    if (auto* animator = animator_.get()) {
        if (fade_) animator->BindFloat("canvasAlpha", &fade_->canvasAlpha);
        // A virtual call, so the handlers of derived views are in place before the check below
        // looks for events that have none.
        RegisterAnimationEvents(*animator);
        for (const auto& missing : animator->MissingEventHandlers())
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "view {0}: animation event {1} has no handler",
                            viewName_, missing);
    }
    return true;
}

void UIBaseView::RegisterAnimationEvents(engine::Animator& animator) {
    // The handlers hold a checked reference, so an event that fires after the view is gone does
    // nothing. The state test drops events out of step: OnOpened counts only while the manager has
    // the view as Opening, OnClosed only while Closing.
    engine::Ref<UIBaseView> self(this);
    animator.SetEventHandler("OnOpened", [self] {
        if (auto* v = self.get();
            v && UIViewManager::Instance().GetViewState(v->GetName()) == UIViewState::Opening)
            v->OnOpened();
    });
    animator.SetEventHandler("OnClosed", [self] {
        if (auto* v = self.get();
            v && UIViewManager::Instance().GetViewState(v->GetName()) == UIViewState::Closing)
            v->OnClosed();
    });
}

void UIBaseView::OnOpening() { UIViewManager::Instance().SetViewOpening(*this); }

void UIBaseView::OnOpened() {
    UIViewManager::Instance().SetViewOpened(*this);
    active_ = true;
}

void UIBaseView::OnClosing() { UIViewManager::Instance().SetViewClosing(*this); }

void UIBaseView::OnClosed() {
    // A flow waiting on this view goes on once it is closed (taken, so it runs once).
    std::function<void()> done;
    // Taken out before the view is destroyed, and nulled in the message because the caller may
    // share that record.
    if (auto* m = dynamic_cast<ClosedCallbackMsg*>(msg_.get())) done = std::exchange(m->onClosed, nullptr);
    // A finished fade-out must not replay if anything reads the animator again.
    if (auto* a = animator_.get(); a && a->controller() && a->controller()->parameters.count("FadeState"))
        a->SetInteger("FadeState", 0);
    active_ = false;
    UIViewManager::Instance().SetViewClosed(*this);
    OnDestroyed();
    engine::assets::BuiltinResources::UnloadUnusedAssets();
    engine::TextureCache::Instance().UnloadUnused();
    // Runs last and from a local, so it needs nothing of the destroyed view, and a flow that goes
    // on here finds this view already reported as closed.
    if (done) done();
}

void UIBaseView::OnDestroyed() { UIViewManager::Instance().DestroyView(*this); }

void UIBaseView::OnPause() { active_ = false; }
void UIBaseView::OnResume() { active_ = true; }

// FadeState 1 starts the fade-in, 2 the fade-out, and OnClosed puts it back to 0. A view with a
// Custom effect gets nothing from the base and overrides these methods to play its own.
void UIBaseView::PlayOpenAnimation() {
    if (auto* a = animator_.get(); a && openAnimationType == UIOpenEffect::FadeIn)
        a->SetInteger("FadeState", 1);
}

void UIBaseView::PlayCloseAnimation() {
    if (auto* a = animator_.get(); a && closeAnimationType == UICloseEffect::FadeOut)
        a->SetInteger("FadeState", 2);
}

void UIBaseView::Close() { UIViewManager::Instance().Close(viewName_); }

}  // namespace sol
