// The props on the table as the program builds it: the buttons, the shuffle's run, the magic
// bond's view and its undo, the dialogs with a rewarded video that answers late, and the offer
// when no move is left.
#include <algorithm>
#include <map>
#include <set>

#include "../table/table_fixture.h"
#include "engine/assets/builtin_resources.h"
#include "rewards/game_front_prop_ui_controller.h"
#include "rewards/magic_bond_prop_manager.h"
#include "rewards/prop_dialogs.h"
#include "rewards/rewarded_video.h"
#include "rewards/rewards_registration.h"
#include "rewards/shuffle_prop_manager.h"
#include "rewards/ui_magic_bond_view.h"
#include "table/auto_complete_controller.h"
#include "table/bottom_menu_view.h"
#include "table/game_front_ui.h"
#include "table/shuffle_animation.h"
#include "table/table_templates.h"
#include "ui/ui_hooks.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"

namespace sol::testing {
namespace {

// The test holds the same shared object that CoreServices gets, so a value written into these maps
// before Open is what the table reads. A key absent from the map falls back to the default the
// caller passed, and so does a lookup through a getter not overridden here.
class PropsConfig : public DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? d : it->second;
    }
    std::string GetString(std::string_view key, std::string_view d) const override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(d) : it->second;
    }
    // Both props are switched on, with two of each. Lookup is by exact text, and the tests
    // overwrite entries under these same spellings, so a key respelled in one place would quietly
    // add a second entry and leave the first in force.
    std::map<std::string, int> ints{{"shuffe_switch", 1},
                                    {"magic_card_switch", 1},
                                    {"shuffe_default_num", 2},
                                    {"magic_card_default_num", 2}};
    std::map<std::string, std::string> texts{{"shuffe_enter_postion", "tab"}};
};

// A rewarded video the test answers when it likes.
class HeldVideo : public IRewardedVideo {
public:
    void Load(const std::string&) override { ++loads; }
    void Show(const std::string&, std::function<void(bool)> onResult) override {
        // The callback is kept and not run, so Show returns with no result, as a real video does
        // while it is playing. The test decides through Answer whether that result comes before or
        // after the dialog closes.
        pending.push_back(std::move(onResult));
    }
    void SetOnShown(UnitCallback) override {}
    void SetOnClicked(UnitCallback) override {}
    void SetOnClosed(UnitCallback) override {}
    // Answers the oldest request first. The callback is moved out and erased before it runs,
    // because it may call Show again and grow the vector it came from. With nothing pending, the
    // assertion leaves this function but not the calling test, which then carries on with its own
    // checks.
    void Answer(bool earned) {
        ASSERT_FALSE(pending.empty());
        auto cb = std::move(pending.front());
        pending.erase(pending.begin());
        cb(earned);
    }
    int loads = 0;
    std::vector<std::function<void(bool)>> pending;
};

const std::map<int, std::string>& TemplateFiles() {
    static const std::map<int, std::string> files = {{81001, "CardView"},
                                                     {81002, "CardBottom"},
                                                     {81004, "BottomMenuPanel"},
                                                     {81026, "AutoCompleteButton2"},
                                                     {81045, "FrontUIPanel"}};
    return files;
}

// Columns as text, bottom first, "~" face down.
std::string TableauText(const GameSessionData& d) {
    // The whole tableau becomes one string, so a test can compare the table before and after with
    // a single equality. The king and queen columns of MagicTable, for example, read
    // "50|48|51|49|47".
    std::string out;
    for (size_t c = 0; c < d.TableauColumns().size(); ++c) {
        if (c) out += "|";
        for (size_t r = 0; r < d.TableauColumns()[c].size(); ++r) {
            const CardView* v = d.TableauColumns()[c][r];
            // The std::string around the "~" choice is needed: without it the first plus would try
            // to add two character pointers, which does not compile. The separator is skipped for
            // the first card, so a column never starts with a space.
            out += (r ? " " : "") + std::string(v->isShowingBack ? "~" : "") + std::to_string(v->card.id);
        }
    }
    // Stock and waste appear as sizes, not as cards. A change of order inside them does not show
    // here, but a card taken from or returned to them does.
    return out + " / " + std::to_string(d.StockCards().size()) + " / " +
           std::to_string(d.WasteCards().size());
}

