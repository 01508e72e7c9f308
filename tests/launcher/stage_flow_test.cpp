// What follows a won challenge game in the whole program: which stage win page opens, the next
// deal or the stage map (with its toast), by the game's stage result and the remote switches; and
// the slider of the first page.
#include <map>
#include <string>

#include "core/player/solitaire_game_table_info.h"
#include "core/services/core_services.h"
#include "core/services/quillon_config_values.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "foundation/singleton_obj.h"
#include "launcher_fixture.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/stage_data_manager.h"
#include "table/modes/stage_flow_controller.h"
#include "table/modes/stage_map_view.h"
#include "ui/localization/localization_manager.h"
#include "ui/toast_mgr.h"

namespace sol::testing {
namespace {

// Follows a won challenge game to the place where the player ends up. ChallengeTable starts the
// program, sets a fixed stage position and enters the table, and StageSwitches replaces chosen
// remote values. The first test sets a stage result by hand, passes the table to the stage flow
// and looks for a page, a new deal or the map. The second opens the first win page directly and
// watches its slider move. The small finders give null or an empty text while their target is
// absent, so they can be asked in every frame; this one looks below the tagged canvas.
engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

// The remote values of the program, with the two stage switches put in.
class StageSwitches : public QuillonConfigValues {
public:
    // Keys in ints win and other keys go to the base class, so the rest of the program keeps its
    // usual values.
    int GetInt(std::string_view key, int d) const override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? QuillonConfigValues::GetInt(key, d) : it->second;
    }
    std::map<std::string, int> ints;
};

// A challenge table at round 3 of section 403 (five rounds, on a board the player owns).
struct ChallengeTable {
    explicit ChallengeTable(const char* tag) : run(tag) {}
    // Returns false at the first step that fails, so the caller's ASSERT can stop there. After
    // true, table is set and has its first card.
    bool Enter() {
        if (!app.ok) return false;
        AppWiring::BuildFirstScreen();
        if (!app.StepUntil(AppWiring::IsMainPageShown, 600) || !app.DismissStartupNotices()) return false;
        // The last number is an index from 0, so 2 is the third round. Both positions are set
        // before the click, since the click starts the game from them.
        StageDataManager::Instance().SetNewestPosition({4, 403, 2});
        StageDataManager::Instance().SetCurrentPosition({4, 403, 2});
        CanvasChild("MainArea")->GetComponent<MainAreaController>()->OnChallengeClick();
        GameModeSwitch* modes = GameModeSwitch::Get();
        if (!modes || !app.StepUntil([&] { return !modes->isSwitching(); }, 600)) return false;
        app.Step(90);  // the deal
        engine::Node* area = CanvasChild("GameArea");
        table = area ? area->GetComponent<GameAreaController>() : nullptr;
        return table && table->Card(0);
    }
    // Members are built in this order and destroyed in reverse, so the app starts after run is set
    // up and is gone before run ends.
    WholeRun run;
    HeadlessApp app;
    GameAreaController* table = nullptr;
};

// A map that is in the scene but inactive counts as not shown.
UIStageView* ShownMap() {
    engine::Node* ui = CanvasChild("UIArea");
    engine::Node* view = ui ? ui->Find("StageView") : nullptr;
    return view && view->activeInHierarchy() ? view->GetComponent<UIStageView>() : nullptr;
}

// A hidden window gives "" whatever text it still holds, so an old toast is not taken for a new
// one.
std::string ToastText() {
    ToastMgr* toasts = ToastMgr::Get();
    engine::Node* window = toasts ? toasts->window() : nullptr;
    if (!window || !window->activeSelf()) return "";
    auto* text = window->GetComponentInChildren<engine::Text>(true);
    return text ? text->text : "";
}

TEST(StageFlowTest, AfterAWinThePageTheNextDealOrTheMapByResultAndSwitches) {
    struct Case {
        const char* name;
        int pageType, jumpSwitch;
        UnlockKind result;
        bool boardUsable;
        const char* page;  // the win page that opens, or none
        bool nextDeal;     // a new round is dealt without a page
        LoadResult map;    // the map is shown with this result (None: not shown)
        int toast;         // text id of the toast on the map, 0 none
    };
    const char* kPage1 = StageFlowController::kWinPage1;
    const char* kPage2 = StageFlowController::kWinPage2;
    const Case cases[] = {
        {"jump switch 0, chapter unlocked", 1, 0, UnlockKind::UnlockChapter, true, kPage1, false,
         LoadResult::None, 0},
        {"page type 2, old replay", 2, 1, UnlockKind::UnlockOldRound, true, nullptr, true, LoadResult::None,
         0},
        {"page type 2, all finished", 2, 1, UnlockKind::AllFinish, true, nullptr, false, LoadResult::Succeed,
         0},
        {"page type 2, a round at the newest", 2, 1, UnlockKind::UnlockRound, true, kPage2, false,
         LoadResult::None, 0},
        {"page type 7 reads as 1", 7, 1, UnlockKind::UnlockRound, true, kPage1, false, LoadResult::None, 0},
        {"next background missing", 1, 1, UnlockKind::UnlockSection, false, nullptr, false,
         LoadResult::UpdateFailed, 102078},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts its own program, so a page, a deal or a position from one row does not
        // reach the next.
        ChallengeTable t("stage_flow");
        ASSERT_TRUE(t.Enter());
        auto switches = std::make_shared<StageSwitches>();
        switches->ints = {{StageFlowController::kWinPageType, c.pageType},
                          {StageFlowController::kJumpSwitch, c.jumpSwitch}};
        // Put in after Enter, so that the start-up and the deal run on the usual values, and
        // before OnStageWin, which is the step that must see them.
        CoreServices::SetConfig(switches);
        // The board's id is ignored and the flag is captured by value, so the row's answer holds
        // for whichever board is asked about.
        StageFlowController::Services().backgroundUsable = [usable = c.boardUsable](int) { return usable; };
        // No round is played out; the result and the finished state are written by hand as the
        // input for OnStageWin.
        SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(static_cast<int>(c.result));
        t.table->Data().SetPlayState(GamePlayState::FINISHED);

        StageFlowController::Instance().OnStageWin(*t.table);
        t.app.Step(30);

        for (const char* page : {kPage1, kPage2}) {
            const bool open = UIViewManager::Instance().GetView(page) != nullptr;
            // A row without a page expects both to be closed. The names are compared as strings,
            // because comparing the pointers would not compare the text.
            EXPECT_EQ(open, c.page && std::string(c.page) == page) << page;
        }
        const GamePlayState state = t.table->Data().PlayState();
        // The state was set to FINISHED above, so leaving it is the sign of a new deal, and
        // staying there shows that none was made.
        EXPECT_EQ(state != GamePlayState::FINISHED, c.nextDeal) << static_cast<int>(state);
        UIStageView* map = ShownMap();
        ASSERT_EQ(map != nullptr, c.map != LoadResult::None);
        if (map) {
            ASSERT_NE(map->unlockEvent(), nullptr);
            EXPECT_EQ(map->unlockEvent()->GetLoadResult(), c.map);
            EXPECT_FALSE(t.table->node()->activeInHierarchy()) << "the map replaces the table";
        }
        if (c.toast) {
            // A timeout needs no check of its own, since the comparison below then fails and
            // prints the text it found.
            t.app.StepUntil([] { return !ToastText().empty(); }, 120);
            // An id without a text becomes "?", which keeps it from matching an empty toast.
            EXPECT_EQ(ToastText(), LocalizationManager::Instance().GetText(c.toast).value_or("?"));
        }
        if (c.page && std::string(c.page) == kPage1) {
            EXPECT_EQ(StageFlowController::Instance().ShouldShowSectionUnlock(),
                      c.result == UnlockKind::UnlockChapter);
            EXPECT_FALSE(StageFlowController::Instance().ShouldReturnToStageView());
        }
        StageFlowController::ResetServicesForTests();
        // Runs while the row's app still exists, as t goes only at the end of the loop body.
        SingletonObj::ReleaseAll();
    }
}

// The third round of five won at the newest: the first page reads round "3/5" and its slider runs
// from two fifths to three.
TEST(StageFlowTest, FirstPageShowsTheRoundOfTheSectionAndMovesTheSlider) {
    ChallengeTable t("stage_slider");
    ASSERT_TRUE(t.Enter());
    const StageProgressId game = SolitaireGameTableInfo::Instance().GetProcessId();
    ASSERT_EQ(game.sectionId, 403);
    ASSERT_EQ(game.roundIndex, 2);
    SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(static_cast<int>(UnlockKind::UnlockRound));
    // Calls the page directly and not through OnStageWin, so the remote switches have no say in
    // which page opens.
    StageFlowController::Instance().OpenWinPage(*t.table);
    UIBaseView* page = nullptr;
    ASSERT_TRUE(t.app.StepUntil(
        [&] { return (page = UIViewManager::Instance().GetView(StageFlowController::kWinPage1)); }, 60));
    engine::Node* title = page->node()->Find("WinPage/Content/SliderTitle");
    engine::Node* bar = page->node()->Find("WinPage/Content/Slider");
    ASSERT_TRUE(title && bar);
    auto* slider = bar->GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    const std::string shown = title->GetComponent<engine::Text>()->text;
    EXPECT_EQ(shown, LocalizationManager::Instance().GetFormattedText(102090, {"3", "5"}));
    // The comparison above would also hold if the text left its numbers out; this one needs them
    // to be there.
    EXPECT_NE(shown.find("3/5"), std::string::npos) << shown;
    // Two of five rounds were done before this win, so the slider starts at 2/5 = 0.4 and has to
    // end at 3/5 = 0.6. The start is read before further frames can move it.
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    engine::Node* sparksNode = page->node()->Find("SliderParticle");
    auto* sparks = sparksNode ? sparksNode->GetComponent<engine::fx::ParticleSystem>() : nullptr;
    ASSERT_NE(sparks, nullptr);
    // Each begins at the opposite end of the range from 0 to 1, so the first sample replaces both.
    float least = 1, most = 0;
    int sparksWhileMoving = 0;
    t.app.StepUntil(
        [&] {
            // The wait's condition is also the sampler: it notes the extremes each time it is
            // asked, so they cover the whole movement and not just its end.
            least = std::min(least, slider->value());
            most = std::max(most, slider->value());
            // Above 0.45 the slider has covered a quarter of its way, so sparks counted here
            // belong to the movement and not to the start.
            if (slider->value() > 0.45f && sparksNode->activeInHierarchy())
                sparksWhileMoving = std::max(sparksWhileMoving, sparks->particleCount());
            return most >= 0.6f - 1e-4f;
        },
        60 * 6);
    EXPECT_GT(sparksWhileMoving, 0) << "sparks run with the slider";
    // The least value still at 0.4 shows that no sample fell below the start, and the greatest
    // near 0.6 that none ran past the goal.
    EXPECT_FLOAT_EQ(least, 0.4f);
    EXPECT_NEAR(most, 0.6f, 1e-4f);
    SingletonObj::ReleaseAll();
}

}  // namespace
}  // namespace sol::testing
