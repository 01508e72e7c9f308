#include <gtest/gtest.h>

#include "core/deal/deal_strategy_provider.h"
#include "core/deal/hand_record.h"
#include "core/player/user_behaviour_counters.h"
#include "effects/win_anim_mgr.h"
#include "engine/platform/atomic_file.h"
#include "table_fixture.h"

namespace sol::testing {
namespace {

TEST(TableLayoutTest, PilePositionsForBothHands) {
    struct Case {
        bool left;
        // The two rows are exact negatives of each other: left-hand mode mirrors x about the
        // centre and leaves y at 1081.5, so the stock at 528 goes to -528.
        float stockX, waste2X, foundation3X;
    };
    for (const Case& c : {Case{false, 528, 196, -528}, Case{true, -528, -196, 528}}) {
        HandModeManager::SetLeftHandMode(c.left);
        EXPECT_EQ(TableLayout::StockPosition(), (engine::Vec2{c.stockX, 1081.5f}));
        EXPECT_EQ(TableLayout::WasteCardPosition(2), (engine::Vec2{c.waste2X, 1081.5f}));
        EXPECT_EQ(TableLayout::FoundationPosition(3), (engine::Vec2{c.foundation3X, 1081.5f}));
    }
    // The hand mode is set through a static call and would outlive this test, so the right-hand
    // layout is put back.
    HandModeManager::SetLeftHandMode(false);
    // Slots count back from the top waste card and stop at 2. Of five cards, index 4 is the top in
    // slot 0, index 3 is in slot 1, and index 0, four cards down, still shares slot 2.
    EXPECT_EQ(TableLayout::WasteSlot(0, 5), 2);
    EXPECT_EQ(TableLayout::WasteSlot(3, 5), 1);
    EXPECT_EQ(TableLayout::WasteSlot(4, 5), 0);
}

TEST(MoveActionConfigTest, NamedTimingsOnlyAndBadValuesKept) {
    MoveActionConfig::RestoreDefaults();
    MoveActionConfig c;
    // Five entries, each with its own point: a valid one, a name in the wrong case, a time that is
    // not a number, and one name given twice.
    ASSERT_TRUE(
        c.LoadFromText(R"([{"name":"Send_CardInterval","time":"0.1"},{"name":"move_movecardtime","time":"9"},
        {"name":"Hint_MoveTime","time":"slow"},{"name":"Reveal_RevealTime","time":"0.3"},{"name":"Reveal_RevealTime","time":"0.4"}])"));
    c.Apply();
    EXPECT_FLOAT_EQ(TableCardView::TIME_SEND_CARD_INTERVAL, 0.1f);
    EXPECT_FLOAT_EQ(TableCardView::TIME_MOVE, 0.26f) << "names are compared exactly";
    EXPECT_FLOAT_EQ(CardHintView::TIME_MOVE_HINT, 0.6f) << "a time that is no number keeps the old one";
    EXPECT_FLOAT_EQ(TableCardView::TIME_REVEAL, 0.4f) << "a later entry wins";
    // Valid JSON that is not a list is refused, and the refusal leaves the entries loaded before
    // as they were.
    EXPECT_FALSE(c.LoadFromText("{\"name\":1}"));
    // Entries are kept as read: the unknown name, the bad time and both duplicates count, and only
    // Apply sorts out which take effect.
    EXPECT_EQ(c.Entries().size(), 5u);
    MoveActionConfig::RestoreDefaults();
}

TEST(MoveActionConfigTest, ShippedFileListsEveryTiming) {
    auto text = engine::platform::ReadFile(std::string(SOL_SOURCE_DIR) + "/content/table/MoveActionCfg.json");
    ASSERT_TRUE(text);
    MoveActionConfig c;
    ASSERT_TRUE(c.LoadFromText(*text));
    EXPECT_EQ(c.Entries().size(), 10u);
    // Apply leaves a timing alone when no usable entry names it, so it starts from the defaults
    // and not from values another test may have set.
    MoveActionConfig::RestoreDefaults();
    c.Apply();
    EXPECT_FLOAT_EQ(TableCardView::TIME_SEND_CARD_INTERVAL, 0.06f);
    EXPECT_FLOAT_EQ(CardHintView::TIME_MOVE_HINT, 0.6f);
    MoveActionConfig::RestoreDefaults();
}

class TablePartsTest : public TableTest {};

TEST_F(TablePartsTest, TopBarKeepsMovesCentredAndChargesTimeEveryTenSeconds) {
    FastTimings();
    OpenTable();
    TopInfoController* top = table->GetTopInfoController();
    ASSERT_NE(top, nullptr);
    // Taken before the value changes, so every later width is compared with the untouched
    // position.
    const engine::Vec2 origin = top->movesGroupOrigin;
    // The value is centred in its group: more digits must not push it off its caption.
    for (int moves : {9, 10, 100, 1000}) {
        while (Data().MoveCount() < moves) Data().AddMove();
        top->UpdateMovesValue();
        EXPECT_FLOAT_EQ(top->movesGroup->rect().anchoredPosition.x, origin.x) << moves;
        EXPECT_EQ(top->movesValue->settings.alignH, engine::TextAlignH::Center);
        EXPECT_EQ(top->movesValue->text, std::to_string(moves));
    }
    // Give the game a score to lose, start the clock twice: one tick a second, one charge per ten.
    Data().AddScore(ScoreOperation2::Move_From_Reveal_To_Result, &Data().AllCardViews()[0]->card);
    // Read after the points are added, so the expected loss is measured from a score that can go
    // down.
    const int score = Data().Score();
    top->StartTimer();
    // A second start must not add a second tick; two running clocks would show about 20 seconds
    // below instead of 10.
    top->StartTimer();
    // 605 frames at 60 a second: the tenth tick has surely come, with five frames to spare, and
    // the eleventh is still 55 frames away.
    Frames(60 * 10 + 5);
    EXPECT_EQ(Data().GameTime(), 10);
    EXPECT_EQ(Data().Score(), score - 2);
    EXPECT_EQ(top->timeValue->text, "00:10");
    top->StopTimer();
    // Two more seconds' worth of frames; a clock still running would reach 12.
    Frames(120);
    EXPECT_EQ(Data().GameTime(), 10);
}

// FastTimings is left out here, as the flip has to last long enough to be interrupted.
TEST_F(TablePartsTest, NewTweenKillsTheRunningOneAndLeavesTheCardWhole) {
    OpenTable();
    TableCardView* card = StockTop();
    card->ShowFront();
    card->DoRevealAndMoveAction(TableLayout::WastePosition());
    Frames(5);  // mid-flip: squashed and still showing its back
    // Proves that the flip is under way; with a card already at full width the checks below would
    // pass without testing anything.
    ASSERT_LT(card->node()->rect().scale.x, 1.0f);
    // The new move replaces the flip. No frame runs before the next two checks, so starting the
    // move must itself restore the face and the width.
    card->DoMoveAction(TableLayout::StockPosition());
    EXPECT_TRUE(card->IsFaceShown()) << "the face it logically has";
    EXPECT_FLOAT_EQ(card->node()->rect().scale.x, 1.0f);
    // Checked again once the move has ended, in case something left over from the replaced flip
    // still changes the card.
    Settle();
    EXPECT_TRUE(card->IsFaceShown());
    EXPECT_FLOAT_EQ(card->node()->rect().scale.x, 1.0f);
    EXPECT_EQ(card->Position(), TableLayout::StockPosition());
    card->ShowBack();
    card->OnlyShowBack();
}

TEST_F(TablePartsTest, ReplayDealsTheSameCardsAndGivingUpCountsARound) {
    FastTimings();
    OpenTable();
    // The first tap turns a dealt game into a started one. Without it the replay would have no
    // unfinished game to give up.
    Tap(StockTop());
    ASSERT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::START);
    const std::string deal = Data().JoinDealIds();
    const int rounds = UserBehaviourCounters::TotalRounds();
    table->StartNewGame(NewGameMode::Replay, true);
    Settle();
    EXPECT_EQ(Data().JoinDealIds(), deal);
    EXPECT_TRUE(Data().WasteCards().empty());
    EXPECT_EQ(Data().MoveCount(), 0);
    EXPECT_EQ(UserBehaviourCounters::TotalRounds(), rounds + 1) << "the unfinished game was given up";
    // A fresh deal waits in NOT_START until its first move, so abandoning it untouched differs
    // from giving up a game.
    EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NOT_START);
    // A game start while the deal still flies is ignored.
    table->StartNewGame(NewGameMode::Random, true);
    // No Settle comes between the two starts, so the second arrives while the first deal's cards
    // are still moving.
    const std::string dealing = Data().JoinDealIds();
    const int before = UserBehaviourCounters::TotalRounds();
    table->StartNewGame(NewGameMode::Random, true);
    EXPECT_EQ(Data().JoinDealIds(), dealing);
    EXPECT_EQ(UserBehaviourCounters::TotalRounds(), before) << "the game being dealt is not given up";
    Settle();
}

