#pragma once
// Offers auto-complete once no card lies face down (and, drawing three, the stock is spent), in
// the panel style the remote configuration names; accepted, the core's mover sends one card a
// 0.12 s tick under a mask that keeps touches off the table, and the fifth tick that finds the
// foundations full wins the game.
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "ui/ui_define.h"

namespace sol {

class AutoCompleteMover;
class GameAreaController;

class AutoCompleteController : public engine::Component {
public:
    static constexpr double TickSeconds = 0.12;
    // The win comes on the tick after this many finished ones.
    static constexpr int FinishedTicksBeforeWin = 4;
    // A Button3 panel plays its closing clip before it goes.
    static constexpr double Button3ReleaseSeconds = 0.3;
    static constexpr const char* PanelName = "autoCompletePanel";
    static constexpr const char* MaskView = "UITransparentMaskView";

    AutoCompleteController();
    ~AutoCompleteController() override;

    void Init();
    void FindGameArea();
    void ChooseStyle();
    bool CanAutoComplete() const;
    void CheckAutoComplete();
    void OfferAutoComplete();
    void ShowPanel();
    void RemovePanel();
    void RecoveryGameCheckAutoComplete();
    void InitBeforeStartNewGame();
    void OnUndo();
    void OnCancelClicked();
    void OnAutoCompleteClicked();
    void OnBackButtonClicked() { RemovePanel(); }
    void OnAllCardCollected();
    void BeginAutoComplete();
    void StartTimer();
    void StopTimer();
    void TimerCheck();
    void CheckFinish();
    void StopAutoComplete();
    ClickAreaKind GetAutoCompleteStyle() const { return style; }
    GameAreaController* GetGameArea() const { return gameArea; }
    engine::Node* Panel() const { return panel_.get(); }
    bool IsRunning() const { return timer_ != 0; }

    static int PanelResId(ClickAreaKind style);
    static ClickAreaKind StyleFromName(const std::string& name, ClickAreaKind fallback,
                                       bool* known = nullptr);

    void OnDestroy() override;

    GameAreaController* gameArea = nullptr;
    int finishedTicks = 0;
    bool isPanelShown = false;
    bool isPanelLoading = false;
    bool isDeclined = false;
    bool useRemoteStyle = true;
    ClickAreaKind defaultStyle = ClickAreaKind::Button2;
    ClickAreaKind style = ClickAreaKind::Button2;

private:
    void BindPanel(engine::Node* panel);
    std::unique_ptr<AutoCompleteMover> solver_;
    engine::Ref<engine::Node> panel_;
    engine::TimerId timer_ = 0;
    // Each deal's offer: a panel that arrives for an earlier deal is dropped.
    int offerGeneration_ = 0;
};

// The Button3 panel's own animation: opens with "Open", presses with "Down" / "Back" while the
// pointer is over its button, "Close" on the tap; its closing clip calls OnOutEnd.
class AutoCompleteAnim : public engine::Component {
public:
    void Init();
    void OnOutEnd();
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Node> acBtn;
};

}  // namespace sol
