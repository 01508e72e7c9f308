#pragma once
// The statistics screens: free play (81013) with draw one and draw three side by side, the
// classic and Vegas tabs and a reset, and the challenge mode (81012) with its one list. Both
// fill their six rows from the preferences through StatisticsViewController.
#include "core/game_define.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "ui/ui_base_view.h"

namespace sol {

class StatisticsViewController : public engine::Component {
public:
    // Row "Result" texts under `list`, in the order the screen shows them.
    static constexpr const char* kRows[6] = {"TotalGameItem/Result",         "WonGameItem/Result",
                                             "WiningWithoutUndoItem/Result", "HighScoreItem/Result",
                                             "BestTimeItem/Result",          "FewestMovesItem/Result"};
    static void RefreshList(engine::Node* list, bool drawOne, bool vegas, GameModeType mode);
};

class UIStatisticsFreedomView : public UIBaseView {
public:
    static constexpr const char* kList1 = "ScrollView/Viewport/Content/MainPanel/List1";
    static constexpr const char* kList2 = "ScrollView/Viewport/Content/MainPanel/List2";

    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnBackPressed() override { Close(); }

    void OnPage1Click();
    void OnPage2Click();
    void OnResetClick();
    // The tab chosen last in this run (views die on close, the choice does not).
    static bool ChosenVegas() { return chosenVegas_; }
    static void ResetForTests() { chosenVegas_ = false; }

private:
    void Refresh();
    void ShowTabs();
    static inline bool chosenVegas_ = false;
};

class UIStatisticsChallengeView : public UIBaseView {
public:
    static constexpr const char* kList = "ScrollView/Viewport/Content/MainPanel/List";

    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnBackPressed() override { Close(); }
};

}  // namespace sol