// A start whose deck cannot be dealt changes nothing: the game in progress plays on and the
// next start deals.
TEST_F(TablePartsTest, DealThatCannotBeDealtLeavesTheGameAndLaterStartsDeal) {
    FastTimings();
    OpenTable();
    Tap(StockTop());
    ASSERT_EQ(Data().PlayState(), GamePlayState::PLAYING);
    const std::string deal = Data().JoinDealIds();
    const int rounds = UserBehaviourCounters::TotalRounds();
    // One deck is empty; the other has the right size but repeats card 7. The parentheses matter:
    // braces would make a list of two numbers, 52 and 7.
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{}, std::vector<int32_t>(52, 7)}) {
        EXPECT_FALSE(table->StartGameWithDeal(bad));
        EXPECT_EQ(Data().PlayState(), GamePlayState::PLAYING);
        EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::START);
        EXPECT_EQ(Data().JoinDealIds(), deal);
        EXPECT_EQ(UserBehaviourCounters::TotalRounds(), rounds) << "the game in progress was not given up";
        // A refused start must not leave the table locked as if a deal were running.
        EXPECT_TRUE(table->AcceptsCardInput());
    }
    table->StartNewGame(NewGameMode::Random, true);
    Settle();
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    EXPECT_NE(Data().JoinDealIds(), deal);
}