// Foundations up to 5 of spades, 6 of hearts, queen of clubs and the ace of diamonds; a black 6
// (face down unless `allUp`) under the 2 of diamonds in column 0, a red 7 alone in column 1,
// kings and a queen in the others, the rest in the stock.
std::string MagicTable(bool allUp) {
    // Adds 6 spades, 5 hearts and 9 diamonds, 20 cards. With 24 on the foundations and 8 in the
    // columns that makes 52, so a card added to one place must be taken out of another.
    std::vector<int> stock;
    for (int r = 7; r <= 12; ++r) stock.push_back(Id(r, 1));
    for (int r = 8; r <= 12; ++r) stock.push_back(Id(r, 2));
    for (int r = 3; r <= 11; ++r) stock.push_back(Id(r, 4));
    return SavedTable({5, 6, 12, 1},
                      {{{Id(6, 1), allUp}, {Id(2, 4), true}},
                       {{Id(7, 2), true}},
                       {{Id(13, 3), true}},
                       {{Id(13, 1), true}},
                       {{Id(13, 4), true}},
                       {{Id(13, 2), true}},
                       {{Id(12, 4), true}}},
                      stock);
}

// Puts the rewards on a real table with views, with the configuration, the video and the event log
// replaced by objects the test can steer or read. SetUp does not open the table: a test first
// edits `config`, then calls Open, so the opening already sees its values.
class PropsTableTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        ReopenWithViews();
        // A failed ASSERT inside ReopenWithViews returns from that function alone, so the failure
        // has to be asked for here before setting up on top of a half-built table.
        if (HasFatalFailure()) return;
        RegisterUIServices();
        // Events are kept by name and in order, and their parameters are dropped. The hook
        // captures this fixture, which is why TearDown must reset UIHooks before the object goes
        // away.
        UIHooks::Get().logEventArgs = [this](const std::string& e, const EventParams&) {
            events.push_back(e);
        };
        TableTemplates::SetLoader([](int id, TableTemplates::AssetCallback cb) {
            auto it = TemplateFiles().find(id);
            // An id outside the table above is answered with null rather than left waiting. Known
            // ids are answered inside the call, so no frames have to pass for a template to
            // arrive.
            if (it == TemplateFiles().end()) return cb(nullptr);
            cb(engine::assets::BuiltinResources::Load("ui/table/" + it->second + ".prefab",
                                                      engine::assets::AssetType::Prefab));
        });
        config = std::make_shared<PropsConfig>();
        CoreServices::SetConfig(config);
        video = std::make_shared<HeldVideo>();
        // The same video object goes to the rewards code and stays in `video`, so the test can
        // count loads and answer requests made deep inside a dialog.
        Services::Register<IRewardedVideo>(video);
        RegisterRewards();
    }
    void TearDown() override {
        engine::Scene::Instance().Clear();
        TableTemplates::ResetForTests();
        UIViewManager::ResetForTests();
        UIHooks::Reset();
        engine::assets::BuiltinResources::ResetForTests();
        TableTest::TearDown();
    }
    // May be called more than once in a test, provided the scene was cleared in between: a fresh
    // root for the views is made on each call and handed to the view manager. The closing frames
    // let the table come up before the first check.
    void Open() {
        FastTimings();
        OpenTable();
        uiRoot = engine::Node::Create("UIArea", nullptr);
        uiRoot->rect().Stretch();
        UIViewManager::Instance().SetUIRoot(uiRoot);
        Frames(5);
    }
    template <class V>
    V* View(const char* name) {
        // Null has three causes here: the view does not exist, it is of another class, or it has
        // not reached Opened. A view still on its way in therefore reads as missing, and callers
        // run some 30 frames before asking.
        auto* v = dynamic_cast<V*>(UIViewManager::Instance().GetView(name));
        return v && UIViewManager::Instance().GetViewState(name) == UIViewState::Opened ? v : nullptr;
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Frames(1);
    }
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    std::shared_ptr<PropsConfig> config;
    std::shared_ptr<HeldVideo> video;
    std::vector<std::string> events;
    engine::Node* uiRoot = nullptr;
};

// ---- buttons -----------------------------------------------------------------------------------

