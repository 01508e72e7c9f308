/*
 * Runs the two win pages of the challenge mode as a chain of animator events and callbacks.
 * Opening picks the section and round to show, the "In" trigger starts the entrance, and an event
 * from the clip starts page 1's counters or page 2's slider. When these end, Continue chooses
 * between the map, the unlock panel and a plain exit. The OnOutAnimationEnd event then closes the
 * page, and OnClosed starts the next round or the return to the map. Callbacks hold a Ref to the
 * page and test it before use, since they may fire after the page is gone.
 */
#include "table/modes/stage_win_views.h"

#include "core/game/game_session_data.h"
#include "core/player/solitaire_game_table_info.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/routines/timers.h"
#include "engine/tween/tween.h"
#include "foundation/log/kp_log.h"
#include "table/modes/stage_flow_controller.h"
#include "ui/localization/localization_manager.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {
namespace {

// The text takes two arguments, in this order: a round number and the number of games in the
// section.
constexpr int kTitleText = 102090;

StageFlowController& Flow() { return StageFlowController::Instance(); }
StageDataManager& Stages() { return StageDataManager::Instance(); }

// Gives null when either the path or the component is missing, so a template may lack a part;
// users of the stored references test them first.
template <class T>
T* At(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

// Reuses a component that is already there, so a second call on the same node does not stack
// another. A null node passes through, which lets callers hand in the result of Find directly.
template <class T>
T* Ensure(engine::Node* n) {
    if (!n) return nullptr;
    auto* c = n->GetComponent<T>();
    return c ? c : n->AddComponent<T>();
}

void LogEvent(const char* event) {
    // The log service is optional; without one the event is dropped.
    if (auto& log = StageFlowController::Services().log) log(event, 0);
}

}  // namespace

// --- both pages -----------------------------------------------------------------------------

bool UIStageWinningViewBase::Init() {
    if (!UIBaseView::Init()) return false;
    title_ = At<engine::Text>(node(), "WinPage/Content/SliderTitle");
    slider_ = At<engine::Slider>(node(), "WinPage/Content/Slider");
    unlock_ = At<UnlockSection>(node(), "UnlockPage/UIUnlockSectionView");
    return true;
}

// The handler names must match the event names in the animation clips exactly. The base view's
// handlers are registered first, and each page adds its own after these.
void UIStageWinningViewBase::RegisterAnimationEvents(engine::Animator& animator) {
    UIBaseView::RegisterAnimationEvents(animator);
    engine::Ref<UIStageWinningViewBase> self(this);
    animator.SetEventHandler("OnOutAnimationEnd", [self] {
        if (auto* v = self.get()) v->OnOutAnimationEnd();
    });
    animator.SetEventHandler("AnimEventPlayParticle4", [self] {
        if (auto* v = self.get()) v->AnimEventPlayParticle4();
    });
}

void UIStageWinningViewBase::OnOpening() {
    UIBaseView::OnOpening();
    LogEvent("WinResultViewed");
    // Keeps the slider's particles off until RunSlider starts them together with the bar.
    Play("SliderParticle", false);
}

void UIStageWinningViewBase::OnOpened() {
    UIBaseView::OnOpened();
    Trigger("In");
    LogEvent("GameWon");
}

void UIStageWinningViewBase::Trigger(const char* name) {
    if (engine::Animator* a = GetAnimator()) a->SetTrigger(name);
}

// Switches an effect on or off by its path under the page. A missing path is ignored, and a node
// without a particle system is still shown or hidden. The node is activated before its particles
// are played.
void UIStageWinningViewBase::Play(const char* path, bool on) {
    engine::Node* n = node()->Find(path);
    if (!n) return;
    n->SetActive(on);
    if (auto* p = n->GetComponent<engine::fx::ParticleSystem>()) {
        if (on) p->Play();
        else p->Stop();
    }
}

void UIStageWinningViewBase::SetSliderValue(float v) {
    if (engine::Slider* s = slider_.get()) s->SetValue(v, false);
}

void UIStageWinningViewBase::AnimEventPlayParticle4() {
    Play("particle4_1");
    Play("particle4_2");
}

// Moves the bar by one round's share of the section and then calls Continue. roundIndex_ counts
// from zero: index 2 in a section of 5 games runs from 0.4 to 0.6. A gameNum of zero or less is
// turned away first, because it is the divisor.
void UIStageWinningViewBase::RunSlider(float seconds, engine::Ease ease) {
    if (!section_ || !slider_.get() || section_->gameNum <= 0) {
        GuardStuck();
        return;
    }
    const float n = static_cast<float>(section_->gameNum);
    auto* progress = Ensure<SliderProgress>(slider_->node());
    engine::Ref<UIStageWinningViewBase> self(this);
    // Both callbacks are set before StartProgress, so that neither the first value nor the end can
    // be missed.
    progress->SetProgressListener([self](float v) {
        if (auto* view = self.get()) view->SetSliderValue(v);
    });
    progress->SetProgressEndCallback([self] {
        if (auto* view = self.get()) view->Continue();
    });
    Play("SliderParticle");
    progress->StartProgress(static_cast<float>(roundIndex_) / n, static_cast<float>(roundIndex_ + 1) / n,
                            seconds, ease);
}

void UIStageWinningViewBase::GuardStuck() {
    // Without its section the slider has nothing to move and the page would wait for ever.
    KPLog::LogWarning("stage win page without a section to show; it goes on without the slider");
    // The half-second timer ends in the same Continue as the slider does, so the map return and
    // the unlock panel still get their turn.
    engine::Ref<UIStageWinningViewBase> self(this);
    engine::Timers::After(ownerId(), 0.5, [self] {
        if (auto* view = self.get()) view->Continue();
    });
}

// Returns true when it has taken over the way out, and false when the page must do its own
// ordinary ending. The map return is tested first, so if both conditions hold, the unlock panel is
// not shown.
bool UIStageWinningViewBase::ContinueToMapOrUnlock() {
    // Set before any branch: Continue tests this flag, so a second call from a late callback does
    // nothing.
    continued_ = true;
    Play("SliderParticle", false);
    if (Flow().ShouldReturnToStageView()) {
        Trigger("UnlockChapterOut");
        return true;
    }
    if (!Flow().ShouldShowSectionUnlock()) return false;
    if (UnlockSection* panel = unlock_.get()) {
        // The panel's end callback is what sends the page out, so it is installed before the panel
        // starts. The fired flag is shared because the callback may be copied, and every copy must
        // see the same value.
        engine::Ref<UIStageWinningViewBase> self(this);
        // A second tap while the panel leaves must not restart its clip.
        panel->SetEndCallback([self, fired = std::make_shared<bool>(false)] {
            if (*fired) return;
            *fired = true;
            if (auto* view = self.get()) view->Trigger("UnlockOut");
        });
        Trigger("UnlockIn");
        panel->OnPlayUnlockSectionStart();
    } else {
        // A template without the panel would strand the page: it leaves as a plain win.
        KPLog::LogWarning("stage win page has no unlock panel; it closes without it");
        Trigger("Out");
    }
    return true;
}

// Switches off by name the effects that either page may have started, then closes the view. Paths
// a page does not have are skipped by Play.
void UIStageWinningViewBase::OnOutAnimationEnd() {
    for (const char* p : {"SliderParticle", "Particle_WinPage/Paper", "Particle_WinPage/light",
                          "Particle_WinPage/star", "Particle_WinPage/chapter", "particle4_1", "particle4_2"})
        Play(p, false);
    Close();
}

// Hands the next step to the investigation service if there is one. A true result means the
// service has taken over and must run the step itself; on false, or without a service, it runs
// here at once. The lambda captures nothing, so it can run after this page is gone.
void UIStageWinningViewBase::OnClosed() {
    // The answers are read now: the next step must see the result of this win.
    auto next = [] {
        if (StageFlowController::Instance().ShouldReturnToStageView())
            StageFlowController::Instance().ReturnToStageView(LoadResult::Succeed);
        else StageFlowController::StartNextRound(nullptr);
    };
    auto& investigation = StageFlowController::Services().openInvestigation;
    if (!investigation || !investigation(next)) next();
    UIBaseView::OnClosed();
}

// --- page 1 ---------------------------------------------------------------------------------

bool UIStageWinningView1::Init() {
    if (!UIStageWinningViewBase::Init()) return false;
    button_ = At<engine::Button>(node(), "WinPage/Button");
    if (engine::Button* b = button_.get()) {
        engine::Ref<UIStageWinningView1> self(this);
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnButtonClick();
        });
        // Half size is where Continue's first scale tween begins, so the button does not jump when
        // it appears.
        b->node()->rect().scale = {0.5f, 0.5f};
    }
    return true;
}

