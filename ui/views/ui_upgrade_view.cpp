/*
 * Runs the level-up view from its first animation to the opening of the page after it. OnOpening
 * sets the labels and bars from the level manager, OnOpened fires the Start trigger, and clip
 * events then call the view's steps by name. StartUpgradeProgress hands the bars to
 * UpgradeProgress, and the finish callback reloads the manager and sets a timer that ends in
 * TryClose. Two flags guard that close: canClose_ unlocks it and closing_ keeps it to once per
 * opening. Tweens and timers are registered under ownerId(), so OnDestroyed can drop them
 * together.
 */
#include "ui/views/ui_upgrade_view.h"

#include <algorithm>
#include <cmath>

#include "core/player/player_level_manager.h"
#include "engine/fx/particle_system.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "foundation/log/kp_log.h"
#include "ui/game_end_services.h"
#include "ui/ui_view_manager.h"
#include "ui/views/upgrade_progress.h"

namespace sol {
namespace {

// A null node gives a null component, so the result of a failed Child lookup can be passed
// straight in.
template <class T>
T* On(engine::Node* n) {
    return n ? n->GetComponent<T>() : nullptr;
}

void SetAlpha(engine::Node* n, float a) {
    if (auto* g = On<engine::Graphic>(n)) g->color.a = a;
}

}  // namespace

bool UIUpgradeView::Init() {
    if (!UIBaseView::Init()) return false;
    progress1_ = Child("Panel/progress1");
    progress2_ = Child("Panel/progress2");
    rewardExpText_ = On<engine::Text>(Child("Panel/rewardExpText"));
    expProgressText_ = On<engine::Text>(Child("Panel/progress1/expProgressText"));
    levelText_ = On<engine::Text>(Child("Panel/Badge/levelText"));
    skipbtn_ = On<engine::Button>(Child("skipbtn"));
    lightCircle_ = Child("Panel/Badge/lightCircle");
    lightCircle2_ = Child("Panel/Badge/lightCircle2");
    particleProgress_ = Child("Panel/progress1/particleProgress");
    particle1_ = Child("Panel/Badge/particle1");
    particle2_1_ = Child("Panel/Badge/particle2_1");
    particle2_2_ = Child("Panel/Badge/particle2_2");
    particle2_3_ = Child("Panel/Badge/particle2_3");
    particle2_4_ = Child("Panel/Badge/particle2_4");
    // StartUpgradeProgress uses the first bar without a null check, so a template that lacks it
    // has to be refused here. The second bar, the labels and the lights may be absent.
    if (!progress1_ || !On<engine::Image>(progress1_.get()) || !On<engine::Slider>(progress1_.get())) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "UIUpgradeView: the template has no progress1 bar");
        return false;
    }
    return true;
}

void UIUpgradeView::RegisterAnimationEvents(engine::Animator& animator) {
    UIBaseView::RegisterAnimationEvents(animator);
    engine::Ref<UIUpgradeView> self(this);
    // Each handler looks the view up through the Ref when its event fires, so an event that
    // arrives after the view has gone does nothing.
    auto on = [self](void (UIUpgradeView::*step)()) {
        return [self, step] {
            if (auto* v = self.get()) (v->*step)();
        };
    };
    // The strings are the keys the animator's events arrive under. A method can be renamed freely,
    // but a string has to stay in step with the clips.
    animator.SetEventHandler("StartUpgradeProgress", on(&UIUpgradeView::StartUpgradeProgress));
    animator.SetEventHandler("OnAnimationEnd", on(&UIUpgradeView::OnAnimationEnd));
    animator.SetEventHandler("RefreshLevelDisplay", on(&UIUpgradeView::RefreshLevelDisplay));
    animator.SetEventHandler("PlayStep2Particle1", on(&UIUpgradeView::PlayStep2Particle1));
    animator.SetEventHandler("PlayStep2Particle2", on(&UIUpgradeView::PlayStep2Particle2));
    animator.SetEventHandler("PlayStep2Particle3", on(&UIUpgradeView::PlayStep2Particle3));
    animator.SetEventHandler("PlayStep2Particle4", on(&UIUpgradeView::PlayStep2Particle4));
}