TEST_F(PropsTableTest, PropButtonsFollowTheEntryAndTheOffer) {
    // Each entry setting gets a table of its own, and the two rows expect opposite things: with
    // "board" the shuffle sits on the front panel and a new game leaves the magic button faded
    // out, with "tab" the shuffle is off the panel and the magic button fades in.
    struct Case {
        const char* entry;
        bool shuffleOnBoard;     // the front panel holds the shuffle
        bool newGameShowsMagic;  // a new game fades the magic button in
    } cases[] = {{"board", true, false}, {"tab", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        config->texts["shuffe_enter_postion"] = c.entry;
        Open();
        GameFrontUI* front = table->FrontUiController();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->ShufflePropNode->activeSelf(), c.shuffleOnBoard);
        EXPECT_TRUE(front->MagicBondNode->activeSelf());
        // The two counts are written differently: the magic bond shows a bare "2", the shuffle
        // "x2".
        EXPECT_EQ(front->MagicBondCountText->text, "2") << "no x before the magic bond's count";
        if (c.shuffleOnBoard) EXPECT_EQ(front->ShufflePropCountText->text, "x2");
        auto* magic = front->MagicBondNode->GetComponent<engine::Animator>();
        auto* shuffle = front->ShufflePropNode->GetComponent<engine::Animator>();
        // Both buttons are hidden first and given 30 frames to fade, so a "FadeIn" seen after the
        // new deal can come from the deal alone and not from the opening of the table.
        front->SetMagicBondVisible(false);
        front->SetShufflePropVisible(false);
        RunFrames(30);
        table->StartNewGame(NewGameMode::Random, false);
        Settle();
        EXPECT_EQ(magic->currentStateName(), c.newGameShowsMagic ? "FadeIn" : "FadeOut");
        if (c.shuffleOnBoard) EXPECT_EQ(shuffle->currentStateName(), "FadeIn");
        RunFrames(30);
        GameFrontPropUIController::Instance().OnAutoCompleteShow();
        RunFrames(2);
        EXPECT_EQ(magic->currentStateName(), c.newGameShowsMagic ? "FadeOut" : "FadeOut");
        if (c.shuffleOnBoard) {
            EXPECT_EQ(shuffle->currentStateName(), "FadeOut") << "the offer hides the shuffle";
        }
        // Clears the first table's nodes and the controller that served them, so the second entry
        // starts without references to a front panel that no longer exists.
        engine::Scene::Instance().Clear();
        GameFrontPropUIController::ResetForTests();
    }
}

// Open is not called, so there is no front panel for the controller to act on. The first five
// calls carry no expectation: getting through them without a crash is the check. Both managers
// must refuse Use by returning false.
TEST_F(PropsTableTest, BeforeAnyTableTheButtonsAnswerNothing) {
    GameFrontPropUIController& c = GameFrontPropUIController::Instance();
    c.RefreshMagicBondCount();
    c.RefreshShufflePropCount();
    c.OnNewGameStart();
    c.OnAutoCompleteShow();
    c.SetMagicBondVisible(true);
    EXPECT_FALSE(ShufflePropManager::Instance().Use()) << "no table to shuffle";
    EXPECT_FALSE(MagicBondPropManager::Instance().Use());
}

// ---- shuffle -----------------------------------------------------------------------------------