// Records which path of the deal picker each new free-play deal takes.
class RecordingStrategies : public IDealStrategyProvider {
public:
    std::optional<HandRecord> SelectFirstHand() override { return Hand("first"); }
    std::optional<HandRecord> SelectHand(bool lastWon) override { return Hand(lastWon ? "won" : "lost"); }
    std::optional<HandRecord> SelectNextDeal() override { return Hand("next"); }
    std::optional<HandRecord> SelectStageHand(NewGameMode) override { return Hand("stage"); }
    // Logs the path and returns the same valid hand for each, so the table can always deal and
    // only the choice of path differs.
    std::optional<HandRecord> Hand(const std::string& path) {
        paths.push_back(path);
        return HandRecord::BuiltInHand();
    }
    std::vector<std::string> paths;
};

// The deal picker sees how the last game ended: a new player's first deal; the deal after a game
// won (in the same run and after a restart of the table); after a loss and a game given up.
TEST_F(TablePartsTest, DealPickerSeesHowTheLastGameEnded) {
    FastTimings();
    auto picker = std::make_shared<RecordingStrategies>();
    // Set before the table opens, because opening it already asks for a deal.
    CoreServices::SetDealStrategies(picker);
    ASSERT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NEVER);
    OpenTable();
    EXPECT_EQ(picker->paths, std::vector<std::string>{"first"});

    // A won game: no win screen can open, so the next deal follows at once.
    picker->paths.clear();
    // Loads a position with a single move left; the tap on card 48 then wins through the normal
    // move path.
    ASSERT_TRUE(table->Model().Restore(OneCardFromTheWin()));
    table->StartGameWithMemory();
    Tap(table->Card(48));
    auto won = UserDataDB::Instance().GetLastRound();
    ASSERT_TRUE(won && won->result == static_cast<int>(GameResult::Success));
    // Waits up to 300 frames, five seconds, and stops as soon as the picker is asked, so a win
    // that deals nothing fails the check below instead of hanging.
    for (int i = 0; i < 60 * 5 && picker->paths.empty(); ++i) Frames(1);
    EXPECT_EQ(picker->paths, std::vector<std::string>{"won"});
    Settle();

    // Won, then the table is built again (the next run).
    picker->paths.clear();
    // The deal that followed the win has replaced the stored state, so the won ending is written
    // again before the table is rebuilt.
    GamePrefsStore::SetLastGameState(GameEndState::END);
    engine::Destroy(table->node());
    Frames(1);
    OpenTable();
    EXPECT_EQ(picker->paths, std::vector<std::string>{"won"});

    const struct {
        const char* name;
        GameEndState last;
    } lost[] = {{"no more moves", GameEndState::FAIL}, {"given up", GameEndState::START}};
    for (const auto& c : lost) {
        SCOPED_TRACE(c.name);
        picker->paths.clear();
        // Each deal ends in NOT_START, so every case has to store its own ending first. FAIL and
        // START both reach the picker as a game not won.
        GamePrefsStore::SetLastGameState(c.last);
        table->StartNewGame(NewGameMode::Deal, true);
        Settle();
        EXPECT_EQ(picker->paths, std::vector<std::string>{"lost"});
        EXPECT_EQ(GamePrefsStore::GetLastGameState(), GameEndState::NOT_START);
    }
}

