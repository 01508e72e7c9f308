#pragma once
// The shuffle prop: re-deals the hidden cards of the running game (stock, waste and face-down
// tableau cards change places at random), shown by the table's gather, wiggle and deal-out. Its
// count is an inventory item; the dialogs offer a use or, through a rewarded video, one more.
#include <string>

#include "core/game/game_session_data.h"
#include "engine/scene/object.h"
#include "foundation/singleton.h"
#include "rewards/prop_item.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol {

class GameAreaController;

class ShufflePropManager : public Singleton<ShufflePropManager> {
public:
    ShufflePropManager();

    void Init(GameAreaController* table);
    bool IsEnabled() const { return item_.IsEnabled(); }
    // "board" in the challenge mode, else the configured place.
    std::string GetEntryPosition() const;
    bool IsEntryOnTab() const { return GetEntryPosition() == "tab"; }
    bool IsEntryOnBoard() const { return GetEntryPosition() == "board"; }

    int GetCount() const { return item_.GetCount(); }
    void AddOne() { item_.AddOne(); }
    void Consume() { item_.Consume(); }
    void RefreshCount();

    // onFailed runs when the dialog's template cannot be opened.
    void OpenDialog(ShufflePropDialogOrigin origin, UIViewManager::OpenFailedHandler onFailed = {});
    void OpenDialogFromMain() { OpenDialog(ShufflePropDialogOrigin::Main); }
    void OpenGetDialog(ShufflePropDialogOrigin origin, UIViewManager::OpenFailedHandler onFailed = {});
    void OpenUseDialog(ShufflePropDialogOrigin origin, UIViewManager::OpenFailedHandler onFailed = {});

    bool CanShuffle() const;
    // Re-deals and animates; false (nothing changed) while a shuffle runs or when none is possible.
    bool Use();
    void Replay();
    bool IsBusy() const { return busy_; }
    // A new deal or a restore re-placed the cards: a running shuffle ends without its animation.
    void OnTableReset() { OnShuffleEnd(run_); }

    // At least one face-down tableau card, and two face-down cards in the tableau and stock.
    static bool CanShuffle(const GameSessionData& d);
    // The pool (stock, waste, face-down tableau cards) in a uniformly random order; waste cards
    // show their faces, the others their backs. The history goes: its records name cards that
    // have moved since.
    static void Reshuffle(GameSessionData& d);
    // a takes b's place in b's pile and b takes a's.
    static void SwapCards(GameSessionData& d, CardView* a, CardView* b);

private:
    GameAreaController* Table() const { return table_.get(); }
    // Ends shuffle `run` unless it already ended (a stale end of an earlier run does nothing).
    void OnShuffleEnd(int run);

    engine::Ref<GameAreaController> table_;
    PropItem item_;
    bool busy_ = false;
    int run_ = 0;
};

}  // namespace sol
