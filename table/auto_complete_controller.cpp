/*
 * Offers to finish a game that can be solved automatically, then plays it out on a timer.
 * CheckAutoComplete leads to a panel that is loaded by callback; accepting it starts
 * BeginAutoComplete, whose ticks drive a mover until the table is finished or stalls. The flags
 * isPanelLoading, isPanelShown and isDeclined limit a game to one offer, and
 * InitBeforeStartNewGame clears them. A generation counter drops panels that arrive after their
 * game has ended. The animation component at the end plays the panel's clips and removes it when
 * the closing one is over.
 */
#include "table/auto_complete_controller.h"

#include "core/autocomplete/auto_complete_mover.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/services/core_services.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/table_props.h"
#include "table/table_templates.h"
#include "config/abtest/solitaire_ab.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"
#include "ui/widgets/ui_event_trigger_helper.h"

namespace sol {
namespace {

// Ties an offer style to its remote name, its panel template and the node paths of its buttons. A
// null cancel path means the panel has no cancel button.
struct StyleRow {
    ClickAreaKind style;
    const char* name;
    int resId;
    const char* accept;
    const char* cancel;
};

// In the order the remote name is compared.
constexpr StyleRow kStyles[] = {
    {ClickAreaKind::Button1, "Button1", 81025, "AutoCompleteStyle/ACBtn", nullptr},
    {ClickAreaKind::Button2, "Button2", 81026, "AutoCompleteStyle/ACBtn", nullptr},
    {ClickAreaKind::Button3, "Button3", 81026, "AutoCompleteStyle/ACBtn", nullptr},
    {ClickAreaKind::Area, "Area", 81027, "AutoCompleteStyle/ACBtn", "AutoCompleteStyle/CancelBtn"},
    {ClickAreaKind::Popup, "Popup", 81028, "AutoCompleteStyle/ButtonBg/ACText",
     "AutoCompleteStyle/ButtonBg/CancelText"},
};

const StyleRow& RowOf(ClickAreaKind style) {
    for (const StyleRow& r : kStyles)
        if (r.style == style) return r;
    // A style without a row gets Button2, the same style that RemoteStyleName names when nothing
    // is configured.
    return kStyles[1];
}

std::string RemoteStyleName() { return CoreServices::Config().GetString("default_autocomplete", "Button2"); }

void LogFeature(const char* action) { SolitaireAb::ABLogFeatureAction("feature-7dktxpisf", action, 1); }

}  // namespace

AutoCompleteController::AutoCompleteController() = default;
AutoCompleteController::~AutoCompleteController() = default;

int AutoCompleteController::PanelResId(ClickAreaKind s) { return RowOf(s).resId; }

ClickAreaKind AutoCompleteController::StyleFromName(const std::string& name, ClickAreaKind fallback,
                                                    bool* known) {
    for (const StyleRow& r : kStyles) {
        // The match is exact, including case: "button1" is unknown and yields the fallback with
        // known set to false.
        if (name == r.name) {
            if (known) *known = true;
            return r.style;
        }
    }
    if (known) *known = false;
    return fallback;
}

void AutoCompleteController::Init() {
    FindGameArea();
    ChooseStyle();
}

void AutoCompleteController::FindGameArea() {
    // Looked up only while unset, so repeated calls from Init and the recovery path cost nothing.
    if (!gameArea) gameArea = GetComponent<GameAreaController>();
}

void AutoCompleteController::ChooseStyle() {
    // With the remote choice switched off, the default is taken and the configuration is not read.
    if (!useRemoteStyle) {
        style = defaultStyle;
        return;
    }
    const std::string name = RemoteStyleName();
    bool known = false;
    style = StyleFromName(name, defaultStyle, &known);
    if (!known)
        KPLog::LogWarning("default_autocomplete \"" + name +
                          "\" names no offer style; the table's own is used");
}

bool AutoCompleteController::CanAutoComplete() const {
    return gameArea && gameArea->Model().CanAutoComplete();
}

void AutoCompleteController::CheckAutoComplete() {
    if (CanAutoComplete()) OfferAutoComplete();
}

void AutoCompleteController::OfferAutoComplete() {
    if (!gameArea || gameArea->Data().PlayState() != GamePlayState::PLAYING) return;
    // Move ends can call this again and again. The three flags turn away a repeat while the panel
    // loads or is shown, and after the player has declined.
    if (isDeclined || isPanelShown || isPanelLoading) return;
    ShowPanel();
    UIHooks::Get().Log("AutoCompViewed", {{"style", std::to_string(static_cast<int>(style))}});
    LogFeature("auto_complete_viewed");
    SolitaireGameTableInfo::Instance().SetIsShowAutoComplete(true);
    ITableProps::Get().OnAutoCompleteShow();
}

void AutoCompleteController::ShowPanel() {
    if (panel_ || isPanelShown || !gameArea) return;
    isPanelLoading = true;
    // The counter's value at the time of asking travels with the callback. If it was 4 and a new
    // game has made it 5, the late panel is destroyed instead of appearing over the wrong game.
    const int generation = offerGeneration_;
    engine::Ref<AutoCompleteController> self(this);
    TableTemplates::Instantiate(PanelResId(style), gameArea->GetUIArea(), PanelName,
                                [self, generation](engine::Node* panel) {
                                    AutoCompleteController* c = self.get();
                                    if (!c || generation != c->offerGeneration_) {
                                        if (panel) engine::Destroy(panel);
                                        return;
                                    }
                                    // A panel that did not come leaves the offer loading, so this game does
                                    // not ask again.
                                    if (!panel) return;
                                    c->panel_ = panel;
                                    if (auto* anim = panel->GetComponent<AutoCompleteAnim>()) anim->Init();
                                    // The buttons are wired before the panel counts as shown, so
                                    // the flags change only once it can answer a press.
                                    c->BindPanel(panel);
                                    c->isPanelLoading = false;
                                    c->isPanelShown = true;
                                });
}

void AutoCompleteController::BindPanel(engine::Node* panel) {
    const StyleRow& row = RowOf(style);
    engine::Ref<AutoCompleteController> self(this);
    auto bind = [&](const char* path, void (AutoCompleteController::*handler)()) {
        // A style without this button is skipped quietly; a path that is set but leads to no
        // button is logged, and the panel stays usable with what was found.
        if (!path) return;
        engine::Node* n = panel->Find(path);
        auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
        if (!b) {
            KPLog::LogWarning(std::string("auto-complete panel lacks ") + path);
            return;
        }
        b->AddListener([self, handler] {
            if (auto* c = self.get()) (c->*handler)();
        });
    };
    bind(row.accept, &AutoCompleteController::OnAutoCompleteClicked);
    bind(row.cancel, &AutoCompleteController::OnCancelClicked);
}

void AutoCompleteController::RemovePanel() {
    engine::Node* panel = panel_.get();
    // A panel still being loaded is not handled here; the generation counter deals with it.
    if (!panel || !isPanelShown) return;
    // Button3 leaves with a clip, so its node stays alive for a while. The other styles are hidden
    // and destroyed at once.
    if (style == ClickAreaKind::Button3) {
        // The closing clip destroys the panel; one that has no clip (or lost it) goes anyway.
        if (auto* anim = panel->GetComponent<AutoCompleteAnim>())
            if (engine::Animator* a = anim->animator.get(); a && !a->IsInState("Out")) a->SetTrigger("Close");
        engine::Ref<engine::Node> ref(panel);
        engine::Timers::After(ownerId(), Button3ReleaseSeconds, [this, ref] {
            if (engine::Node* p = ref.get()) engine::Destroy(p);
            // Cleared only if panel_ still means the panel being closed. If the clip destroyed it
            // and a new panel has been stored since, the old reference is null, the two differ and
            // the new panel is kept.
            if (panel_.get() == ref.get()) panel_ = nullptr;
        });
    } else {
        panel->SetActive(false);
        engine::Destroy(panel);
        panel_ = nullptr;
    }
    isPanelShown = false;
}

void AutoCompleteController::RecoveryGameCheckAutoComplete() {
    FindGameArea();
    // A game restored in the middle of its automatic finish has no mover or timer, so the run is
    // started afresh from the present table.
    if (gameArea && gameArea->Data().PlayState() == GamePlayState::AUTO_COMPLETE) BeginAutoComplete();
}

void AutoCompleteController::InitBeforeStartNewGame() {
    // Raised first, so a panel still on its way for the old game no longer matches when it
    // arrives.
    ++offerGeneration_;
    RemovePanel();
    StopAutoComplete();
    isDeclined = false;
    isPanelLoading = false;
}

void AutoCompleteController::OnUndo() {
    // Declining counts only when the offer was visible. An undo made before any offer leaves
    // isDeclined unset, so the panel can still come later in that game.
    if (!isPanelShown) return;
    RemovePanel();
    isDeclined = true;
}

void AutoCompleteController::OnCancelClicked() { OnUndo(); }

void AutoCompleteController::OnAutoCompleteClicked() {
    // Asked again at the press, since the table may have changed after the panel was shown.
    if (!CanAutoComplete()) return;
    UIHooks::Get().Log("AutoCompClicked", {{"style", std::to_string(static_cast<int>(style))}});
    LogFeature("auto_complete_clicked");
    SolitaireGameTableInfo::Instance().SetIsClickAutoComplete(true);
    BeginAutoComplete();
}

void AutoCompleteController::OnAllCardCollected() {
    RemovePanel();
    StopAutoComplete();
}

void AutoCompleteController::BeginAutoComplete() {
    if (!gameArea) return;
    // Reset here so that ticks counted in an earlier run do not bring this win forward.
    finishedTicks = 0;
    RemovePanel();
    gameArea->OnAutoCompleteBegin();
    // The mask only keeps touches off; the table refuses them while completing anyway.
    UIViewManager::Instance().Open(
        MaskView, nullptr, [](const std::string&) { KPLog::Log("auto-complete runs without its mask"); });
    // Made after OnAutoCompleteBegin, so the table has already been told of the run when the mover
    // first sees the model. The first tick follows one TickSeconds later.
    solver_ = std::make_unique<AutoCompleteMover>(gameArea->Model());
    StartTimer();
}

void AutoCompleteController::StartTimer() {
    // Cancels a timer that is still running, so the mover is not ticked twice per interval.
    StopTimer();
    timer_ = engine::Timers::Every(ownerId(), TickSeconds, [this] { TimerCheck(); });
}

void AutoCompleteController::StopTimer() {
    if (timer_) engine::Timers::Cancel(timer_);
    timer_ = 0;
}

void AutoCompleteController::TimerCheck() { CheckFinish(); }

void AutoCompleteController::CheckFinish() {
    if (!solver_ || !gameArea) return;
    // A false Tick has two meanings, told apart by IsStalled: the mover is still at work and the
    // next tick goes on, or it is stuck and the run is given up.
    if (!solver_->Tick()) {
        if (solver_->IsStalled()) {
            // A table the mover cannot finish goes back to the player instead of masking forever.
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                            "auto-complete stalled; the game goes on by hand");
            StopAutoComplete();
            solver_.reset();
            // The state is handed back only if it is still AUTO_COMPLETE, so a change made
            // elsewhere in the meantime is not overwritten.
            if (gameArea->Data().PlayState() == GamePlayState::AUTO_COMPLETE)
                gameArea->Data().SetPlayState(GamePlayState::PLAYING);
        }
        return;
    }
    // Waits a few finished ticks before the win. The comparison is strict: a limit of 3 would let
    // the fourth finished tick through.
    if (++finishedTicks > FinishedTicksBeforeWin) {
        StopTimer();
        solver_.reset();
        // The table hears of the win only if the model agrees to finish. The timer and mover are
        // gone by then, so this cannot run a second time.
        if (gameArea->Model().FinishAutoComplete()) gameArea->OnAllCardCollected();
    }
}

