/*
 * Plays a prepared table to its end and follows what comes after: the stored result, the views
 * asked for, the win animation and the next deal. The fixtures come step by step closer to the
 * program: EndOfGameTest only records view names, ViewlessEndOfGameTest runs the real view layer
 * with each template failing, and ScreensEndOfGameTest builds on that one with templates from the
 * content folder. A game is restored from saved text, started with StartGameWithMemory and marked
 * START; then taps and hand-run frames drive it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/player/player_level_manager.h"
#include "effects/win_anim_mgr.h"
#include "table_fixture.h"
#include "ui/app_actions_helper.h"
#include "ui/ui_hooks.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_fly_anim_skip_view.h"
#include "core/player/user_behaviour_counters.h"
#include "engine/assets/builtin_resources.h"

namespace sol::testing {
namespace {

// Opened view names, and the win screen left open.
class RecordingUI : public IUIService {
public:
    // Names are added and never removed, so after the first open this stays false: the recorder
    // knows no closing.
    bool IsNoViewOpen() const override { return opened.empty(); }
    std::vector<std::string> opened;

protected:
    // The failure callback is dropped without a call, so the caller goes on as if the view had
    // opened.
    void DoOpen(std::string_view name, OpenFailed) override { opened.emplace_back(name); }
};

class Switches : public DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override { return key == "new_record_anim_switch" ? 1 : d; }
};

class EndOfGameTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        FastTimings();
        ui = std::make_shared<RecordingUI>();
        // Set before the table opens, so whatever is opened from here on is recorded. The tests
        // therefore look at the last name, not at the whole list.
        CoreServices::SetUI(ui);
        OpenTable();
        ASSERT_TRUE(table->Model().Restore(OneCardFromTheWin()));
        table->StartGameWithMemory();
        // Marked as running, so an END or NOT_START seen by a test must come from what the test
        // did.
        GamePrefsStore::SetLastGameState(GameEndState::START);
    }
    std::shared_ptr<RecordingUI> ui;
};

TEST_F(EndOfGameTest, WinIsSavedSettledAndOpensTheWinScreen) {
    Tap(table->Card(48));
    EXPECT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::END);
    EXPECT_FALSE(table->IsSaveTimerRunning());
    ASSERT_FALSE(ui->opened.empty());
    EXPECT_EQ(ui->opened.back(), PlayerLevelManager::WinningPage);
    auto round = UserDataDB::Instance().GetLastRound();
    // Stops the test here if no round was stored, since the next line reads through the result.
    ASSERT_TRUE(round);
    EXPECT_EQ(round->result, static_cast<int>(GameResult::Success));
}

TEST_F(EndOfGameTest, NewBestScoreShowsTheRecordBreakFirst) {
    // The switch goes on after SetUp has opened the table, so the game has to read it at the win
    // and not keep an earlier value.
    CoreServices::SetConfig(std::make_shared<Switches>());
    Tap(table->Card(48));
    ASSERT_TRUE(Data().IsScoreRecordBreak());
    EXPECT_EQ(Data().PlayState(), GamePlayState::FINISHED) << "the win animation waits for the record break";
    ASSERT_FALSE(ui->opened.empty());
    EXPECT_EQ(ui->opened.back(), "UIRecordBreakView");
    EXPECT_EQ(GamePrefsStore::GetScoreRecordBreakTimes(), 1);
    // The recorder shows no real view that could finish, so the test reports the end of the record
    // break itself.
    table->OnRecordBreakEnd();
    // The win animation follows after a short pause: the state is unchanged after 6 frames and has
    // moved on by frame 16.
    Frames(6);
    EXPECT_EQ(Data().PlayState(), GamePlayState::FINISHED);
    Frames(10);
    EXPECT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
}

TEST_F(EndOfGameTest, WithoutAWinScreenTheNextDealFollows) {
    CoreServices::SetUI(std::make_shared<NullUIService>());
    Tap(table->Card(48));
    // The win page's failure to open deals at once, not behind a page that may still be fading.
    EXPECT_NE(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    Settle();
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    // A fresh deal puts 1 + 2 + ... + 7 = 28 of the 52 cards on the columns, which leaves 24 in
    // the stock.
    EXPECT_EQ(Data().StockCards().size(), 24u);
    EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NOT_START);
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

// The real view layer with no template for any view the end of a game opens (win page, rate
// prompt, skip view, record break, fail prompt), answering at once or a frame later as a
// template from a bundle would.
class ViewlessEndOfGameTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        FastTimings();
        RegisterUIServices();
        // The name is noted before the answer, so asked also holds views that then fail to load.
        UIViewManager::Instance().SetTemplateLoader([this](int resId, UIViewManager::TemplateCallback cb) {
            asked.emplace_back(UIViewIdName(static_cast<UIViewId>(resId)));
            if (answerLater) {
                // A delay of zero still leaves the answer to the timers, so the caller returns
                // first. The callback is captured by value because the parameter is gone by then.
                engine::Timers::After(nullptr, 0.0, [cb] { cb(nullptr); });
            } else {
                cb(nullptr);
            }
        });
        OpenTable();
        // Over the table, as the program stacks them: beneath it the table's touch surface would
        // take the views' taps.
        engine::Node* uiArea = engine::Node::Create("UIArea", nullptr);
        uiArea->rect().Stretch();
        UIViewManager::Instance().SetUIRoot(uiArea);
        WinAnimMgr::AttachTo(table->node());
    }
    void TearDown() override { TableTest::TearDown(); }
    // Puts a saved game on the table as one in progress. The list of asked views is cleared last,
    // so it holds only what the play after this call requests.
    void PlayFrom(const std::string& saved) {
        ASSERT_TRUE(table->Model().Restore(saved));
        table->StartGameWithMemory();
        GamePrefsStore::SetLastGameState(GameEndState::START);
        asked.clear();
    }
    bool Asked(const std::string& view) const {
        return std::find(asked.begin(), asked.end(), view) != asked.end();
    }
    // Frames until the next deal has landed, at most `seconds` of game time.
    bool NextDealWithin(double seconds) {
        // Runs one frame at a time and returns as soon as the deal is there; 12 seconds allow at
        // most 720 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            // Cards still in flight have the state STARTING, and a full stock of 24 tells a new
            // deal from the nearly finished game restored before it.
            if (Data().PlayState() == GamePlayState::STARTED && Data().StockCards().size() == 24) return true;
        }
        return false;
    }
    std::vector<std::string> asked;
    bool answerLater = false;
};

TEST_F(ViewlessEndOfGameTest, EveryWinReachesTheWinScreenAndTheNextDeal) {
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "views fail a frame later" : "views fail at once");
        // Set before the game starts, so that all its views answer in the same way.
        answerLater = later;
        // The number of wins is stored and would carry over from the first pass. Back at 0, the
        // rate prompt is again due from win 2 and not at win 1.
        GamePrefsStore::SetWinAmount({true, false, GameModeType::traditional}, 0);
        for (int win = 1; win <= 3; ++win) {
            SCOPED_TRACE("win " + std::to_string(win));
            PlayFrom(OneCardFromTheWin());
            Tap(table->Card(48));
            ASSERT_TRUE(NextDealWithin(12)) << "state " << static_cast<int>(Data().PlayState());
            EXPECT_TRUE(Asked("UIFlyAnimSkipView"));
            EXPECT_TRUE(Asked(PlayerLevelManager::WinningPage));
            // From the second win on the rate prompt is due; it never showed, so it stays due.
            EXPECT_EQ(Asked("UIRateView"), win >= 2);
            EXPECT_FALSE(ui::AppActionsHelper::Instance().HasRatePromptShown());
            EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NOT_START);
        }
    }
}

class RecordBreakSwitch : public DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override { return key == "new_record_anim_switch" ? 1 : d; }
};

TEST_F(ViewlessEndOfGameTest, RecordBreakWithoutItsViewGoesOnToTheWinAnimation) {
    CoreServices::SetConfig(std::make_shared<RecordBreakSwitch>());
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "view fails a frame later" : "view fails at once");
        answerLater = later;
        // The first pass leaves its own score as the best, and the same game could not beat it in
        // the second pass. Zero makes each win a record.
        GamePrefsStore::SetHighestScore({true, false, GameModeType::traditional}, 0);
        PlayFrom(OneCardFromTheWin());
        Tap(table->Card(48));
        EXPECT_TRUE(Asked("UIRecordBreakView"));
        ASSERT_TRUE(NextDealWithin(12));
        EXPECT_TRUE(Asked(PlayerLevelManager::WinningPage));
    }
}

TEST_F(ViewlessEndOfGameTest, NoMoreMovesWithoutItsPromptLeavesTheGameOpen) {
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "prompt fails a frame later" : "prompt fails at once");
        answerLater = later;
        PlayFrom(NoMovesAfterTheDraw());
        Tap(StockTop());
        Tap(StockTop());
        Frames(2);
        EXPECT_TRUE(Asked("UIFailView"));
        // Still START: with no prompt to answer, the game must not be settled as lost.
        EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::START);
        EXPECT_EQ(Data().PlayState(), GamePlayState::PLAYING);
        EXPECT_TRUE(table->Model().AcceptsInput());
        ASSERT_TRUE(table->GetUndoController());
        // Undo takes back the last draw, which puts one card back into the stock.
        table->GetUndoController()->UndoOperation();
        Settle();
        EXPECT_EQ(Data().StockCards().size(), 1u) << "the game can still be played";
    }
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

// The real view layer with the shipped templates: the skip view, the win page and the prompts.
class ScreensEndOfGameTest : public ViewlessEndOfGameTest {
protected:
    void SetUp() override {
        ViewlessEndOfGameTest::SetUp();
        // Drops whatever an earlier test loaded before the root is pointed at the content folder.
        engine::assets::BuiltinResources::ResetForTests();
        engine::assets::BuiltinResources::SetRoot(std::filesystem::path(SOL_SOURCE_DIR) / "content");
        // Replaces the failing loader that the base SetUp installed. This one does not look at
        // answerLater; the timing is up to the built-in loader, which the lambda keeps as its own
        // copy.
        UIViewManager::Instance().SetTemplateLoader(
            [this, builtin = BuiltinTemplateLoader()](int resId, UIViewManager::TemplateCallback cb) {
                const std::string name(UIViewIdName(static_cast<UIViewId>(resId)));
                asked.push_back(name);
                // Lets a test fail a single view by name while the others load from their
                // templates.
                if (name == missing) return cb(nullptr);
                builtin(resId, std::move(cb));
            });
    }
    void TearDown() override {
        engine::assets::BuiltinResources::ResetForTests();
        ViewlessEndOfGameTest::TearDown();
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log->lines.begin(), log->lines.end(), line));
    }
    std::string missing;
};

// An animation row whose time limit comes before the animation's own end.
void ShortLimit(GameAreaController* table) {
    WinAnimMgr* mgr = WinAnimMgr::AttachTo(table->node());
    // Gives the same row for every id, so it does not matter which animation the game picks.
    mgr->rowSource = [](int id) {
        WinAnimModel row{};
        row.id = id;
        row.type = 2;
        row.res = 31001;
        row.time = 100;
        return std::optional<WinAnimModel>(row);
    };
}

TEST_F(ScreensEndOfGameTest, AfterTheTimeLimitTheSkipViewWaitsForThePlayersTap) {
    ShortLimit(table);
    PlayFrom(OneCardFromTheWin());
    Tap(table->Card(48));
    ASSERT_EQ(Data().PlayState(), GamePlayState::FINISH_ANIMATION);
    // The skip view has to be open already, or the wait below would show nothing about it.
    ASSERT_FALSE(UIViewManager::Instance().IsClosed("UIFlyAnimSkipView"));
    Frames(60 * 8);  // well past the 5 s limit and its fade
    EXPECT_EQ(Data().PlayState(), GamePlayState::FINISH_ANIMATION)
        << "the stopped animation waits for the skip";
    auto* skip = dynamic_cast<UIFlyAnimSkipView*>(UIViewManager::Instance().GetView("UIFlyAnimSkipView"));
    ASSERT_NE(skip, nullptr);
    // Two clicks one frame apart, like an impatient player. The event count of 1 further down
    // shows that the win is still settled only once.
    engine::EventSystem::Instance().InjectClick({621, 1104});
    Frames(1);
    engine::EventSystem::Instance().InjectClick({621, 1104});
    Frames(30);
    EXPECT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    EXPECT_EQ(EventCount("GameFinished Win"), 1);
    EXPECT_TRUE(UIViewManager::Instance().IsClosed("UIFlyAnimSkipView"));
    Frames(5);
    EXPECT_TRUE(UIViewManager::Instance().IsLoaded(PlayerLevelManager::WinningPage));
}

TEST_F(ScreensEndOfGameTest, WithoutTheSkipViewTheTimeLimitEndsTheGame) {
    missing = "UIFlyAnimSkipView";
    ShortLimit(table);
    PlayFrom(OneCardFromTheWin());
    Tap(table->Card(48));
    // No click is injected: with no skip view to tap, the time limit alone has to carry the game
    // on to the win page.
    Frames(60 * 7);
    EXPECT_EQ(Data().PlayState(), GamePlayState::VICTORY_ANIMATION);
    EXPECT_TRUE(UIViewManager::Instance().IsLoaded(PlayerLevelManager::WinningPage));
}

TEST_F(ScreensEndOfGameTest, WinPageButtonsDealAfterItClosed) {
    // The second win would ask for a rating first.
    missing = "UIRateView";
    for (const char* button : {"Buttons/BtnReplay", "Buttons/BtnNewDeal"}) {
        SCOPED_TRACE(button);
        ShortLimit(table);
        PlayFrom(OneCardFromTheWin());
        // Taken before the win, while the ids still belong to the restored game, to compare with
        // the deal that follows the button.
        const std::string dealt = Data().JoinDealIds();
        Tap(table->Card(48));
        Frames(60 * 8);
        ASSERT_EQ(Data().PlayState(), GamePlayState::FINISH_ANIMATION);
        // This click ends the stopped animation; the frames after it give the win page time to
        // open.
        engine::EventSystem::Instance().InjectClick({621, 1104});
        Frames(60 * 3);
        UIBaseView* page = UIViewManager::Instance().GetView(PlayerLevelManager::WinningPage);
        ASSERT_NE(page, nullptr);
        engine::Node* b = page->node()->Find(button);
        ASSERT_TRUE(b && b->activeInHierarchy());
        // Clicks at the button's place on the screen instead of calling its handler, so a view
        // lying over it would make the test fail.
        engine::EventSystem::Instance().InjectClick(b->Position());
        ASSERT_TRUE(NextDealWithin(5));
        // Both directions are checked: replay must bring back the same deal ids, and a new deal
        // must bring different ones.
        EXPECT_EQ(Data().JoinDealIds() == dealt, std::string(button) == "Buttons/BtnReplay");
    }
}

TEST_F(ScreensEndOfGameTest, NoMovesPromptSettlesTheLostGameOnceOrLeavesItPlayable) {
    PlayFrom(NoMovesAfterTheDraw());
    Tap(StockTop());
    Tap(StockTop());
    Frames(30);
    UIBaseView* fail = UIViewManager::Instance().GetView("UIFailView");
    ASSERT_NE(fail, nullptr);
    engine::EventSystem::Instance().InjectClick(fail->node()->Find("Panel/BtnBack")->Position());
    Frames(2);
    EXPECT_FALSE(UIViewManager::Instance().IsLoaded("UIFailView"));
    EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::START);
    EXPECT_TRUE(table->Model().AcceptsInput()) << "back leaves the game playable";

    // Asks for the prompt directly, since the table has not changed and no further move is needed
    // to get there.
    table->OnGameNoMoreMove();
    Frames(30);
    // Looked up again because Back closed the first view; the old pointer must not be used any
    // more.
    fail = UIViewManager::Instance().GetView("UIFailView");
    ASSERT_NE(fail, nullptr);
    // Read just before the new deal is chosen, so the difference of 1 belongs to that click alone.
    const int rounds = UserBehaviourCounters::TotalRounds();
    engine::EventSystem::Instance().InjectClick(fail->node()->Find("Panel/BtnNewDeal")->Position());
    ASSERT_TRUE(NextDealWithin(5));
    EXPECT_EQ(UserBehaviourCounters::TotalRounds(), rounds + 1) << "the lost game is settled once";
    // Counts over the whole test, so it also shows that going back did not report a loss.
    EXPECT_EQ(EventCount("GameFinished Lose"), 1);
    auto round = UserDataDB::Instance().GetLastRound();
    ASSERT_TRUE(round);
    EXPECT_EQ(round->result, static_cast<int>(GameResult::Fail));
}

}  // namespace
}  // namespace sol::testing
