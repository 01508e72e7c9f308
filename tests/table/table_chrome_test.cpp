/*
 * Drives the controls around the card table (bottom menu, gestures, hand mode, auto-complete
 * offer, back key, front panel, idle hint) through a headless app and checks the state they leave.
 * The base fixture swaps remote config, template loading and event logging for versions a test can
 * steer through its members; a test sets those, opens the table, often restores a nearly finished
 * game, then sends taps and counts frames, 60 to a second. Much of the state lives in singletons
 * and statics, so setup and teardown both reset it, and loops that open several tables clear the
 * scene between passes. A derived fixture turns on drawing and saves pictures.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/deal/hand_record.h"
#include "core/player/user_behaviour_counters.h"
#include "engine/assets/builtin_resources.h"
#include "engine/platform/app_identity.h"
#include "table/auto_complete_controller.h"
#include "table/bottom_menu_view.h"
#include "table/game_area_exit_monitor.h"
#include "table/game_front_ui.h"
#include "table/gesture_controller.h"
#include "table/hand_mode_manager.h"
#include "table/hint_area_controller.h"
#include "table/table_props.h"
#include "table/table_templates.h"
#include "table_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/ui_define.h"
#include "ui/ui_hooks.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"

namespace sol::testing {
namespace {

// Remote values the chrome reads.
class ChromeConfig : public DefaultConfigValues {
public:
    // An absent key answers the caller's default, so a test sets just the keys it cares about and
    // everything else behaves as unconfigured.
    int GetInt(std::string_view key, int d) const override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? d : it->second;
    }
    std::string GetString(std::string_view key, std::string_view d) const override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(d) : it->second;
    }
    // Public and looked up on each call, so a test can change a value between two openings of the
    // table, or between two calls of a controller's Init, without installing a new config.
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
};

// The table's templates from content/ui/table by resource id, as the package ships them; ids
// in `missing` answer nothing.
const std::map<int, std::string>& TemplateFiles() {
    // Built once and shared by the whole run. ShippedTemplateRowsLoadFromThePackage checks that
    // its own list of ids is present here, so an id dropped from this map fails there too.
    static const std::map<int, std::string> files = {{81001, "CardView"},
                                                     {81002, "CardBottom"},
                                                     {81004, "BottomMenuPanel"},
                                                     {81025, "AutoCompleteButton1"},
                                                     {81026, "AutoCompleteButton2"},
                                                     {81027, "AutoCompleteArea"},
                                                     {81028, "AutoCompletePopup"},
                                                     {81045, "FrontUIPanel"}};
    return files;
}

// Holds what the installed hooks read: the log hook and the template loader capture this fixture,
// so they must be gone before it is destroyed, which TearDown sees to.
class ChromeTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // Escape is the game's back key here, as in the program.
        ReopenWithViews(renderHeadless);
        // A fatal assertion leaves just the function it is in, so a failed base setup would
        // otherwise carry on here with no app to work on.
        if (HasFatalFailure()) return;
        // Event names are kept in order of arrival for Count(). The hook writes into a member of
        // this fixture, hence UIHooks::Reset() in TearDown.
        UIHooks::Get().logEvent = [this](const std::string& e) { events.push_back(e); };
        TablePropStatus::ResetForTests();
        HandModeManager::ResetForTests();
        TableTemplates::SetLoader([this](int id, TableTemplates::AssetCallback cb) {
            auto it = TemplateFiles().find(id);
            // The set is consulted at each load, not when the loader is installed, so a test fills
            // `missing` before Open(). An unknown or withheld id is answered at once with null,
            // which is different from a loader that never answers.
            if (it == TemplateFiles().end() || missing.count(id)) return cb(nullptr);
            cb(engine::assets::BuiltinResources::Load("ui/table/" + it->second + ".prefab",
                                                      engine::assets::AssetType::Prefab));
        });
        // The test keeps one pointer and the services get another to the same object, so later
        // writes to config->ints and config->texts are what the program reads.
        config = std::make_shared<ChromeConfig>();
        CoreServices::SetConfig(config);
        engine::platform::ClearQuitRequest();
    }
    void TearDown() override {
        // The scene goes first, while the managers, loader and hooks its nodes may still call are
        // in place; the singletons are reset after it, and the base fixture closes down last.
        engine::Scene::Instance().Clear();
        TableTemplates::ResetForTests();
        UIViewManager::ResetForTests();
        UIHooks::Reset();
        TablePropStatus::ResetForTests();
        HandModeManager::ResetForTests();
        // A static that GesturesByModeDistanceAndState sets to 1920; put back so that later tests
        // do not inherit that height.
        GestureController::screenHeightPx = 0;
        engine::platform::ClearQuitRequest();
        engine::assets::BuiltinResources::ResetForTests();
        TableTest::TearDown();
    }

    // The table as the program builds it, with a view layer of its own.
    void Open() {
        OpenTable();
        // The win counter is a running total and not per table, so its value here is the baseline
        // that Wins() subtracts. Opening again inside a loop takes a new baseline.
        winsAtOpen = UserBehaviourCounters::WinRounds();
        // Over the table, as the program stacks them.
        uiRoot = engine::Node::Create("UIArea", nullptr);
        uiRoot->rect().Stretch();
        UIViewManager::Instance().SetUIRoot(uiRoot);
    }
    // Null when the menu's template did not load, as in the test that withholds 81004. MenuState()
    // dereferences it without a check, so it needs a loaded menu.
    BottomMenuView* Menu() { return BottomMenuController::Instance().View(); }
    BottomMenuState MenuState() { return Menu()->menuState; }
    AutoCompleteController* AC() { return table->GetAutoCompleteController(); }
    // Searched by name on every call instead of being cached, so the answer turns null once the
    // panel is destroyed and no test holds a dangling node.
    engine::Node* OfferPanel() { return table->GetUIArea()->Find(AutoCompleteController::PanelName); }
    // Matches the whole event string and counts from SetUp, so in a test that opens several tables
    // the counts add up across them.
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    // Wins settled since the table opened: with no win page here the next hand follows the win at
    // once, so the model no longer shows it.
    int Wins() const { return UserBehaviourCounters::WinRounds() - winsAtOpen; }
    // Plays a restored position as the player left it.
    void PlayFrom(const std::string& saved) {
        // A failed assertion ends this helper but not the calling test, which then goes on with
        // whatever table it had.
        ASSERT_TRUE(table->Model().Restore(saved));
        table->StartGameWithMemory();
        // Set by hand after the start, so the position counts as a game in play whatever state the
        // saved text carried. A test about resuming in another state therefore cannot use this
        // helper.
        Data().SetPlayState(GamePlayState::PLAYING);
        Settle();
    }
    // A real tap on the middle of a button.
    void Press(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        const engine::Vec2 size = n->Size();
        const engine::Vec2 pivot = n->rect().pivot;
        // Local coordinates start at the pivot, so the middle lies at (0.5 - pivot) * size. A 200
        // by 100 button with its pivot at (0, 0) is tapped at (100, 50); with a centred pivot the
        // offset is zero.
        TapAt(n->LocalToWorld({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y}));
    }
    // A tap on the table's empty middle, far from every card.
    void TapEmptyTable() { TapAt({621, 260}); }

    // Read during SetUp, so a derived fixture has to set it before calling ChromeTest::SetUp();
    // later changes have no effect.
    bool renderHeadless = false;
    std::shared_ptr<ChromeConfig> config;
    std::set<int> missing;
    std::vector<std::string> events;
    engine::Node* uiRoot = nullptr;
    int winsAtOpen = 0;
};

// Foundations as given, every other card face up in three columns, an optional waste (bottom
// first), drawing one or three.
std::string FaceUpEndgame(const std::array<int, 4>& foundations, const std::vector<std::vector<int>>& columns,
                          const std::string& waste = "", int draw = 1) {
    std::vector<std::vector<std::pair<int, bool>>> cols;
    for (const auto& c : columns) {
        cols.emplace_back();
        // The flag paired with each id marks the card as face up, so nothing hidden is left in the
        // columns to hold back an auto-complete offer.
        for (int id : c) cols.back().emplace_back(id, true);
    }
    // SavedTable supplies a complete saved position, and just the waste and the draw count are
    // overwritten. Both are stored as text, so the count goes in as "3" and not as a number. The
    // caller must account for all 52 cards between foundations, columns and waste.
    auto j = nlohmann::ordered_json::parse(SavedTable(foundations, cols));
    j["reveal"] = waste;
    j["drawCount"] = std::to_string(draw);
    return j.dump();
}

// Spades to ten on their foundation; the jack, queen and king of spades each alone in a column.
std::string ThreeSpadesLeft() {
    // The count adds up to a full deck: 10 + 13 + 13 + 13 = 49 on the foundations and three in the
    // columns. Tapping the jack is the move that brings the offer, with the queen and the king
    // left for auto-complete to send.
    return FaceUpEndgame({10, 13, 13, 13}, {{Id(13, 1)}, {Id(12, 1)}, {Id(11, 1)}});
}

// ---- bottom menu -------------------------------------------------------------------------------

TEST_F(ChromeTest, MenuOpensAfterTheDealAndOnlyFromRestingStates) {
    FastTimings();
    Open();
    ASSERT_NE(Menu(), nullptr);
    // Half a second, enough for the opening clip to finish; before that the state would still read
    // Moving.
    Frames(30);
    EXPECT_EQ(MenuState(), BottomMenuState::Opened) << "the deal opens the menu";
    Menu()->Open();
    EXPECT_EQ(MenuState(), BottomMenuState::Opened) << "open while open";
    Menu()->Close();
    // Read with no frame in between: the state changes inside Close() itself, and that is what
    // lets the next two calls be ignored while the clip runs.
    EXPECT_EQ(MenuState(), BottomMenuState::Moving);
    Menu()->Close();
    Menu()->Open();
    EXPECT_EQ(MenuState(), BottomMenuState::Moving) << "nothing while moving";
    Frames(30);
    EXPECT_EQ(MenuState(), BottomMenuState::Closed) << "the closing clip reports its end";
    Menu()->Close();
    EXPECT_EQ(MenuState(), BottomMenuState::Closed);
    // Without an animator the menu keeps its state.
    engine::Destroy(Menu()->animator.get());
    // The closing clip's end is what moves the state on from Moving. With no animator there is no
    // such report, so a menu that entered Moving would stay there; the call has to leave it
    // Closed.
    Frames(1);
    Menu()->Open();
    EXPECT_EQ(MenuState(), BottomMenuState::Closed);
}

// The same tap must both close and open, so it is made twice from a known open state. The stock is
// then tapped with the menu open, since a closed menu could not show that the card move closed it.
TEST_F(ChromeTest, TapOnTheEmptyTableTogglesTheMenuAndACardMoveClosesIt) {
    FastTimings();
    Open();
    Deal(HandRecord::BuiltInHand().CardIds());
    Frames(30);
    ASSERT_EQ(MenuState(), BottomMenuState::Opened);
    TapEmptyTable();
    Frames(30);
    EXPECT_EQ(MenuState(), BottomMenuState::Closed);
    TapEmptyTable();
    Frames(30);
    EXPECT_EQ(MenuState(), BottomMenuState::Opened);
    Tap(StockTop());
    Frames(30);
    EXPECT_EQ(MenuState(), BottomMenuState::Closed) << "a card move closes the menu";
}

TEST_F(ChromeTest, SlideModeClosesItselfAfterTenSecondsAndTheArrowOpensOnlyThere) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "click" : "slide");
        // Set before Open(), so the menu is built in the mode under test.
        config->ints["tab_view_switch"] = mode;
        FastTimings();
        Open();
        Frames(30);
        ASSERT_EQ(MenuState(), BottomMenuState::Opened);
        // 630 frames are 10.5 seconds, half a second beyond the limit, which leaves time for the
        // closing clip to end as well.
        Frames(60 * 10 + 30);
        EXPECT_EQ(MenuState(), mode == 2 ? BottomMenuState::Closed : BottomMenuState::Opened);
        // In click mode the menu is still open at this point, so it is closed by hand. Both modes
        // then reach the arrow with a closed menu, and the arrow's effect is the one difference
        // left.
        if (mode == 1) Menu()->Close();
        Frames(30);
        Menu()->OnArrowClick();
        Frames(30);
        EXPECT_EQ(MenuState(), mode == 2 ? BottomMenuState::Opened : BottomMenuState::Closed);
        engine::Scene::Instance().Clear();
        Frames(1);
    }
}

// Values on both sides of the valid pair are tried, 0 below and 3 above; both fall back to click
// mode, and the log is checked for the value 3.
TEST_F(ChromeTest, UnknownMenuModeIsClickAndLogged) {
    for (auto [value, mode] : {std::pair{1, TabViewMode::Click}, std::pair{2, TabViewMode::Slide},
                               std::pair{0, TabViewMode::Click}, std::pair{3, TabViewMode::Click}}) {
        EXPECT_EQ(BottomMenuController::ModeFromConfig(value), mode) << value;
    }
    EXPECT_TRUE(log->Contains("tab_view_switch 3"));
}

TEST_F(ChromeTest, ShuffleCountTextAndButtonsByMode) {
    TablePropStatus::Get().shuffleEnabled = true;
    TablePropStatus::Get().shuffleEntryOnTab = true;
    FastTimings();
    Open();
    // Pins the step in font size: at 99 the label still uses 48, and at 100, with a third digit,
    // it drops to 36.
    for (auto [count, text, size] : {std::tuple{100, "x100", 36}, std::tuple{99, "x99", 48}}) {
        TablePropStatus::Get().shuffleCount = count;
        BottomMenuController::Instance().RefreshShuffleCount();
        EXPECT_EQ(Menu()->shuffleCountText->text, text);
        EXPECT_EQ(Menu()->shuffleCountText->settings.fontSize, size);
    }
    BottomMenuController::Instance().RefreshButtons();
    EXPECT_TRUE(Menu()->shuffleBtn->node()->activeSelf());
    EXPECT_FALSE(Menu()->levelViewBtn->node()->activeSelf()) << "free play has no stage map";
    EXPECT_TRUE(Menu()->newGameBtn->node()->activeSelf());
}

TEST_F(ChromeTest, MenuButtonsAnswerWithoutTheirViews) {
    FastTimings();
    Open();
    // The settings screen and the new-game menu ship; here their templates are lost.
    UIViewManager::Instance().SetTemplateLoader([builtin = BuiltinTemplateLoader()](int resId, auto cb) {
        // Just these two views are answered with null; every other id goes to the built-in loader,
        // which the lambda holds by value. The quick null answer is what lets the controls go on
        // after a frame or two instead of waiting for a timeout.
        const std::string_view name = UIViewIdName(static_cast<UIViewId>(resId));
        if (name == "UISettingView" || name == "UINewGameView") return cb(nullptr);
        builtin(resId, std::move(cb));
    });
    Deal(HandRecord::BuiltInHand().CardIds());
    // Hint and undo act on the table.
    Menu()->OnHintClick();
    EXPECT_TRUE(table->IsShowingHint());
    Tap(StockTop());
    // Taken after the stock tap, so the history holds at least that move and the undo has to
    // remove exactly one entry.
    const size_t history = Data().GetMoveHistory().size();
    Menu()->OnUndoClick();
    Settle();
    EXPECT_EQ(Data().GetMoveHistory().size(), history - 1);
    // Settings without its screen: the clock stopped for it runs on.
    TopInfoController* top = table->GetTopInfoController();
    ASSERT_TRUE(top->IsTimerRunning());
    Menu()->OnSettingClick();
    Frames(2);
    // The clock is stopped while settings are asked for. If the failed load did not start it
    // again, the rest of the game would go untimed.
    EXPECT_TRUE(top->IsTimerRunning());
    EXPECT_EQ(Count("MenuSettingClicked"), 1);
    // New game without its menu still deals.
    const auto before = Data().DealCardIds();
    Menu()->OnNewGameClick();
    Settle();
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    EXPECT_NE(Data().DealCardIds(), before);
}

TEST_F(ChromeTest, TableWithoutItsMenuOrFrontPanelStillPlays) {
    // Withholds the menu and the front panel. It must come before Open(), because the loader is
    // asked while the table is built. From here on Menu() is null, so the test goes through the
    // controller instead of MenuState().
    missing = {81004, 81045};
    FastTimings();
    Open();
    EXPECT_EQ(BottomMenuController::Instance().View(), nullptr);
    EXPECT_EQ(table->FrontUiController(), nullptr);
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    BottomMenuController::Instance().ToggleMenu();
    TapEmptyTable();
    Tap(StockTop());
    EXPECT_EQ(Data().WasteCards().size(), 1u);
}

// ---- gestures ----------------------------------------------------------------------------------

TEST_F(ChromeTest, GesturesByModeDistanceAndState) {
    // With this height the cases pin the limit from both sides: a vertical move of 96 px is
    // ignored and one of 97 px counts. Only the vertical part matters, so a move from (100, 500)
    // to (700, 560) is no swipe in spite of its 600 px sideways.
    GestureController::screenHeightPx = 1920;
    struct Case {
        const char* what;
        int mode;
        engine::Vec2 from, to;
        GamePlayState state;
        BottomMenuState start, expect;
    };
    // No frame runs after the gesture is judged, so one that is accepted shows as Moving and one
    // that is refused leaves the start state. Larger y is further up: 500 to 597 opens the menu,
    // and the reverse closes it.
    const Case cases[] = {
        {"96 px up",
         2,
         {500, 500},
         {500, 596},
         GamePlayState::PLAYING,
         BottomMenuState::Closed,
         BottomMenuState::Closed},
        {"97 px up",
         2,
         {500, 500},
         {500, 597},
         GamePlayState::PLAYING,
         BottomMenuState::Closed,
         BottomMenuState::Moving},
        {"97 px down",
         2,
         {500, 597},
         {500, 500},
         GamePlayState::PLAYING,
         BottomMenuState::Opened,
         BottomMenuState::Moving},
        {"diagonal, vertical part 97",
         2,
         {100, 500},
         {700, 597},
         GamePlayState::PLAYING,
         BottomMenuState::Closed,
         BottomMenuState::Moving},
        {"diagonal, vertical part 60",
         2,
         {100, 500},
         {700, 560},
         GamePlayState::PLAYING,
         BottomMenuState::Closed,
         BottomMenuState::Closed},
        {"swipe in click mode",
         1,
         {500, 500},
         {500, 700},
         GamePlayState::PLAYING,
         BottomMenuState::Closed,
         BottomMenuState::Closed},
        {"tap in slide mode",
         2,
         {500, 500},
         {510, 505},
         GamePlayState::PLAYING,
         BottomMenuState::Closed,
         BottomMenuState::Closed},
        {"tap in click mode",
         1,
         {500, 500},
         {510, 505},
         GamePlayState::STARTED,
         BottomMenuState::Closed,
         BottomMenuState::Moving},
        {"tap while dealing",
         1,
         {500, 500},
         {500, 500},
         GamePlayState::STARTING,
         BottomMenuState::Closed,
         BottomMenuState::Closed},
        {"swipe while auto-completing",
         2,
         {500, 500},
         {500, 800},
         GamePlayState::AUTO_COMPLETE,
         BottomMenuState::Closed,
         BottomMenuState::Closed},
        {"tap after the win",
         1,
         {500, 500},
         {500, 500},
         GamePlayState::VICTORY_ANIMATION,
         BottomMenuState::Opened,
         BottomMenuState::Opened},
    };
    FastTimings();
    Open();
    auto* gestures = table->node()->Find("GesturePanel")->GetComponent<GestureController>();
    ASSERT_NE(gestures, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config->ints["tab_view_switch"] = c.mode;
        // Run again for every case so that the mode just written to the config takes effect on the
        // menu that is already open.
        BottomMenuController::Instance().Init(table);
        // Written straight into the view, past the clips, so each case starts from its own state
        // whatever the case before it left behind.
        Menu()->menuState = c.start;
        Data().SetPlayState(c.state);
        gestures->downPosition = c.from;
        gestures->upPosition = c.to;
        gestures->JudgeGesture();
        EXPECT_EQ(MenuState(), c.expect);
    }
}

// ---- hand modes --------------------------------------------------------------------------------

TEST_F(ChromeTest, HandModeToggledTwiceMirrorsAndReturnsEverything) {
    FastTimings();
    Open();
    Deal(HandRecord::BuiltInHand().CardIds());
    Tap(StockTop());
    // Gathers everything the hand mode may move, in a fixed order: cards, foundation places, then
    // the reset button. Two snapshots can therefore be compared element by element.
    auto positions = [&] {
        std::vector<engine::Vec2> p;
        for (TableCardView* v : table->Cards()) p.push_back(v->Position());
        for (engine::Node* b : table->GetResultAreaList()) p.push_back(b->rect().anchoredPosition);
        p.push_back(table->GetCardRoot()->Find("ResetBtn")->rect().anchoredPosition);
        return p;
    };
    // The buttons' order is that of the child nodes, so mirroring shows up as the same names read
    // backwards.
    auto order = [&] {
        std::vector<std::string> names;
        for (const auto& c : table->node()->Find("BottomMenuPanel/BG")->children())
            names.push_back(c->name());
        return names;
    };
    const auto before = positions();
    const auto buttons = order();
    HandModeManager::ToggleHandMode();
    EXPECT_TRUE(GamePrefsStore::IsLeftHandStatus());
    EXPECT_TRUE(CardsAtRest());
    EXPECT_LT(StockTop()->Position().x, 0) << "the stock sits at the left edge";
    auto mirrored = order();
    EXPECT_EQ(std::vector<std::string>(mirrored.rbegin(), mirrored.rend()), buttons);
    HandModeManager::ToggleHandMode();
    EXPECT_EQ(positions(), before);
    EXPECT_EQ(order(), buttons);
    EXPECT_EQ(Count("LeftHandModeSwitched"), 2);
}

TEST_F(ChromeTest, StoredLeftHandLaysTheTableOutMirroredFromTheStart) {
    // The preference is stored before the table exists, so the layout must pick it up while
    // opening, with no toggle to trigger it.
    GamePrefsStore::SetLeftHandStatus(true);
    FastTimings();
    Open();
    EXPECT_TRUE(HandModeManager::IsLeftHandMode());
    EXPECT_LT(TableLayout::StockPosition().x, 0);
    EXPECT_TRUE(CardsAtRest());
    EXPECT_EQ(table->node()->Find("BottomMenuPanel/BG")->children().front()->name(), "UndoBtn");
}

// ---- auto-complete -----------------------------------------------------------------------------

TEST_F(ChromeTest, AutoCompleteOfferedDrawingThreeOnlyWithOneWasteCardLeft) {
    for (auto [waste, offered] : {std::pair{"36,40", false}, std::pair{"40", true}}) {
        SCOPED_TRACE(waste);
        FastTimings();
        Open();
        // Keeps the deck at 52 cards. With "40" the foundations hold 10 + 12 + 13 + 13 = 48, plus
        // three in the columns and one in the waste. With "36,40" the spades stop at nine, giving
        // 47 + 3 + 2, as the ten is then in the waste below the jack.
        const int spades = std::string(waste) == "40" ? 10 : 9;
        PlayFrom(FaceUpEndgame({spades, 12, 13, 13}, {{Id(13, 1)}, {Id(12, 1)}, {Id(13, 2)}}, waste, 3));
        // The offer is judged after a move, so the king of the second suit is played to bring it
        // about. What is left differs between the passes just by the waste: two cards when drawing
        // three give no offer, one card does.
        Tap(table->Card(Id(13, 2)));
        Frames(2);
        EXPECT_EQ(OfferPanel() != nullptr, offered);
        EXPECT_EQ(AC()->isPanelShown, offered);
        engine::Scene::Instance().Clear();
        Frames(1);
    }
}

TEST_F(ChromeTest, CancelOrUndoRemovesTheOfferUntilTheNextDeal) {
    for (const char* how : {"cancel", "undo"}) {
        SCOPED_TRACE(how);
        config->texts["default_autocomplete"] = "Area";
        FastTimings();
        Open();
        // One card more than ThreeSpadesLeft(), so that a further playable move remains after the
        // offer is declined: the ten brings the offer, and the jack is there to show that it does
        // not come back.
        PlayFrom(FaceUpEndgame({9, 13, 13, 13}, {{Id(13, 1)}, {Id(12, 1)}, {Id(11, 1)}, {Id(10, 1)}}));
        Tap(table->Card(Id(10, 1)));
        ASSERT_NE(OfferPanel(), nullptr);
        if (std::string(how) == "cancel") {
            Press(OfferPanel()->Find("AutoCompleteStyle/CancelBtn"));
        } else {
            ASSERT_TRUE(table->GetUndoController()->UndoOperation());
            Settle();
        }
        Frames(2);
        EXPECT_EQ(OfferPanel(), nullptr);
        Tap(table->Card(Id(11, 1)));
        Frames(2);
        EXPECT_EQ(OfferPanel(), nullptr) << "declined for this game";
        Deal(HandRecord::BuiltInHand().CardIds());
        // The refusal lasts for one game; if a new deal did not clear the flag, the offer would
        // never return.
        EXPECT_FALSE(AC()->isDeclined);
        engine::Scene::Instance().Clear();
        Frames(1);
    }
}

// A finished table is not yet a counted win: the tick has to find it finished five times in a row
// first. The test looks just before and just after that moment.
TEST_F(ChromeTest, AcceptedOfferWinsOnTheFifthFinishedTick) {
    FastTimings();
    Open();
    PlayFrom(ThreeSpadesLeft());
    Tap(table->Card(Id(11, 1)));
    ASSERT_NE(OfferPanel(), nullptr);
    EXPECT_EQ(Count("AutoCompViewed"), 1);
    Press(OfferPanel()->Find("AutoCompleteStyle/ACBtn"));
    EXPECT_EQ(Count("AutoCompClicked"), 1);
    EXPECT_EQ(Data().PlayState(), GamePlayState::AUTO_COMPLETE);
    EXPECT_EQ(OfferPanel(), nullptr);
    EXPECT_FALSE(UIViewManager::Instance().IsClosed("UITransparentMaskView")) << "touches are masked";
    // Two ticks send the queen and the king; the next five find the table finished.
    const double tick = AutoCompleteController::TickSeconds;
    // Ticks one and two move the two cards and ticks three to seven find nothing left to do. At
    // 6.5 ticks four of those five have passed, so the game is still running; one more tick's
    // length reaches 7.5, past the seventh. The half tick of margin absorbs the rounding down to
    // whole frames.
    Frames(static_cast<int>(6.5 * tick * 60));
    EXPECT_EQ(Data().PlayState(), GamePlayState::AUTO_COMPLETE);
    EXPECT_TRUE(table->CheckIsFinished());
    EXPECT_EQ(Wins(), 0);
    Frames(static_cast<int>(1.0 * tick * 60));
    EXPECT_EQ(Wins(), 1);
    EXPECT_NE(Data().PlayState(), GamePlayState::AUTO_COMPLETE);
    EXPECT_FALSE(AC()->IsRunning());
}

TEST_F(ChromeTest, AutoCompleteSavedMidwayGoesOnAfterARestore) {
    FastTimings();
    Open();
    PlayFrom(ThreeSpadesLeft());
    Tap(table->Card(Id(11, 1)));
    AC()->OnAutoCompleteClicked();
    auto row = SavedGameManager::Instance().LoadSavedTable();
    ASSERT_TRUE(row);
    // Restored directly and not through PlayFrom(), which would overwrite the saved state with
    // PLAYING and so hide whether auto-complete survives the save.
    ASSERT_TRUE(table->Model().Restore(row->TableInfo));
    EXPECT_EQ(Data().PlayState(), GamePlayState::AUTO_COMPLETE);
    table->StartGameWithMemory();
    // Two seconds cover both remaining cards and the five finished ticks that lead to the win.
    Frames(120);
    EXPECT_EQ(Wins(), 1);
}

TEST_F(ChromeTest, Button3OfferRemovedByUndoOrLeavingIsDestroyed) {
    for (const char* how : {"undo", "leave", "deal"}) {
        SCOPED_TRACE(how);
        config->texts["default_autocomplete"] = "Button3";
        FastTimings();
        Open();
        PlayFrom(ThreeSpadesLeft());
        Tap(table->Card(Id(11, 1)));
        ASSERT_NE(OfferPanel(), nullptr);
        EXPECT_EQ(AC()->GetAutoCompleteStyle(), ClickAreaKind::Button3);
        Frames(30);
        // The panel has to be past its entrance and settled in this state first, so that its
        // removal is tested from rest and not halfway through appearing.
        EXPECT_EQ(OfferPanel()->GetComponent<engine::Animator>()->currentStateName(), "In");
        const std::string h = how;
        if (h == "undo") {
            table->GetUndoController()->UndoOperation();
        } else if (h == "leave") {
            table->OnGameBack();
        } else {
            table->StartNewGame(NewGameMode::Deal, true);
        }
        Frames(60);
        EXPECT_EQ(OfferPanel(), nullptr);
        engine::Scene::Instance().Clear();
        Frames(1);
    }
}

// Button2 and Button3 share template 81026 and differ in style alone. A name that is not known,
// here "Fancy", falls back to Button2 and so also loads 81026.
TEST_F(ChromeTest, OfferStylesByRemoteName) {
    for (auto [name, style, resId] :
         {std::tuple{"Button1", ClickAreaKind::Button1, 81025},
          std::tuple{"Button2", ClickAreaKind::Button2, 81026},
          std::tuple{"Button3", ClickAreaKind::Button3, 81026},
          std::tuple{"Area", ClickAreaKind::Area, 81027}, std::tuple{"Popup", ClickAreaKind::Popup, 81028},
          std::tuple{"Fancy", ClickAreaKind::Button2, 81026}}) {
        SCOPED_TRACE(name);
        config->texts["default_autocomplete"] = name;
        FastTimings();
        Open();
        EXPECT_EQ(AC()->GetAutoCompleteStyle(), style);
        EXPECT_EQ(AutoCompleteController::PanelResId(style), resId);
        PlayFrom(ThreeSpadesLeft());
        Tap(table->Card(Id(11, 1)));
        ASSERT_NE(OfferPanel(), nullptr);
        AC()->OnAutoCompleteClicked();
        EXPECT_EQ(Data().PlayState(), GamePlayState::AUTO_COMPLETE);
        engine::Scene::Instance().Clear();
        Frames(1);
    }
}

TEST_F(ChromeTest, OfferWhosePanelNeverComesDoesNotStopTheGame) {
    missing = {81026};
    FastTimings();
    Open();
    PlayFrom(ThreeSpadesLeft());
    Tap(table->Card(Id(11, 1)));
    EXPECT_EQ(OfferPanel(), nullptr);
    // The flag stays set after the null answer, and that is what keeps the following moves from
    // asking for the panel again.
    EXPECT_TRUE(AC()->isPanelLoading) << "not asked again in this game";
    Tap(table->Card(Id(12, 1)));
    Tap(table->Card(Id(13, 1)));
    EXPECT_EQ(Wins(), 1) << "the player finishes by hand";
}

// ---- back key ----------------------------------------------------------------------------------

TEST_F(ChromeTest, EscapeAsksBeforeQuittingAndQuittingSavesTheGame) {
    FastTimings();
    Open();
    // Added by the test, since this component is what turns the escape key into the quit question
    // here.
    table->node()->AddComponent<GameAreaExitMonitor>();
    Deal(HandRecord::BuiltInHand().CardIds());
    Tap(StockTop());
    PressKey(engine::Key::Escape);
    Frames(30);
    // Half a second lets the opening clip end; a dialog still on its way in would not read as
    // Opened.
    ASSERT_EQ(UIViewManager::Instance().GetViewState("UIPushWindowView"), UIViewState::Opened);
    // Escape again closes the dialog only.
    PressKey(engine::Key::Escape);
    Frames(30);
    EXPECT_TRUE(UIViewManager::Instance().IsClosed("UIPushWindowView"));
    EXPECT_TRUE(UIViewManager::Instance().IsNoViewOpen());
    EXPECT_FALSE(engine::platform::QuitRequested());
    // The close button leaves everything as it was.
    PressKey(engine::Key::Escape);
    Frames(30);
    auto* dialog = UIViewManager::Instance().GetView("UIPushWindowView");
    ASSERT_NE(dialog, nullptr);
    // The right-hand button closes the dialog and must not request a quit; the left-hand one,
    // pressed further down, confirms.
    Press(dialog->node()->Find("pushOne/BottomList/RightButton"));
    Frames(30);

    EXPECT_TRUE(UIViewManager::Instance().IsNoViewOpen());
    EXPECT_FALSE(engine::platform::QuitRequested());
    // Confirmed: the game in play is saved, then the app quits.
    Tap(StockTop());
    PressKey(engine::Key::Escape);
    Frames(30);
    dialog = UIViewManager::Instance().GetView("UIPushWindowView");
    ASSERT_NE(dialog, nullptr);
    Press(dialog->node()->Find("pushOne/BottomList/LeftButton"));
    EXPECT_TRUE(engine::platform::QuitRequested());
    EXPECT_TRUE(UserBehaviourCounters::IsLateSessionReport());
    auto row = SavedGameManager::Instance().LoadSavedTable();
    ASSERT_TRUE(row);
    // Two stock taps were made, one before the first dialog and one before the last, so the saved
    // count is 2. It is stored as text, hence the quotes around the number in the search.
    EXPECT_NE(row->TableInfo.find("\"moveCount\":\"2\""), std::string::npos) << row->TableInfo;
}

TEST_F(ChromeTest, EscapeWhileAViewIsOpenIsThatViewsOnly) {
    FastTimings();
    Open();
    table->node()->AddComponent<GameAreaExitMonitor>();
    UIViewManager::Instance().Open("UIUpdateVersionTipView");
    Frames(30);
    PressKey(engine::Key::Escape);
    Frames(30);
    EXPECT_TRUE(UIViewManager::Instance().IsClosed("UIUpdateVersionTipView"));
    // Stronger than asking whether it is closed: the quit dialog must not have been created at
    // all, so the key press was used up by the open view.
    EXPECT_FALSE(UIViewManager::Instance().IsLoaded("UIPushWindowView"));
}

// ---- front panel -------------------------------------------------------------------------------

TEST_F(ChromeTest, FrontPanelShowsOnlyThePropsThatAreOnAndFadesByState) {
    FastTimings();
    Open();
    GameFrontUI* front = table->FrontUiController();
    ASSERT_NE(front, nullptr);
    EXPECT_FALSE(front->MagicBondNode->activeSelf()) << "the props are off";
    EXPECT_FALSE(front->ShufflePropNode->activeSelf());
    TablePropStatus::Get().magicBondOpen = true;
    TablePropStatus::Get().magicBondCount = 3;
    // The panel reads the prop settings when it is initialised, so changing them on an open table
    // needs this call before it shows.
    front->Init(table);
    Frames(30);
    EXPECT_TRUE(front->MagicBondNode->activeSelf());
    EXPECT_EQ(front->MagicBondCountText->text, "3");
    auto* anim = front->MagicBondNode->GetComponent<engine::Animator>();
    // Asking for the state it already has must not restart or change the clip; the same is checked
    // below for hiding twice.
    front->SetMagicBondVisible(true);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "FadeIn") << "already shown";
    front->SetMagicBondVisible(false);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "FadeOut");
    front->SetMagicBondVisible(false);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "FadeOut");
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

// ---- views whose templates never come -----------------------------------------------------------

TEST_F(ChromeTest, ViewsThatNeverLoadTimeOutAndTheTableGoesOn) {
    RegisterUIServices();
    // The callback is dropped without being called, unlike a null answer, so nothing but the
    // manager's own timeout can release whoever is waiting for the view.
    UIViewManager::Instance().SetTemplateLoader([](int, UIViewManager::TemplateCallback) {});
    FastTimings();
    Open();
    // Five seconds beyond the timeout leave room for what follows it, such as the next deal.
    const double wait = UIViewManager::kTemplateLoadTimeoutSeconds + 5;
    auto runFor = [&](double seconds) { Frames(static_cast<int>(seconds * 60)); };
    for (int win = 1; win <= 2; ++win) {
        SCOPED_TRACE("win " + std::to_string(win));
        PlayFrom(OneCardFromTheWin());
        // Put to START by hand, so that NOT_START at the end can come just from the deal that
        // follows the win and not from an older value.
        GamePrefsStore::SetLastGameState(GameEndState::START);
        Tap(table->Card(48));
        ASSERT_TRUE(table->Model().IsWon());
        // The rate prompt and the win screen may each be asked for; each gives up in time.
        runFor(2 * wait);
        EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NOT_START) << "the next deal came";
        EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    }
    // New game without its menu still deals.
    const auto before = Data().DealCardIds();
    Menu()->OnNewGameClick();
    runFor(wait);
    EXPECT_NE(Data().DealCardIds(), before);
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    // The clock stopped for a settings screen that never comes runs again.
    Tap(StockTop());
    TopInfoController* top = table->GetTopInfoController();
    ASSERT_TRUE(top->IsTimerRunning());
    Menu()->OnSettingClick();
    // Checked with no frame in between, to prove that the clock really stopped; otherwise finding
    // it running after the wait would say nothing.
    EXPECT_FALSE(top->IsTimerRunning());
    runFor(wait);
    EXPECT_TRUE(top->IsTimerRunning());
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

// ---- pictures ----------------------------------------------------------------------------------

// The chrome drawn at the design size with the packaged art, for a person to look at.
class ChromeScreenshotTest : public ChromeTest {
protected:
    void SetUp() override {
        // Comes before the base setup, which passes the flag on when it reopens the app.
        renderHeadless = true;
        ChromeTest::SetUp();
        TableTheme::ResetForTests();
        // With the error code a missing folder gives an empty loop instead of an exception, and
        // the test then stops at the atlas assertion with a readable message.
        std::error_code ec;
        for (const auto& e :
             std::filesystem::directory_iterator(engine::platform::PackageDir() / "bundles/ui", ec)) {
            // rfind with position 0 matches at the start alone, so this skips every file whose
            // name does not begin with the prefix. The rest of the name is left free.
            if (e.path().filename().string().rfind("ui_common_", 0) != 0) continue;
            std::string why;
            auto bundle = engine::assets::AssetBundle::Open(e.path(), "", &why);
            atlas = bundle ? engine::assets::As<engine::assets::SpriteAtlasAsset>(
                                 bundle->LoadAsset("ui_common.spriteatlas", engine::assets::AssetType::Atlas))
                           : nullptr;
        }
        ASSERT_TRUE(atlas) << "the UI atlas is not in the package";
        engine::prefab::PrefabContext ctx;
        // The lambda holds its own shared pointer to the atlas, so sprites can be looked up for as
        // long as the context is in use. Other atlas names answer null.
        ctx.sprite = [a = atlas](std::string_view name, std::string_view sprite) -> engine::SpritePtr {
            return name == "ui_common" ? a->GetSprite(sprite) : nullptr;
        };
        UIViewManager::Instance().SetPrefabContext(ctx);
        LocalizationManager::ResetForTests();
        rows = uitest::ShippedLanguageRows();
        // Looks up the `rows` member through `this`, so the rows are loaded first and TearDown
        // resets the manager before the fixture goes away. An id with no row yields an empty
        // optional.
        LocalizationManager::Instance().SetTextSource([this](int id) -> std::optional<LanguageModel> {
            auto it = rows.find(id);
            if (it == rows.end()) return std::nullopt;
            return it->second;
        });
        LocalizationManager::Instance().SetLanguage(40);
        dir = std::filesystem::path(SOL_BINARY_DIR) / "table_screenshots";
        std::filesystem::create_directories(dir);
    }
    void Shoot(const std::string& name) {
        ASSERT_TRUE(app->SaveScreenshot((dir / (name + ".png")).string()));
    }

    void TearDown() override {
        LocalizationManager::ResetForTests();
        ChromeTest::TearDown();
    }

    std::shared_ptr<engine::assets::SpriteAtlasAsset> atlas;
    std::map<int, LanguageModel> rows;
    std::filesystem::path dir;
};

TEST_F(ChromeScreenshotTest, MenuQuitDialogAndLeftHand) {
    FastTimings();
    Open();
    Deal(HandRecord::BuiltInHand().CardIds());
    Frames(30);
    ASSERT_EQ(MenuState(), BottomMenuState::Opened);
    Shoot("chrome_menu_open");
    TapEmptyTable();
    Frames(30);
    Shoot("chrome_menu_closed");
    table->node()->AddComponent<GameAreaExitMonitor>();
    PressKey(engine::Key::Escape);
    Frames(30);
    Shoot("chrome_quit_dialog");
    PressKey(engine::Key::Escape);
    Frames(30);
    HandModeManager::ToggleHandMode();
    TapEmptyTable();
    Frames(30);
    Shoot("chrome_left_hand");
    // The hand mode is also written to the stored preferences, so it is switched back once the
    // picture is taken.
    HandModeManager::ToggleHandMode();
}

TEST_F(ChromeScreenshotTest, EveryOfferStyle) {
    for (const char* style : {"Button1", "Button2", "Button3", "Area", "Popup"}) {
        SCOPED_TRACE(style);
        config->texts["default_autocomplete"] = style;
        FastTimings();
        Open();
        PlayFrom(ThreeSpadesLeft());
        Tap(table->Card(Id(11, 1)));
        Frames(30);
        ASSERT_NE(OfferPanel(), nullptr);
        Shoot(std::string("chrome_offer_") + style);
        engine::Scene::Instance().Clear();
        Frames(1);
    }
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

// ---- shipped templates -------------------------------------------------------------------------

// Every table template and dialog row of the resource table names a shipped file that builds.
TEST_F(ChromeTest, ShippedTemplateRowsLoadFromThePackage) {
    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/content/tables/res.csv");
    std::string line;
    int checked = 0;
    for (int i = 0; std::getline(in, line); ++i) {
        // The first three lines of the table are not resource rows, and blank lines are skipped
        // too.
        if (i < 3 || line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        // A plain split at commas with no handling of quotes, so a quoted cell with a comma in it
        // would shift the columns after it. The check uses cell 0 as the id, cell 1 as the file
        // name and cell 3 as the folder.
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        ASSERT_GE(cells.size(), 4u) << line;
        if (cells[3] != "ui/table" && cells[3] != "ui/views") continue;
        SCOPED_TRACE(line);
        auto asset = engine::assets::BuiltinResources::Load(cells[3] + "/" + cells[1],
                                                            engine::assets::AssetType::Prefab);
        engine::Node* n = TableTemplates::InstantiateAsset(asset, nullptr, std::stoi(cells[0]));
        EXPECT_NE(n, nullptr);
        if (n) engine::Destroy(n);
        ++checked;
    }
    // Guards against an empty pass: if the table could not be opened or its folders were renamed,
    // the loop would check nothing and every expectation inside it would be skipped.
    EXPECT_GE(checked, 13);
    for (int id : {81001, 81002, 81004, 81025, 81026, 81027, 81028, 81045})
        EXPECT_TRUE(TemplateFiles().count(id)) << id;
}

// The clips of what the table opens call only events their owners answer.
TEST_F(ChromeTest, ClipEventsOfTheOpenedChromeAreAnswered) {
    // Walks a whole subtree and returns "node:event" for each clip event that nobody handles, so a
    // failure names the place. The local name hides the fixture's set of withheld ids.
    auto missing = [](engine::Node* root) {
        std::vector<std::string> names;
        // A std::function because the lambda calls itself, which it can do only through a named
        // variable captured by reference.
        std::function<void(engine::Node*)> visit = [&](engine::Node* n) {
            if (auto* a = n->GetComponent<engine::Animator>())
                for (const auto& m : a->MissingEventHandlers()) names.push_back(n->name() + ":" + m);
            for (const auto& c : n->children()) visit(c.get());
        };
        visit(root);
        return names;
    };
    config->texts["default_autocomplete"] = "Button3";
    FastTimings();
    Open();
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(missing(Menu()->node()).empty()) << ::testing::PrintToString(missing(Menu()->node()));
    ASSERT_NE(table->FrontUiController(), nullptr);
    EXPECT_TRUE(missing(table->FrontUiController()->node()).empty());
    PlayFrom(ThreeSpadesLeft());
    Tap(table->Card(Id(11, 1)));
    ASSERT_NE(OfferPanel(), nullptr);
    EXPECT_TRUE(missing(OfferPanel()).empty()) << ::testing::PrintToString(missing(OfferPanel()));
    BackKeyHandler::ShowQuitConfirm(nullptr, nullptr, nullptr, QuitRequestSource::GamePage);
    Frames(30);
    UIBaseView* dialog = UIViewManager::Instance().GetView("UIPushWindowView");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(missing(dialog->node()).empty());
    // The Button3 panel's closing clip (0.25 s) is what removes it, before the 0.3 s fallback.
    AC()->OnUndo();
    // 17 frames are about 0.283 s, after the clip's end at 0.25 s and before the fallback at 0.3
    // s, which is 18 frames. A panel that is gone now was removed by the clip's event; a longer
    // wait would pass even with that event broken.
    Frames(17);
    EXPECT_EQ(OfferPanel(), nullptr);
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

TEST_F(ChromeTest, IdleTableShowsAHintFromTheHintLayersClock) {
    FastTimings();
    Open();
    Deal(HandRecord::BuiltInHand().CardIds());
    ASSERT_NE(table->node()->Find("MoveHintArea")->GetComponent<HintAreaController>(), nullptr);
    int frames = 0;
    // The bound of five extra seconds ends the loop if no hint ever comes; the count is then too
    // far from the idle time and the check below fails instead of the test hanging.
    while (!table->IsShowingHint() && frames < 60 * (GameDefine::AutoHintIdleSeconds + 5)) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, GameDefine::AutoHintIdleSeconds, 1.5)
        << "an idle table hints after its idle time";
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

TEST_F(ChromeTest, HandModeChangedDuringTheDealStillEndsTheDealMirrored) {
    Open();
    Deal(HandRecord::BuiltInHand().CardIds());
    ASSERT_TRUE(table->StartGameWithDeal(HandRecord::BuiltInHand().CardIds()));
    // Fast timings are not switched on here, and the next assertion makes sure the deal is still
    // running after five frames. Without that, the toggle would merely mirror a table at rest.
    Frames(5);
    ASSERT_EQ(Data().PlayState(), GamePlayState::STARTING);
    HandModeManager::ToggleHandMode();
    Settle();
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    // Cards that were in flight must land at the mirrored places, not at the targets they were
    // given before the switch.
    EXPECT_TRUE(CardsAtRest());
    EXPECT_LT(StockTop()->Position().x, 0);
}

}  // namespace
}  // namespace sol::testing