void UIStageWinningView1::RegisterAnimationEvents(engine::Animator& animator) {
    UIStageWinningViewBase::RegisterAnimationEvents(animator);
    engine::Ref<UIStageWinningView1> self(this);
    animator.SetEventHandler("StartRefreshProcess", [self] {
        if (auto* v = self.get()) v->StartRefreshProcess();
    });
    animator.SetEventHandler("AnimEventPlayParticle1", [self] {
        if (auto* v = self.get()) v->AnimEventPlayParticle1();
    });
    animator.SetEventHandler("AnimEventPlayParticle3", [self] {
        if (auto* v = self.get()) v->AnimEventPlayParticle3();
    });
}

// A replay of an old stage shows the newest position reached, and a normal win shows the game just
// played. With round index 2 in a section of 5, a normal win puts 3 and 5 in the title, since this
// round now counts, while a replay whose newest index is 2 puts 2 and 5. In both cases the slider
// is set to 0.4, the value before any movement.
void UIStageWinningView1::OnOpening() {
    UIStageWinningViewBase::OnOpening();
    const bool old = Flow().IsOldStageReplay();
    const StageProgressId game = SolitaireGameTableInfo::Instance().GetProcessId();
    const int a = old ? Stages().NewestRoundIndex() : game.roundIndex;
    // This stays the played round even in a replay; only RunSlider reads it, and a replay does not
    // get that far on this page unless the code in AfterCounts changes.
    roundIndex_ = game.roundIndex;
    section_ = old ? Stages().GetSection(Stages().NewestChapterId(), Stages().NewestSectionId())
                   : Stages().GetSection(game.chapterId, game.sectionId);
    if (section_) {
        if (engine::Text* t = title_.get())
            t->SetText(LocalizationManager::Instance().GetFormattedText(
                kTitleText, {std::to_string(a + (old ? 0 : 1)), std::to_string(section_->gameNum)}));
        if (section_->gameNum > 0)
            SetSliderValue(static_cast<float>(old ? Stages().NewestRoundIndex() : game.roundIndex) /
                           static_cast<float>(section_->gameNum));
    }
    // The button is made invisible and untappable rather than inactive; Continue later fades it in
    // and enables it.
    if (engine::Button* b = button_.get()) {
        b->interactable = false;
        buttonGroup_ = Ensure<engine::CanvasGroup>(b->node());
        buttonGroup_->alpha = 0;
    }
    // The panel is prepared during opening, and only when this win will show it, so that it is
    // ready before Continue triggers "UnlockIn".
    if (Flow().ShouldShowSectionUnlock())
        if (UnlockSection* u = unlock_.get()) u->Init();
}

