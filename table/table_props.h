#pragma once
// What the table chrome asks of the two props (shuffle, magic bond) until the props module
// answers: both are switched off, with no entry on the tab or the board and no items. Tests set
// the answers they need.
namespace sol {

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

}  // namespace sol