TEST_F(PropsTableTest, ShuffleRunsWithTheTableHeldAndClearsTheHistory) {
    Open();
    // One draw gives the history an entry, without which the later check that the shuffle empties
    // it would prove nothing.
    ASSERT_TRUE(table->Model().DrawStock());
    Settle();
    ASSERT_FALSE(Data().GetMoveHistory().empty());
    ShufflePropManager::Instance().OpenDialogFromMain();
    RunFrames(30);
    auto* dialog = View<UIShufflePropUseDialog>("UIShufflePropUseDialog");
    ASSERT_NE(dialog, nullptr) << "two props: the use dialog";
    EXPECT_EQ(Count("ShufflePropAlertViewed"), 1);
    EXPECT_EQ(video->loads, 1) << "a video is prepared as the dialog opens";
    // The checks that follow run before another frame does. The click itself must mark the manager
    // busy, empty the history, take one prop from two to one and rewrite the menu's count.
    dialog->OnUseClick();
    EXPECT_TRUE(ShufflePropManager::Instance().IsBusy());
    EXPECT_TRUE(Data().GetMoveHistory().empty());
    EXPECT_EQ(ShufflePropManager::Instance().GetCount(), 1);
    EXPECT_EQ(BottomMenuController::Instance().View()->shuffleCountText->text, "x1");
    const size_t stock = Data().StockCards().size();
    RunFrames(10);
    // Nothing the player does acts until the cards are home.
    EXPECT_FALSE(table->AcceptsCardInput());
    // Press and release fall in separate frames, which makes a proper click on the stock. The
    // stock size was noted beforehand, since a draw would make it one smaller.
    engine::EventSystem::Instance().InjectPointerDown(Canvas(TableLayout::StockPosition()));
    Frames(1);
    engine::EventSystem::Instance().InjectPointerUp(Canvas(TableLayout::StockPosition()));
    Frames(1);
    EXPECT_EQ(Data().StockCards().size(), stock) << "no draw";
    EXPECT_FALSE(table->GetUndoController()->UndoOperation());
    EXPECT_TRUE(table->GetHintController().IsStopHint);
    EXPECT_FALSE(ShufflePropManager::Instance().Use()) << "one shuffle at a time";
    // The limit of 400 frames keeps a shuffle that never finishes from hanging the run; the
    // expectation after the loop reports it instead.
    for (int i = 0; i < 400 && ShufflePropManager::Instance().IsBusy(); ++i) Frames(1);
    EXPECT_FALSE(ShufflePropManager::Instance().IsBusy());
    EXPECT_FALSE(table->GetHintController().IsStopHint);
    EXPECT_TRUE(table->AcceptsCardInput());
    for (TableCardView* v : table->Cards()) {
        EXPECT_FALSE(v->HasTween()) << v->ToString();
        // A card that has no recorded place carries kNoPosition, and comparing against that marker
        // would mean nothing, so such a card is expected on the stock pile. Less than one unit of
        // distance counts as home.
        EXPECT_LT(engine::Distance(v->Position(), v->GetOriginalPosition() == TableCardView::kNoPosition
                                                      ? TableLayout::StockPosition()
                                                      : v->GetOriginalPosition()),
                  1.0f)
            << v->ToString() << " is home";
        EXPECT_FLOAT_EQ(v->node()->rect().scale.x, 1.0f);
        // The face actually drawn has to agree with the card's own flag, which a flip stopped
        // halfway would break.
        EXPECT_EQ(v->IsFaceShown(), !v->isShowingBack);
    }
}

// Two ways to interrupt a shuffle, ten frames into each. In both, the manager must let go of the
// table without the cards having completed their run.
TEST_F(PropsTableTest, AShuffleCutShortNeverHoldsTheTable) {
    Open();
    // A new deal in the middle of it.
    ASSERT_TRUE(ShufflePropManager::Instance().Use());
    RunFrames(10);
    table->StartNewGame(NewGameMode::Random, false);
    Settle();
    EXPECT_FALSE(ShufflePropManager::Instance().IsBusy());
    EXPECT_FALSE(table->GetHintController().IsStopHint);
    EXPECT_TRUE(table->AcceptsCardInput());
    // Its cards stopped where they were, by anything that re-places them.
    Data().SetPlayState(GamePlayState::PLAYING);
    ASSERT_TRUE(ShufflePropManager::Instance().Use());
    RunFrames(10);
    // With the tweens killed the cards never arrive, so the table's release cannot depend on their
    // arrival.
    for (TableCardView* v : table->Cards()) v->KillTween();
    // Waits for the length of a 52-card animation plus 0.6 seconds, counted at 60 frames a second.
    // A duration of 2 seconds would give 60 * 2.6 = 156 frames, on top of the ten already run.
    RunFrames(static_cast<int>(60 * (ShuffleAnimation::Duration(52) + 0.6)));
    EXPECT_FALSE(ShufflePropManager::Instance().IsBusy()) << "the table is held no longer than the animation";
    EXPECT_TRUE(table->AcceptsCardInput());
}

// ---- magic bond --------------------------------------------------------------------------------