void UIStageWinningView1::AnimEventPlayParticle1() {
    Play("Particle_WinPage/Paper");
    Play("Particle_WinPage/light");
    Play("Particle_WinPage/star");
}

void UIStageWinningView1::AnimEventPlayParticle3() { Play("Particle_WinPage/chapter"); }

// Starts the score, time and move counters 0.02 seconds apart, each running for half a second.
void UIStageWinningView1::StartRefreshProcess() {
    engine::Ref<UIStageWinningView1> self(this);
    // The Ref is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, while captures live in the lambda object, which is gone once this statement ends.
    engine::Routines::Start(ownerId(), [](engine::Ref<UIStageWinningView1> self) -> engine::Routine {
        const GameSessionData& d = GameSessionData::Instance();
        auto count = [&](const char* path, NumberIncreaseType type, int to, std::function<void()> end) {
            UIStageWinningView1* v = self.get();
            auto* n = v ? Ensure<NumberIncrease>(v->node()->Find(path)) : nullptr;
            if (!n) {
                // A missing counter node runs its end callback at once, so a template without the
                // move counter still reaches AfterCounts.
                if (end) end();
                return;
            }
            n->SetType(type);
            n->SetEndCallback(std::move(end));
            n->StartIncrease(0, to, 0.5f);
        };
        count("WinPage/Content/InfoCover/Score", NumberIncreaseType::Number, d.Score(), nullptr);
        co_await engine::WaitSeconds{0.02};
        count("WinPage/Content/InfoCover/Time", NumberIncreaseType::Time, d.GameTime(), nullptr);
        co_await engine::WaitSeconds{0.02};
        // Only the counter that starts last carries the callback, so the page moves on once, after
        // the others have had their time.
        count("WinPage/Content/InfoCover/Move", NumberIncreaseType::Number, d.MoveCount(), [self] {
            if (auto* v = self.get()) v->AfterCounts();
        });
    }(self));
}

// A replay adds no progress, so the bar stays where OnOpening put it and the page goes straight
// on.
void UIStageWinningView1::AfterCounts() {
    if (Flow().IsOldStageReplay()) Continue();
    else StartSliderProgress();
}

void UIStageWinningView1::StartSliderProgress() { RunSlider(1.5f, engine::Ease::InOutSine); }

// When neither the map nor the unlock panel takes over, page 1 waits for the player, so this
// brings in the button instead of leaving.
void UIStageWinningView1::Continue() {
    if (continued_) return;
    if (ContinueToMapOrUnlock()) return;
    engine::Button* b = button_.get();
    engine::CanvasGroup* g = buttonGroup_.get();
    if (!b || !g) return;
    engine::Ref<engine::Button> button(b);
    engine::Ref<engine::CanvasGroup> group(g);
    const engine::OwnerId owner = ownerId();
    auto scale = [button](float s) {
        if (engine::Button* x = button.get()) x->node()->rect().scale = {s, s};
    };
    // The sequence grows the button from 0.5 to 1.2 and settles it at 1.0, in 0.617 seconds
    // altogether. The fade is a separate tween running alongside it and enables the button when it
    // completes, after 0.35 seconds.
    auto seq = engine::Tweens::NewSequence(owner);
    seq.Append(engine::Tweens::Value(owner, 0.5f, 1.2f, 0.35, scale));
    seq.Append(engine::Tweens::Value(owner, 1.2f, 1.0f, 0.267, scale));
    engine::Tweens::Value(owner, 0, 1, 0.35, [group](float a) {
        if (engine::CanvasGroup* x = group.get()) x->alpha = a;
    }).OnComplete([button] {
        if (engine::Button* x = button.get()) x->interactable = true;
    });
}

