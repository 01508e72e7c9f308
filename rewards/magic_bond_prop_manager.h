#pragma once
// The magic bond prop: turns one face-down tableau card face up by moving it where it helps (an
// empty column, onto a face-up card it may follow, or under a face-up card that may follow it),
// recorded as one MAGIC_OPERATE_CARD move. Its count is an inventory item.
#include "core/game/game_session_data.h"
#include "engine/scene/object.h"
#include "foundation/singleton.h"
#include "rewards/prop_item.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol {

class GameAreaController;

class MagicBondPropManager : public Singleton<MagicBondPropManager> {
public:
    MagicBondPropManager();

    void Init(GameAreaController* table);
    bool IsEnabled() const { return item_.IsEnabled(); }
    int GetCount() const { return item_.GetCount(); }
    void AddOne() { item_.AddOne(); }
    void Consume() { item_.Consume(); }
    void RefreshCountDisplay();

    // onFailed runs when the dialog's template cannot be opened.
    void OpenDialog(MagicBondViewSource origin, UIViewManager::OpenFailedHandler onFailed = {});
    void OpenGetDialog(MagicBondViewSource origin, UIViewManager::OpenFailedHandler onFailed = {});
    void OpenUseDialog(MagicBondViewSource origin, UIViewManager::OpenFailedHandler onFailed = {});
    void OpenMagicBondView();

    bool CanUse() const;
    // Makes the first possible move on the table and animates it; false when none is possible.
    bool Use();
    void Replay();

    // The three moves on live data, in the order Use tries them. A dry run only answers whether
    // the move is possible; otherwise the move is made and recorded.
    static bool CanUse(GameSessionData& d);
    static bool Use(GameSessionData& d);
    static bool MoveToEmptyColumn(GameSessionData& d, bool dryRun);
    static bool MoveOntoColumnTop(GameSessionData& d, bool dryRun);
    static bool InsertUnderFaceUpCard(GameSessionData& d, bool dryRun);

private:
    GameAreaController* Table() const { return table_.get(); }

    engine::Ref<GameAreaController> table_;
    PropItem item_;
};

}  // namespace sol