TEST_F(PropsTableTest, MagicBondViewMovesOnceAndUndoLaysTheTableBack) {
    // Follows one magic bond from the front button through the use dialog and its view to the
    // changed table, then undoes it. The saved table has the black 6 face down, which is what
    // makes the move possible.
    Open();
    const std::string saved = MagicTable(false);
    ASSERT_TRUE(table->Model().Restore(saved));
    table->StartGameWithMemory();
    Data().SetPlayState(GamePlayState::PLAYING);
    Settle();
    // Taken after Settle and before the dialog opens, this text is what the undo has to bring
    // back, face-down marks included.
    const std::string before = TableauText(Data());
    GameFrontUI* front = table->FrontUiController();
    front->OnMagicBondClick();
    RunFrames(30);
    auto* dialog = View<UIMagicBondUseDialog>("UIMagicBondUseDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->OnUseClick();
    RunFrames(5);
    // Fetched without the View helper, because five frames after the click the view need not have
    // reached Opened.
    auto* view = dynamic_cast<UIMagicBondView*>(UIViewManager::Instance().GetView("UIMagicBondView"));
    ASSERT_NE(view, nullptr);
    // While the view plays, its button still shows the 2 props held before this use; the count of
    // 1 is checked after it has closed.
    EXPECT_EQ(view->btnMagicBond->Find("Text")->GetComponent<engine::Text>()->text, "2");
    // The test never closes the view itself. The loop waits at most 300 frames for it to go, and
    // the next line turns a view that stays into a failure.
    for (int i = 0; i < 300 && !UIViewManager::Instance().IsClosed("UIMagicBondView"); ++i) Frames(1);
    EXPECT_TRUE(UIViewManager::Instance().IsClosed("UIMagicBondView")) << "the clip ends the view";
    Settle();
    EXPECT_EQ(MagicBondPropManager::Instance().GetCount(), 1);
    EXPECT_EQ(front->MagicBondCountText->text, "1");
    // The black 6 has left column 0 and lies face up on the red 7, with the 2 of diamonds alone
    // where it was. The other five columns and the 20 stock cards are untouched, and nothing went
    // to the waste.
    EXPECT_EQ(TableauText(Data()), std::to_string(Id(2, 4)) + "|" + std::to_string(Id(7, 2)) + " " +
                                       std::to_string(Id(6, 1)) + "|50|48|51|49|47 / 20 / 0");
    // The whole effect is stored as one history entry of its own type, so a single undo takes all
    // of it back.
    ASSERT_EQ(Data().GetMoveHistory().size(), 1u);
    EXPECT_EQ(Data().GetMoveHistory().back().type, OperationType::MAGIC_OPERATE_CARD);

    ASSERT_TRUE(table->GetUndoController()->UndoOperation());
    EXPECT_EQ(TableauText(Data()), before);
    // No frame runs between the undo and these checks, so a card that was being animated back
    // would still have its tween and fail here.
    for (TableCardView* v : table->Cards()) {
        EXPECT_FALSE(v->HasTween()) << "laid at once: " << v->ToString();
        if (v->positionStatus == CardAreaType::SOLITAIRE)
            EXPECT_LT(engine::Distance(v->Position(), v->GetOriginalPosition()), 1.0f) << v->ToString();
    }
    // The text compared above shows the card's flag; this asks for the face on display, which must
    // have turned over again too.
    EXPECT_FALSE(table->Card(Id(6, 1))->IsFaceShown());
}

// The same table with the black 6 face up. Agreeing to the dialog must then cost nothing: the view
// is never loaded, the count stays at 2 and no history entry appears.
TEST_F(PropsTableTest, MagicBondWithNoMoveTakesNothing) {
    Open();
    const std::string saved = MagicTable(true);
    ASSERT_TRUE(table->Model().Restore(saved));
    table->StartGameWithMemory();
    Data().SetPlayState(GamePlayState::PLAYING);
    Settle();
    MagicBondPropManager::Instance().OpenUseDialog(MagicBondViewSource::Main);
    RunFrames(30);
    auto* dialog = View<UIMagicBondUseDialog>("UIMagicBondUseDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->OnUseClick();
    RunFrames(30);
    EXPECT_FALSE(UIViewManager::Instance().IsLoaded("UIMagicBondView"));
    EXPECT_EQ(MagicBondPropManager::Instance().GetCount(), 2);
    EXPECT_TRUE(Data().GetMoveHistory().empty());
}

// ---- dialogs and the video ---------------------------------------------------------------------

TEST_F(PropsTableTest, GetButtonWorksAgainAndALateRewardStillCounts) {
    // Set before Open so that the player starts with none, which is what makes OpenDialog choose
    // the get dialog over the use dialog.
    config->ints["magic_card_default_num"] = 0;
    Open();
    ASSERT_EQ(MagicBondPropManager::Instance().GetCount(), 0);
    MagicBondPropManager::Instance().OpenDialog(MagicBondViewSource::Main);
    RunFrames(30);
    auto* get = View<UIMagicBondGetDialog>("UIMagicBondGetDialog");
    ASSERT_NE(get, nullptr) << "none held: the get dialog";
    get->OnGetClick();
    // The button is blocked while a video is pending, so a second click cannot ask for another
    // one.
    EXPECT_FALSE(get->BtnGet->interactable);
    video->Answer(false);
    EXPECT_TRUE(get->BtnGet->interactable) << "a video closed without reward leaves the button working";
    EXPECT_TRUE(get->NoAdTip->activeSelf());
    EXPECT_EQ(MagicBondPropManager::Instance().GetCount(), 0);

    // Asks for a second video and closes the dialog while that request is still held. The answer
    // arrives 30 frames later, when the dialog that asked is already closed.
    get->OnGetClick();
    get->Close();
    RunFrames(30);
    EXPECT_TRUE(UIViewManager::Instance().IsClosed("UIMagicBondGetDialog"));
    video->Answer(true);
    RunFrames(30);
    EXPECT_EQ(MagicBondPropManager::Instance().GetCount(), 1) << "the reward outlives the dialog";
    EXPECT_EQ(table->FrontUiController()->MagicBondCountText->text, "1");
    // Two videos were answered, one without and one with a reward, and just the second may log a
    // success.
    EXPECT_EQ(Count("MagicCardGetSuccess"), 1);
    auto* use = View<UIMagicBondUseDialog>("UIMagicBondUseDialog");
    ASSERT_NE(use, nullptr) << "the use dialog follows the reward";
    auto* msg = dynamic_cast<MagicBondViewMsg*>(use->GetMsg().get());
    ASSERT_NE(msg, nullptr);
    // The source was Main when the first dialog opened. The dialog that follows the reward must
    // carry Rewarded instead.
    EXPECT_EQ(msg->source, MagicBondViewSource::Rewarded);
}

// Here the reward arrives while the asking dialog is still open, so the get dialog has to close
// and the use dialog take its place within the 40 frames.
TEST_F(PropsTableTest, RewardInAnOpenDialogReopensTheUseDialog) {
    config->ints["shuffe_default_num"] = 0;
    Open();
    ShufflePropManager::Instance().OpenDialogFromMain();
    RunFrames(30);
    auto* get = View<UIShufflePropGetDialog>("UIShufflePropGetDialog");
    ASSERT_NE(get, nullptr);
    get->OnGetClick();
    video->Answer(true);
    RunFrames(40);
    EXPECT_TRUE(UIViewManager::Instance().IsClosed("UIShufflePropGetDialog"));
    EXPECT_NE(View<UIShufflePropUseDialog>("UIShufflePropUseDialog"), nullptr);
    EXPECT_EQ(ShufflePropManager::Instance().GetCount(), 1);
    EXPECT_EQ(BottomMenuController::Instance().View()->shuffleCountText->text, "x1");

    // From the use dialog the reward opens the use dialog again, as rewarded.
    auto* use = View<UIShufflePropUseDialog>("UIShufflePropUseDialog");
    use->OnGetClick();
    video->Answer(true);
    RunFrames(40);
    // Looked up again because the earlier dialog is replaced by a new one; the old pointer must
    // not be used to read the new message.
    use = View<UIShufflePropUseDialog>("UIShufflePropUseDialog");
    ASSERT_NE(use, nullptr);
    auto* msg = dynamic_cast<ShufflePropDialogMsg*>(use->GetMsg().get());
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->origin, ShufflePropDialogOrigin::Rewarded);
    // The count started at 0 and two videos were earned. Opening the use dialog spends nothing, so
    // both props are still there.
    EXPECT_EQ(ShufflePropManager::Instance().GetCount(), 2);
}

// ---- no move left ------------------------------------------------------------------------------

TEST_F(PropsTableTest, NoMoveLeftOffersTheMagicBondThenTheShuffleThenTheFailView) {
    // The rows switch off one prop after the other to walk down the order: the magic bond comes
    // first even when the shuffle is on too, and the fail view appears once both are off.
    struct Case {
        int magic, shuffle;
        const char* view;
    } cases[] = {{1, 1, "UIMagicBondUseDialog"}, {0, 1, "UIShufflePropUseDialog"}, {0, 0, "UIFailView"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        config->ints["magic_card_switch"] = c.magic;
        config->ints["shuffe_switch"] = c.shuffle;
        Open();
        // The handler is called directly, so the table need not really be stuck for the offer to
        // be made.
        table->OnGameNoMoreMove();
        RunFrames(30);
        EXPECT_EQ(UIViewManager::Instance().GetViewState(c.view), UIViewState::Opened);
        // The view opened by one row must not be there for the next. The reset manager needs its
        // template loader again before it can build a view, and Open gives it a new root.
        UIViewManager::ResetForTests();
        UIViewManager::Instance().SetTemplateLoader(BuiltinTemplateLoader());
        engine::Scene::Instance().Clear();
        GameFrontPropUIController::ResetForTests();
    }
}

}  // namespace
}  // namespace sol::testing