bool UIStageWinningView1::buttonEnabled() const {
    const engine::Button* b = button_.get();
    return b && b->interactable;
}

void UIStageWinningView1::OnButtonClick() {
    engine::Button* b = button_.get();
    if (!b || !b->interactable) return;
    // Cleared before the trigger, so that a second tap during the exit clip stops at the check
    // above and "Out" is not triggered twice.
    b->interactable = false;
    Trigger("Out");
    engine::Ref<engine::Button> button(b);
    auto scale = [button](float s) {
        if (engine::Button* x = button.get()) x->node()->rect().scale = {s, s};
    };
    auto seq = engine::Tweens::NewSequence(ownerId());
    seq.Append(engine::Tweens::Value(ownerId(), 1.0f, 1.1f, 0.167, scale));
    seq.Append(engine::Tweens::Value(ownerId(), 1.1f, 1.0f, 0.167, scale));
}

// --- page 2 ---------------------------------------------------------------------------------

void UIStageWinningView2::RegisterAnimationEvents(engine::Animator& animator) {
    UIStageWinningViewBase::RegisterAnimationEvents(animator);
    engine::Ref<UIStageWinningView2> self(this);
    animator.SetEventHandler("OnViewInEnd", [self] {
        if (auto* v = self.get()) v->OnViewInEnd();
    });
}

// Unlike page 1, a replay here keeps the played round in the title: index 2 of 5 shows 3 and 5.
// Only the slider's resting value is taken from the newest round and section. A null section
// leaves title and slider untouched, and RunSlider then falls back to its timer.
void UIStageWinningView2::OnOpening() {
    UIStageWinningViewBase::OnOpening();
    const bool old = Flow().IsOldStageReplay();
    const StageProgressId game = SolitaireGameTableInfo::Instance().GetProcessId();
    roundIndex_ = game.roundIndex;
    section_ = Stages().GetSection(game.chapterId, game.sectionId);
    if (section_) {
        if (engine::Text* t = title_.get())
            t->SetText(LocalizationManager::Instance().GetFormattedText(
                kTitleText, {std::to_string(game.roundIndex + 1), std::to_string(section_->gameNum)}));
        const SectionData* newest =
            Stages().GetSection(Stages().NewestChapterId(), Stages().NewestSectionId());
        const SectionData* base = old ? newest : section_;
        if (base && base->gameNum > 0)
            SetSliderValue(static_cast<float>(old ? Stages().NewestRoundIndex() : game.roundIndex) /
                           static_cast<float>(base->gameNum));
    }
    if (Flow().ShouldShowSectionUnlock())
        if (UnlockSection* u = unlock_.get()) u->Init();
}

// Page 2 has no counters, so the end of the entrance clip leads directly to the slider, or past it
// in a replay.
void UIStageWinningView2::OnViewInEnd() {
    if (Flow().IsOldStageReplay()) Continue();
    else StartSliderProgress();
}

void UIStageWinningView2::StartSliderProgress() { RunSlider(1.0f, engine::Ease::Linear); }

// Page 2 has no button to wait for: a plain win leaves by itself half a second after the bar
// stops.
void UIStageWinningView2::Continue() {
    if (continued_) return;
    if (ContinueToMapOrUnlock()) return;
    engine::Ref<UIStageWinningView2> self(this);
    engine::Timers::After(ownerId(), 0.5, [self] {
        if (auto* v = self.get()) v->Trigger("Out");
    });
}

// Each name is checked first, so calling this again registers nothing twice. UnlockSection is
// included because both pages look it up as a component in their template.
void RegisterStageWinViews() {
    if (!engine::ComponentRegistry::IsRegistered("UIStageWinningView1"))
        engine::ComponentRegistry::Register<UIStageWinningView1>("UIStageWinningView1");
    if (!engine::ComponentRegistry::IsRegistered("UIStageWinningView2"))
        engine::ComponentRegistry::Register<UIStageWinningView2>("UIStageWinningView2");
    if (!engine::ComponentRegistry::IsRegistered("UnlockSection"))
        engine::ComponentRegistry::Register<UnlockSection>("UnlockSection");
}

}  // namespace sol