void UIUpgradeView::HideParticles() {
    for (engine::Node* n : {particleProgress_.get(), particle1_.get(), particle2_1_.get(), particle2_2_.get(),
                            particle2_3_.get(), particle2_4_.get()})
        if (n) n->SetActive(false);
}

void UIUpgradeView::PlayParticle(engine::Node* n) {
    if (!n) return;
    // HideParticles leaves these nodes inactive, so the node is activated before its particle
    // system is told to play.
    n->SetActive(true);
    if (auto* ps = On<engine::fx::ParticleSystem>(n)) ps->Play();
}

void UIUpgradeView::OnOpening() {
    UIBaseView::OnOpening();
    closing_ = false;
    // Until this is set again, taps on the skip button reach TryClose and are dropped there.
    canClose_ = false;
    engine::Ref<UIUpgradeView> self(this);
    if (auto* b = skipbtn_.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->TryClose();
        });
    const PlayerLevelManager& m = PlayerLevelManager::Instance();
    if (auto* t = levelText_.get()) t->SetText(std::to_string(m.Level()));
    if (auto* t = rewardExpText_.get()) t->SetText("+" + std::to_string(m.lastExpGain));
    for (engine::Node* n : {progress1_.get(), progress2_.get()})
        if (auto* s = On<engine::Slider>(n)) s->SetValue(m.LevelProgress(), false);
    HideParticles();
    if (auto* t = expProgressText_.get())
        t->SetText(std::to_string(m.Exp()) + "/" + std::to_string(m.GetLevelExp(m.Level())));
}

void UIUpgradeView::OnOpened() {
    UIBaseView::OnOpened();
    if (auto* a = GetAnimator()) a->SetTrigger("Start");
}

void UIUpgradeView::StartUpgradeProgress() {
    // The level is remembered before the bars move, because the finish callback reloads the
    // manager and still needs the old value to compare with. Starting at 4 and ending at 5 takes
    // the End clip branch; ending at 4 takes the shorter one.
    startLevel_ = PlayerLevelManager::Instance().Level();
    UpgradeProgress* bar1 = UpgradeProgress::On(progress1_.get());
    UpgradeProgress* bar2 = UpgradeProgress::On(progress2_.get());
    bar1_ = bar1;
    bar2_ = bar2;
    // Only the first bar reports back, so the label and the finish step are driven once and not by
    // both bars. It is bound before StartProgress so that no callback of the run is missed.
    bar1->BindCallbacks(this);
    if (bar2)
        bar2->StartProgress(On<engine::Image>(progress2_.get()), BarSpeed,
                            UpgradeProgress::ProgressType::Slice);
    const float t = bar1->StartProgress(On<engine::Image>(progress1_.get()), BarSpeed,
                                        UpgradeProgress::ProgressType::Slice);
    // The returned time is the length of the light's fade-in below; with no time to fill there are
    // no particles and no lights.
    if (t <= 0) return;
    PlayParticle(particleProgress_.get());
    SetAlpha(lightCircle_.get(), 0);
    SetAlpha(lightCircle2_.get(), 0);
    // Fades in over t and out over the next 0.3 s: with t = 2 the light is full at 2 s and gone at
    // 2.3 s.
    auto fadeInOut = [this, t](engine::Node* light) {
        engine::Ref<engine::Node> l(light);
        auto set = [l](float a) { SetAlpha(l.get(), a); };
        engine::Sequence s = engine::Tweens::NewSequence(ownerId());
        s.Append(engine::Tweens::Fade(ownerId(), 0.f, 1.f, t, set));
        s.Insert(t, engine::Tweens::Fade(ownerId(), 1.f, 0.f, 0.3, set));
        return s;
    };
    // Going from 0 to -3600 in 100 s is a steady 36 per second, and ten loops make 1000 s, so the
    // turning does not run out during the 3 or 6 s wait before the close.
    auto spin = [this](std::vector<engine::Ref<engine::Node>> nodes) {
        return engine::Tweens::Value(ownerId(), 0.f, -3600.f, 100.0,
                                     [nodes](float z) {
                                         for (const auto& r : nodes)
                                             if (auto* n = r.get()) n->rect().rotation = z;
                                     })
            .SetLoops(10);
    };
    if (lightCircle_) fadeInOut(lightCircle_.get());
    if (lightCircle2_) {
        engine::Sequence s = fadeInOut(lightCircle2_.get());
        // One spin turns both circles together, inserted at 0 so that it runs beside the fade
        // instead of after it. Without the second circle the first one only fades.
        s.Insert(0, spin({lightCircle_, lightCircle2_}));
    }
    if (particle1_) {
        PlayParticle(particle1_.get());
        engine::Tweens::NewSequence(ownerId()).Append(spin({particle1_}));
    }
}

