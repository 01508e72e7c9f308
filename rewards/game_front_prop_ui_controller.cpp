/*
 * Joins the shuffle and magic-bond prop managers to the table and to the end-of-game screens. Two
 * stateless adapters, installed by RegisterPropServices, pass each question to a manager singleton
 * or to GameFrontPropUIController. Init must come first on the table side: it stores the panel
 * reference that the show, hide and refresh calls go through. A shuffle entry on the board takes
 * precedence over the magic-bond button.
 */
#include "rewards/game_front_prop_ui_controller.h"

#include <memory>

#include "core/services/core_services.h"
#include "rewards/magic_bond_prop_manager.h"
#include "rewards/shuffle_prop_manager.h"
#include "table/game_area_controller.h"
#include "table/game_front_ui.h"
#include "table/table_props.h"
#include "ui/game_end_services.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

ShufflePropManager& Shuffle() { return ShufflePropManager::Instance(); }
MagicBondPropManager& Magic() { return MagicBondPropManager::Instance(); }

class PropsForTable : public ITableProps {
public:
    bool IsShuffleEnabled() override { return Shuffle().IsEnabled(); }
    bool IsShuffleEntryOnTab() override { return Shuffle().IsEntryOnTab(); }
    bool IsShuffleEntryOnBoard() override { return Shuffle().IsEntryOnBoard(); }
    int ShuffleCount() override { return Shuffle().GetCount(); }
    bool IsMagicBondOpen() override { return Magic().IsEnabled(); }
    int MagicBondCount() override { return Magic().GetCount(); }
    void OnFrontPanelInit(GameFrontUI* front, GameAreaController* table) override {
        GameFrontPropUIController::Instance().Init(front, table);
    }
    void OnNewGameStart() override { GameFrontPropUIController::Instance().OnNewGameStart(); }
    void OnAutoCompleteShow() override { GameFrontPropUIController::Instance().OnAutoCompleteShow(); }
    void OpenShuffleFromMain() override { Shuffle().OpenDialogFromMain(); }
    // No fallback is passed here; the fail prompt is for dialogs opened because no move is left.
    void OpenMagicBondFromMain() override { Magic().OpenDialog(MagicBondViewSource::Main); }
    bool IsBusy() override { return Shuffle().IsBusy(); }
};

// A prop dialog whose template cannot load leaves the player the fail prompt.
void OpenFailViewInstead(const std::string&) {
    // The table is looked up when the callback runs, not when the view is requested, and nothing
    // happens if none is registered by then.
    CoreServices::UI().Open("UIFailView", [] {
        if (IGameEndTable* t = GameEndServices::Table()) t->OnGameNoMoreMoveBack();
    });
}

class PropsForGameEnd : public IGameEndProps {
public:
    bool IsMagicBondEnabled() override { return Magic().IsEnabled(); }
    bool IsShuffleEnabled() override { return Shuffle().IsEnabled(); }
    bool OpenMagicBondDialog() override {
        Magic().OpenDialog(MagicBondViewSource::NoMoreMove, OpenFailViewInstead);
        // True means the dialog was requested. A template that cannot load is dealt with by
        // OpenFailViewInstead, not by this result.
        return true;
    }
    bool OpenShuffleDialog() override {
        Shuffle().OpenDialog(ShufflePropDialogOrigin::NoMoreMove, OpenFailViewInstead);
        return true;
    }
};

}  // namespace

void GameFrontPropUIController::Init(GameFrontUI* frontUi, GameAreaController* gameArea) {
    _frontUI = engine::Ref<GameFrontUI>(frontUi);
    _gameArea = engine::Ref<GameAreaController>(gameArea);
    // The switches are read at this moment: a prop that is off now does not receive the table
    // until the next Init.
    if (IsMagicCardOpen()) Magic().Init(gameArea);
    if (IsShufflePropOpen()) Shuffle().Init(gameArea);
}

bool GameFrontPropUIController::IsMagicCardOpen() const { return Magic().IsEnabled(); }
bool GameFrontPropUIController::IsShufflePropOpen() const { return Shuffle().IsEnabled(); }
// The entry's place counts only while the prop is enabled; a disabled shuffle gives false here
// even if its entry is set to the board.
bool GameFrontPropUIController::IsShufflePropBoardOpen() const {
    return IsShufflePropOpen() && Shuffle().IsEntryOnBoard();
}
bool GameFrontPropUIController::IsShufflePropTabOpen() const {
    return IsShufflePropOpen() && Shuffle().IsEntryOnTab();
}

void GameFrontPropUIController::OnNewGameStart() {
    // Runs before the panel check, so the shuffle manager hears of the new table even when there
    // is no front panel.
    Shuffle().OnTableReset();
    if (!_frontUI) return;
    // At most one button is shown. With both props enabled, magic bond gets its turn only if the
    // shuffle entry is not on the board.
    if (IsShufflePropBoardOpen()) {
        SetShufflePropVisible(true);
    } else if (IsMagicCardOpen()) {
        SetMagicBondVisible(true);
    }
}

void GameFrontPropUIController::OnAutoCompleteShow() {
    if (!_frontUI) return;
    // Makes the same choice as OnNewGameStart, so the button hidden is the one shown there,
    // provided the switches have not changed in between.
    if (IsShufflePropBoardOpen()) {
        SetShufflePropVisible(false);
    } else if (IsMagicCardOpen()) {
        SetMagicBondVisible(false);
    }
}

// Like the setter and the refresh calls below, this fetches the panel at each call and does
// nothing when the reference yields null.
void GameFrontPropUIController::SetShufflePropVisible(bool visible) {
    if (GameFrontUI* f = _frontUI.get()) f->SetShufflePropVisible(visible);
}

void GameFrontPropUIController::SetMagicBondVisible(bool visible) {
    if (GameFrontUI* f = _frontUI.get()) f->SetMagicBondVisible(visible);
}

void GameFrontPropUIController::RefreshShufflePropCount() {
    if (GameFrontUI* f = _frontUI.get()) f->RefreshShufflePropCount();
}

void GameFrontPropUIController::RefreshMagicBondCount() {
    if (GameFrontUI* f = _frontUI.get()) f->RefreshMagicBondCount();
}

// The adapters go to two places: the table finds its one through Services, the end-of-game screens
// through GameEndServices.
void RegisterPropServices() {
    Services::Register<ITableProps>(std::make_shared<PropsForTable>());
    GameEndServices::SetProps(std::make_shared<PropsForGameEnd>());
}

}  // namespace sol
