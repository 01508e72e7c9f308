/*
 * Fills the statistics lists with numbers read from the preferences for one combination of draw,
 * scoring and mode. The free-play screen keeps its tab choice in a static; a tab tap sets it,
 * restyles the tabs and refills both lists, while the challenge screen fills its single list at
 * each opening. Missing nodes or components are skipped, so the rest of a list is still filled.
 */
#include "ui/views/ui_statistics_views.h"

#include <string>

#include "core/game/game_variant.h"
#include "core/player/game_stats_recorder.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_hooks.h"

namespace sol {
namespace {

void SetResult(engine::Node* list, const char* row, const std::string& value) {
    engine::Node* n = list->Find(row);
    if (auto* t = n ? n->GetComponent<engine::Text>() : nullptr) t->SetText(value);
}

// V is deduced from the view and from the handler, so both must name the same class. Both screens
// override OnBackPressed themselves; a pointer to a merely inherited method would have the base
// class's type and would not compile here.
template <class V>
void Bind(V* view, const char* path, void (V::*f)()) {
    engine::Node* n = view->node()->Find(path);
    auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    engine::Ref<V> self(view);
    b->AddListener([self, f] {
        if (auto* v = self.get()) (v->*f)();
    });
}

void PageShown() {
    UserBehaviourCounters::SetInMainPage(0);
    UIHooks::Get().Log("PageShow", {{"page", "statistics"}});
}

}  // namespace

// Values are matched to kRows by index, so a change in the order of that table has to be repeated
// here.
void StatisticsViewController::RefreshList(engine::Node* list, bool drawOne, bool vegas, GameModeType mode) {
    if (!list) return;
    // The stage keys ignore the draw and the scoring.
    const GameVariant v{drawOne, vegas, mode};
    // Read once and used for the first row and for the win percentage, so both rest on the same
    // total.
    const int games = GamePrefsStore::GetGameAmount(v);
    const int fewest = GamePrefsStore::GetShortestStep(v);
    SetResult(list, kRows[0], std::to_string(games));
    SetResult(list, kRows[1], GameStatsRecorder::FormatWinsWithPercent(v, games));
    SetResult(list, kRows[2], std::to_string(GamePrefsStore::GetWinTimesWithoutUndo(v)));
    SetResult(list, kRows[3], std::to_string(GamePrefsStore::GetHighestScore(v)));
    SetResult(list, kRows[4], GameStatsRecorder::FormatFastestTime(v));
    // NoneYet is a marker and not a number of moves, so it is shown as 0.
    SetResult(list, kRows[5], std::to_string(fewest == GameStatsRecorder::NoneYet ? 0 : fewest));
}

// ---- free play ---------------------------------------------------------------------------------

bool UIStatisticsFreedomView::Init() {
    if (!UIBaseView::Init()) return false;
    Bind(this, "TopBar/backButton", &UIStatisticsFreedomView::OnBackPressed);
    Bind(this, "Tabs/Page1Button", &UIStatisticsFreedomView::OnPage1Click);
    Bind(this, "Tabs/Page2Button", &UIStatisticsFreedomView::OnPage2Click);
    Bind(this, "resetButton", &UIStatisticsFreedomView::OnResetClick);
    // The static choice may still be Vegas from an earlier view, so the tabs are styled from it
    // now. The lists wait for OnOpening.
    ShowTabs();
    return true;
}

void UIStatisticsFreedomView::OnOpening() {
    UIBaseView::OnOpening();
    Refresh();
}

void UIStatisticsFreedomView::OnOpened() {
    UIBaseView::OnOpened();
    PageShown();
}

void UIStatisticsFreedomView::OnPage1Click() {
    // The choice is set before the two calls, since both read it.
    chosenVegas_ = false;
    ShowTabs();
    Refresh();
}

void UIStatisticsFreedomView::OnPage2Click() {
    chosenVegas_ = true;
    ShowTabs();
    Refresh();
}

void UIStatisticsFreedomView::OnResetClick() {
    // The rows this screen shows, whatever mode the last game was played in.
    GameStatsRecorder::ResetStatistics(GameModeType::traditional);
    // Without this the rows would go on showing the numbers read before the reset.
    Refresh();
}

void UIStatisticsFreedomView::Refresh() {
    // List1 is draw one and List2 draw three, both under the chosen scoring.
    StatisticsViewController::RefreshList(node()->Find(kList1), true, chosenVegas_,
                                          GameModeType::traditional);
    StatisticsViewController::RefreshList(node()->Find(kList2), false, chosenVegas_,
                                          GameModeType::traditional);
}

void UIStatisticsFreedomView::ShowTabs() {
    // The chosen tab takes the strong colour and a full label, the other a faint one.
    const struct {
        const char* path;
        bool chosen;
    } tabs[] = {{"Tabs/Page1Button", !chosenVegas_}, {"Tabs/Page2Button", chosenVegas_}};
    for (const auto& tab : tabs) {
        engine::Node* n = node()->Find(tab.path);
        if (!n) continue;
        // The alpha of 40 out of 255 leaves the other tab at about 0.16, close to the 0.2 of its
        // label.
        if (auto* img = n->GetComponent<engine::Image>())
            img->color = tab.chosen ? engine::Color::FromRGBA8(28, 122, 214)
                                    : engine::Color::FromRGBA8(255, 255, 255, 40);
        engine::Node* label = n->Find("Text");
        if (auto* t = label ? label->GetComponent<engine::Text>() : nullptr)
            t->color = engine::Color{1, 1, 1, tab.chosen ? 1.f : 0.2f};
    }
}

// ---- challenge ---------------------------------------------------------------------------------

bool UIStatisticsChallengeView::Init() {
    if (!UIBaseView::Init()) return false;
    Bind(this, "TopBar/backButton", &UIStatisticsChallengeView::OnBackPressed);
    return true;
}

void UIStatisticsChallengeView::OnOpening() {
    UIBaseView::OnOpening();
    // The two false values carry no meaning here, because the stage keys ignore draw and scoring.
    StatisticsViewController::RefreshList(node()->Find(kList), false, false, GameModeType::stage);
}

void UIStatisticsChallengeView::OnOpened() {
    UIBaseView::OnOpened();
    PageShown();
}

}  // namespace sol