// Rounds up, so any progress at all shows as at least 1: a fraction of 0.25 on a level that needs
// 30 is 7.5 and reads "8/30". The min stops a float product slightly above the need from showing
// one too many.
std::string UIUpgradeView::ExpLabel(float position, int need) {
    const int a = need;
    const int v =
        std::min(a, static_cast<int>(std::ceil(UpgradeProgress::_getMax1(position) * static_cast<float>(a))));
    return std::to_string(v) + "/" + std::to_string(a);
}

void UIUpgradeView::OnUpgradeProgressLoadingCallback(int level, float position) {
    if (auto* t = expProgressText_.get())
        t->SetText(ExpLabel(position, PlayerLevelManager::Instance().GetLevelExp(level)));
}

// Shows what the manager holds at that moment, so the number changes only after the finish
// callback has called Reload.
void UIUpgradeView::RefreshLevelDisplay() {
    if (auto* t = levelText_.get()) t->SetText(std::to_string(PlayerLevelManager::Instance().Level()));
}

void UIUpgradeView::OnUpGradeProgressFinishCallback(int endLevel) {
    HideParticles();
    // Reload comes before the End trigger so that a RefreshLevelDisplay event in that clip finds
    // the new level.
    PlayerLevelManager::Instance().Reload();
    engine::Ref<UIUpgradeView> self(this);
    if (endLevel > startLevel_) {
        if (auto* a = GetAnimator()) a->SetTrigger("End");
        // OnAnimationEnd may unlock the view earlier, but it does not close it. This timer does,
        // unless the skip button already has, in which case closing_ makes the call a no-op.
        engine::Timers::After(ownerId(), LevelEndSeconds, [self] {
            auto* v = self.get();
            if (!v) return;
            // The end clip had its time; a clip that never reported its end must not keep the view.
            if (!v->canClose_) {
                KPLog::Log("UIUpgradeView: the End clip did not end; closing");
                v->canClose_ = true;
            }
            v->TryClose();
        });
    } else {
        // No End clip plays on this branch, so nothing else would unlock the view; the skip button
        // works at once and the timer closes it otherwise.
        canClose_ = true;
        engine::Timers::After(ownerId(), NoLevelEndSeconds, [self] {
            if (auto* v = self.get()) v->TryClose();
        });
    }
}

void UIUpgradeView::OnAnimationEnd() { canClose_ = true; }

void UIUpgradeView::PlayStep2Particle1() { PlayParticle(particle2_1_.get()); }

void UIUpgradeView::PlayStep2Particle2() {
    PlayParticle(particle2_2_.get());
    PlayParticle(particle2_3_.get());
    PlayParticle(particle2_4_.get());
}

void UIUpgradeView::TryClose() {
    if (!canClose_ || closing_) return;
    // Set before Close() so that a further tap or the pending timer cannot open the win page or
    // deal a hand a second time.
    closing_ = true;
    Close();
    // Without the win page the next hand is dealt, as the page's own close would.
    auto deal = [] {
        if (auto* t = GameEndServices::Table()) t->StartNewGame(NewGameMode::Deal);
    };
    if (!UIViewManager::Instance().OpenOrFail("UIWinningPage", nullptr, deal)) deal();
}

// The close timer and the long spins outlast the steps that started them, so they are stopped
// before the base class tears down.
void UIUpgradeView::OnDestroyed() {
    engine::Timers::CancelAll(ownerId());
    engine::Tweens::KillAll(ownerId());
    UIBaseView::OnDestroyed();
}

}  // namespace sol