void AutoCompleteController::StopAutoComplete() {
    // Read before StopTimer sets the id to zero. The mask is closed here only if a run was under
    // way, so a call for a new game with no run leaves the view manager alone.
    const bool running = timer_ != 0;
    StopTimer();
    if (running && !UIViewManager::Instance().IsClosed(MaskView)) UIViewManager::Instance().Close(MaskView);
}

void AutoCompleteController::OnDestroy() {
    // The timer callbacks capture this directly, without a weak reference, so they must be
    // cancelled before the object goes.
    engine::Timers::CancelAll(ownerId());
    if (engine::Node* p = panel_.get()) engine::Destroy(p);
}

// ---- Button3 animation -------------------------------------------------------------------------

void AutoCompleteAnim::Init() {
    animator = GetComponent<engine::Animator>();
    acBtn = node()->Find("AutoCompleteStyle/ACBtn");
    engine::Animator* a = animator.get();
    // Without an animator there is nothing to play. RemovePanel then relies on its own delay to
    // destroy the node.
    if (!a) return;
    engine::Ref<AutoCompleteAnim> self(this);
    a->SetEventHandler("OnOutEnd", [self] {
        if (auto* s = self.get()) s->OnOutEnd();
    });
    // Other styles need just the end-of-clip handler; the pointer reactions and the opening
    // trigger below belong to Button3.
    if (RemoteStyleName() != "Button3" || !acBtn) return;
    engine::Ref<engine::Animator> ar(a);
    auto& helper = UIEventTriggerHelper::Instance();
    helper.AddTrigger(acBtn.get(), engine::EventTriggerType::PointerEnter, [ar](engine::PointerEventData&) {
        // The state test keeps triggers from piling up: entering while the button is already in
        // Down sends nothing, and leaving sends Back only from Down.
        if (auto* an = ar.get(); an && (an->IsInState("In") || an->IsInState("Back"))) an->SetTrigger("Down");
    });
    helper.AddTrigger(acBtn.get(), engine::EventTriggerType::PointerExit, [ar](engine::PointerEventData&) {
        if (auto* an = ar.get(); an && an->IsInState("Down")) an->SetTrigger("Back");
    });
    helper.AddTrigger(acBtn.get(), engine::EventTriggerType::PointerClick, [ar](engine::PointerEventData&) {
        if (auto* an = ar.get()) an->SetTrigger("Close");
    });
    a->SetTrigger("Open");
}

// Reached through the clip's OnOutEnd event. The delayed removal in RemovePanel holds a weak
// reference, so it finds the node gone and does not destroy it again.
void AutoCompleteAnim::OnOutEnd() { engine::Destroy(node()); }

}  // namespace sol
