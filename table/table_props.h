#pragma once
// What the table chrome asks of the two props (shuffle, magic bond). The props module registers
// its answer (Services); until then the answers come from TablePropStatus, where both props are
// off with no entry on the tab or the board and no items. Tests set the answers they need there.
#include "foundation/services.h"

namespace sol {

class GameAreaController;
class GameFrontUI;

struct TablePropStatus {
    bool shuffleEnabled = false;
    bool shuffleEntryOnTab = false;
    bool shuffleEntryOnBoard = false;
    int shuffleCount = 0;
    bool magicBondOpen = false;
    int magicBondCount = 0;

    static TablePropStatus& Get() {
        static TablePropStatus s;
        return s;
    }
    static void ResetForTests() { Get() = TablePropStatus{}; }
};

class TablePropsFromStatus;

class ITableProps {
public:
    using Default = TablePropsFromStatus;
    virtual ~ITableProps() = default;
    virtual bool IsShuffleEnabled() = 0;
    virtual bool IsShuffleEntryOnTab() = 0;
    virtual bool IsShuffleEntryOnBoard() = 0;
    virtual int ShuffleCount() = 0;
    virtual bool IsMagicBondOpen() = 0;
    virtual int MagicBondCount() = 0;
    // The front panel is set up (it may be set up again).
    virtual void OnFrontPanelInit(GameFrontUI*, GameAreaController*) {}
    virtual void OnNewGameStart() {}
    virtual void OnAutoCompleteShow() {}
    // The buttons: the dialog of the prop, opened from the table.
    virtual void OpenShuffleFromMain() {}
    virtual void OpenMagicBondFromMain() {}
    // A shuffle runs: no card, undo or hint acts until its cards are home.
    virtual bool IsBusy() { return false; }

    static ITableProps& Get() { return Services::Get<ITableProps>(); }
};

class TablePropsFromStatus : public ITableProps {
public:
    bool IsShuffleEnabled() override { return TablePropStatus::Get().shuffleEnabled; }
    bool IsShuffleEntryOnTab() override { return TablePropStatus::Get().shuffleEntryOnTab; }
    bool IsShuffleEntryOnBoard() override { return TablePropStatus::Get().shuffleEntryOnBoard; }
    int ShuffleCount() override { return TablePropStatus::Get().shuffleCount; }
    bool IsMagicBondOpen() override { return TablePropStatus::Get().magicBondOpen; }
    int MagicBondCount() override { return TablePropStatus::Get().magicBondCount; }
};

}  // namespace sol