// An interstitial that is always due and answers only when told.
class ScriptedAds : public IInterstitialAds {
public:
    bool IsInterstitialDue(std::string_view) override { return true; }
    // Keeps the handlers and calls none of them, so the table goes on waiting until the test fires
    // one or the time-out passes.
    void ShowInterstitial(std::string_view, const InterstitialHandlers& h) override {
        handlers = h;
        ++requests;
    }
    void RemoveHandlers() override { handlers = {}; }
    InterstitialHandlers handlers;
    int requests = 0;
};

TEST_F(TablePartsTest, AdGateIgnoresASecondRequestAndTimesOut) {
    FastTimings();
    OpenTable();
    auto ads = std::make_shared<ScriptedAds>();
    // Installed after the table has opened, so the first deal does not meet the gate.
    TableServices::SetAds(ads);
    const std::string deal = Data().JoinDealIds();
    table->StartNewGame(NewGameMode::Random, false);
    ASSERT_TRUE(table->IsWaitingForAd());
    table->StartNewGame(NewGameMode::Replay, false);
    EXPECT_EQ(ads->requests, 1) << "the second request is ignored";
    EXPECT_EQ(Data().JoinDealIds(), deal) << "nothing is dealt while the ad is awaited";
    // The ad shows: the game is dealt behind it at once.
    ads->handlers.shown();
    EXPECT_FALSE(table->IsWaitingForAd());
    Settle();
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
    EXPECT_EQ(SolitaireGameTableInfo::Instance().InterstitialViewedCount, 1);
    // An ad that never answers: the game starts after the wait's time-out.
    const std::string second = Data().JoinDealIds();
    table->StartNewGame(NewGameMode::Random, false);
    ASSERT_TRUE(table->IsWaitingForAd());
    // Stops ten frames short of the time-out; the twenty frames after it end ten frames past,
    // which brackets the limit from both sides.
    Frames(static_cast<int>(GameAreaController::AdWaitTimeoutSeconds * 60) - 10);
    EXPECT_TRUE(table->IsWaitingForAd());
    Frames(20);
    EXPECT_FALSE(table->IsWaitingForAd());
    Settle();
    EXPECT_NE(Data().JoinDealIds(), second);
    EXPECT_EQ(Data().PlayState(), GamePlayState::STARTED);
}

TEST_F(TablePartsTest, WinAnimationPlaysWhateverTheRowSays) {
    OpenTable();
    WinAnimMgr* mgr = WinAnimMgr::AttachTo(table->node());
    WinPiles piles(4);
    // Deals the ids round robin, 13 to a pile: card 48 goes to pile 0 and card 51 to pile 3.
    for (int id = 0; id < 52; ++id) piles[static_cast<size_t>(id % 4)].push_back(table->Card(id));
    WinAnimModel leap{};
    leap.id = 1001;
    leap.type = 2;
    leap.res = 31001;
    leap.time = 5000;
    WinAnimModel unknown = leap;
    unknown.id = 1002;
    unknown.type = 42;
    // A row that cannot play hands the win on at once, or plays 1001 when that one can.
    struct Case {
        const char* name;
        int pick;
        std::vector<WinAnimModel> rows;
        bool plays;
    };
    // The same unknown type under id 1001 itself, so the fallback row cannot play either.
    WinAnimModel unknownLeap = leap;
    unknownLeap.type = 42;
    const Case cases[] = {{"no row", 1001, {}, false},
                          {"unknown type, 1001 plays", 1002, {unknown, leap}, true},
                          {"unknown type, 1001 too", 1001, {unknownLeap}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->picker = [&c] { return c.pick; };
        // Holds the case by reference, which lasts only for this pass of the loop; both callbacks
        // are replaced before the animation is next started.
        mgr->rowSource = [&c](int id) -> std::optional<WinAnimModel> {
            for (const auto& r : c.rows)
                if (r.id == id) return r;
            return std::nullopt;
        };
        int ended = 0;
        mgr->PlayWinAnim(piles, [&ended] { ++ended; });
        EXPECT_EQ(mgr->IsPlaying(), c.plays);
        // Read before any frame runs: a row that cannot play must call back inside PlayWinAnim,
        // while a playing one must not have done so yet.
        EXPECT_EQ(ended, c.plays ? 0 : 1);
        for (int i = 0; i < 60 * 12 && ended == 0; ++i) Frames(1);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(mgr->IsPlaying());
        // The animation moves the table's own card views, so a new deal lays them out again before
        // the next case.
        table->StartNewGame(NewGameMode::Deal, false);
        Settle();
    }
    // A skip fades the cards out and still hands back once; it stops only the animation's own
    // tweens: one of a view, running meanwhile, still reaches its end.
    mgr->picker = [] { return 1001; };
    mgr->rowSource = [leap](int id) { return id == 1001 ? std::optional<WinAnimModel>(leap) : std::nullopt; };
    int ended = 0;
    mgr->PlayWinAnim(piles, [&ended] { ++ended; });
    Frames(10);
    engine::Node* view = engine::Node::Create("SomeView", nullptr);
    float alpha = 0;
    bool viewFaded = false;
    // Runs under the view's own id and needs 0.3 seconds, about 18 frames, so it is still running
    // at the skip and well done within the 62 frames after it.
    engine::Tweens::Fade(view->ownerId(), &alpha, 1, 0.3).OnComplete([&] { viewFaded = true; });
    const engine::Vec2 leaping = table->Card(0)->Position();
    mgr->SkipAnim();
    // A second skip during the fade must neither restart it nor call back again; the count below
    // stays at 1.
    mgr->SkipAnim();
    Frames(2);
    EXPECT_EQ(table->Card(0)->Position(), leaping) << "the animation's own tweens stopped";
    Frames(60);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(table->Card(0)->cardFrontImg->color.a, 0.0f);
    EXPECT_TRUE(viewFaded);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
}

}  // namespace
}  // namespace sol::testing
