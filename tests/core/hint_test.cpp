#include "core/hint/hint_controller.h"
#include "core_test_support.h"

namespace sol::test {
namespace {

class HintTest : public CoreTest {
protected:
    HintController& Hints() { return m.Hints(); }
    GameTableModel m;
};

struct HintCase {
    const char* name;
    Layout layout;
    CardAreaType target;
    int column;
    std::vector<std::string> cards;  // cardList, first card first
};

TEST_F(HintTest, HintsInOrderWithTheirDiscards) {
    const HintCase cases[] = {
        {"top card home first", {"5C|AH||||||", "", "9D", "2S"}, CardAreaType::RESULT, 0, {"AH"}},
        {"face-down card uncovered by a run",
         {"~4D 8S 7H|9H||||||"},
         CardAreaType::SOLITAIRE,
         1,
         {"8S", "7H"}},
        {"king alone stays", {"|||KS||||", "", "", ""}, CardAreaType::no, -1, {}},
        {"king alone stays, waste next", {"|||KS||||", "", "", "QH"}, CardAreaType::SOLITAIRE, 3, {"QH"}},
        {"card on a face-up card is not moved", {"8C 7H 6S|7D||||||"}, CardAreaType::no, -1, {}},
        {"stock draw last", {"8C 7H 6S|7D||||||", "", "2D"}, CardAreaType::HINT, -1, {"2D"}},
        // Waste and stock hints run while the tableau has no face-up card at all.
        {"face-down tableau, waste card", {"~5C|~9D||||||", "AD", "", "2D"}, CardAreaType::RESULT, 0, {"2D"}},
        {"face-down tableau, stock", {"~5C|~9D||||||", "", "3D", ""}, CardAreaType::HINT, -1, {"3D"}},
    };
    for (const auto& c : cases) {
        SetLayout(m, c.layout);
        const MoveRecord r = Hints().FindHintMove();
        EXPECT_EQ(r.positionStatus, c.target) << c.name;
        if (c.target == CardAreaType::no) continue;
        EXPECT_EQ(r.columnIndex, c.column) << c.name;
        ASSERT_EQ(r.cardList.size(), c.cards.size()) << c.name;
        for (size_t i = 0; i < c.cards.size(); ++i)
            EXPECT_EQ(r.cardList[i]->card.id, Id(c.cards[i])) << c.name;
    }
}

TEST_F(HintTest, UnblockingMoveShowsTheRun) {
    // The red 6 lies on a face-up black 7 and fits another black 7: no plain hint.
    SetLayout(m, {"8D 7C 6H|7S||||||", "AC 2C 3C 4C 5C 6C"});
    EXPECT_FALSE(Hints().FindHintMove().HasTarget());
    MoveRecord found;
    EXPECT_TRUE(Hints().FindUnblockingMove(false, &found));
    ASSERT_EQ(found.cardList.size(), 1u);
    EXPECT_EQ(found.cardList[0]->card.id, Id("6H"));
    EXPECT_EQ(found.columnIndex, 1);

    Hints().ShowHint(false, false);
    ASSERT_EQ(table->runHints.size(), 1u);
    EXPECT_TRUE(table->shown.empty());
    SetLayout(m, {"8D 7C 6H|7S||||||"});
    EXPECT_FALSE(Hints().FindUnblockingMove(false));
}

struct StuckCase {
    const char* waste;
    bool stuck;
};

TEST_F(HintTest, WasteStuckInDrawThree) {
    // Only the 2 of hearts fits (on the ace of hearts); the waste positions reachable by drawing
    // three are 2, 5, 8, ... and the top card when the last group is short.
    const StuckCase cases[] = {
        {"", true},
        {"9S 9C 2H", false},
        {"9S 2H 9C", true},
        {"2H 9S 9C 9D", true},
        {"9S 9C 9D 10S 10C 2H", false},
        {"9S 9C 9D 10S 2H", false},
        {"9S 9C 9D 2H 10S", true},
        {"2H", false},
    };
    for (const auto& c : cases) {
        SetLayout(m, {"~KS|||||||", "AH", "", c.waste});
        m.Data().SetDrawMode(DrawMode::draw_3);
        EXPECT_EQ(Hints().IsWasteStuck(), c.stuck) << c.waste;
        m.Data().SetDrawMode(DrawMode::draw_1);
        EXPECT_EQ(Hints().IsWasteStuck(), std::string(c.waste).find("2H") == std::string::npos) << c.waste;
    }
    // A card left in the stock can be drawn: never stuck.
    SetLayout(m, {"~KS|||||||", "AH", "9H", "9S"});
    EXPECT_FALSE(Hints().IsWasteStuck());
}

TEST_F(HintTest, NoMoreMovesDecisions) {
    // Vegas draw three after two recycles, stock empty: the 2 of diamonds is reachable (waste
    // position 2) but only by a recycle, which the mode refuses.
    SetLayout(m, {"~KS 9H|||||||", "AD", "", "3S 4S 2D 5S"});
    m.ApplyModes(DrawMode::draw_3, ScoringMode::vegas);
    m.Data().IncrementStockResetCount();
    m.Data().IncrementStockResetCount();
    EXPECT_FALSE(Hints().IsWasteStuck());
    Hints().MoveEndCheckNoMoreMove();
    EXPECT_EQ(table->noMoreMoves, 1);

    // With recycles left the player gets a recycle hint instead.
    table->noMoreMoves = 0;
    m.Data().DecrementStockResetCount();
    Hints().ShowHint(false, false);
    EXPECT_EQ(table->recycleHints, 1);
    EXPECT_EQ(table->noMoreMoves, 0);

    // Nothing left at all: a manual check reports, an automatic hint never does (old rule).
    SetLayout(m, {"~KS 9H|||||||"});
    Hints().ShowHint(false, true);
    EXPECT_EQ(table->noMoreMoves, 0);
    Hints().ShowHint(true, false);
    EXPECT_EQ(table->noMoreMoves, 1);
    // Cards left in the stock are never a dead end.
    SetLayout(m, {"~KS 9H|||||||", "", "~2C"});
    Hints().ShowHint(true, false);
    EXPECT_EQ(table->noMoreMoves, 1);
}

// A foundation card's way back to a column counts as a move when another card could then follow
// it; the first case is a winning line's position: the 4 of hearts back onto the 5 of spades lets
// the 3 of spades off the face-down 2 of spades.
TEST_F(HintTest, FoundationCardsReturnKeepsAWinnableGameAlive) {
    const std::string foundations = "AS|AH 2H 3H 4H|AC 2C 3C 4C|AD 2D 3D 4D 5D 6D";
    const std::string t2to6 =
        "~8D ~10D 7C|KH QC JH 10S 9H 8C 7D 6C 5H 4S|KS QH JS|KC QD JC 10H 9C 8H 7S 6H 5S|"
        "KD QS JD 10C 9D 8S";
    const struct {
        const char* name;
        std::string column1;
        std::string waste;
        bool deadEnd;
        bool followerOnTheTableau;
    } cases[] = {
        {"the 3 of spades follows and uncovers a card", "~7H ~5C ~2S 3S", "9S 6S", false, true},
        {"a waste card follows", "~7H ~5C ~2S 9S", "3S 6S", false, false},
        {"only a face-down card could follow", "~7H ~5C ~2S ~3S 9S", "6S", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->noMoreMoves = 0;
        table->shown.clear();
        SetLayout(m, {"|" + c.column1 + "|" + t2to6, foundations, "", c.waste});
        ASSERT_FALSE(Hints().FindHintMove().HasTarget());
        ASSERT_FALSE(Hints().FindUnblockingMove(false));
        MoveRecord back;
        EXPECT_EQ(Hints().FindFoundationReturn(false, &back), !c.deadEnd);
        Hints().MoveEndCheckNoMoreMove();
        EXPECT_EQ(table->noMoreMoves, c.deadEnd ? 1 : 0);
        if (c.deadEnd) continue;
        ASSERT_EQ(back.cardList.size(), 1u);
        EXPECT_EQ(back.cardList[0]->card.id, Id("4H"));
        EXPECT_EQ(back.positionStatus, CardAreaType::SOLITAIRE);
        EXPECT_EQ(back.columnIndex, 5);
        // Asked for a hint, the player is shown that move rather than told the game is lost.
        Hints().ShowHint(false, false);
        EXPECT_EQ(table->noMoreMoves, 0);
        ASSERT_EQ(table->shown.size(), 1u);
        EXPECT_EQ(table->shown[0].cardList[0]->card.id, Id("4H"));
        // And the line goes on: the 4 of hearts lands, the 3 of spades follows, the 2 goes home.
        ASSERT_TRUE(m.MoveCard(Id("4H"), CardAreaType::SOLITAIRE, 5));
        if (!c.followerOnTheTableau) continue;
        ASSERT_TRUE(m.MoveCard(Id("3S"), CardAreaType::SOLITAIRE, 5));
        EXPECT_TRUE(m.MoveCard(Id("2S"), CardAreaType::RESULT, 0));
    }
}

TEST_F(HintTest, NewDeadEndRuleCountsMoves) {
    config->ints["dead_end_switch"] = 1;
    SetLayout(m, {"~KS 9H|||||||"});
    for (int i = 0; i < 3; ++i) Hints().AddSolitaireAreaMoveEndCount();
    Hints().MoveEndCheckNoMoreMove();
    EXPECT_EQ(table->noMoreMoves, 0);
    Hints().AddSolitaireAreaMoveEndCount();
    Hints().MoveEndCheckNoMoreMove();
    EXPECT_EQ(table->noMoreMoves, 1);
    EXPECT_EQ(Hints().deadEndMoveCount, 0);
    // A hint the player asks for reports at once.
    Hints().ShowHint(false, false);
    EXPECT_EQ(table->noMoreMoves, 2);
}

TEST_F(HintTest, GuardsKeepHintsQuiet) {
    SetLayout(m, {"5C|AH||||||"});
    struct Guard {
        const char* name;
        std::function<void()> set;
        std::function<void()> clear;
    } guards[] = {
        {"ghost showing", [&] { table->showing = true; }, [&] { table->showing = false; }},
        {"template not ready", [&] { table->templateReady = false; }, [&] { table->templateReady = true; }},
        {"stopped", [&] { Hints().IsStopHint = true; }, [&] { Hints().IsStopHint = false; }},
        {"dealing", [&] { m.Data().SetPlayState(GamePlayState::STARTING); },
         [&] { m.Data().SetPlayState(GamePlayState::PLAYING); }},
    };
    for (const auto& g : guards) {
        g.set();
        Hints().ShowHint(false, false);
        EXPECT_TRUE(table->shown.empty()) << g.name;
        g.clear();
    }
    Hints().ShowHint(false, false);
    EXPECT_EQ(table->shown.size(), 1u);
}

TEST_F(HintTest, IdleHintEveryTwentySeconds) {
    SetLayout(m, {"5C|AH||||||"});
    Hints().Refresh();
    Hints().NeedOverTimeHint = true;
    std::vector<int> hintSeconds;
    for (int s = 1; s <= 45; ++s) {
        const size_t before = table->shown.size();
        Hints().OnTimerSecond();
        if (table->shown.size() > before) hintSeconds.push_back(s);
    }
    EXPECT_EQ(hintSeconds, (std::vector<int>{20, 40}));
}

class NewUserHooks : public NullPlayerDataHooks {
public:
    bool IsNewUser() const override { return true; }
};

TEST_F(HintTest, NewUserBurstSchedule) {
    CoreServices::SetPlayerData(std::make_shared<NewUserHooks>());
    config->ints["hint_logic_switch"] = 1;
    config->ints["hint_repeat_time"] = 3;
    config->ints["hint_time_count"] = 2;
    config->lists["hint_time_rule"] = {10, 30};
    SetLayout(m, {"5C|AH||||||"});
    Hints().Refresh();
    std::vector<int> hintSeconds;
    for (int s = 1; s <= 120; ++s) {
        const size_t before = table->shown.size();
        Hints().OnTimerSecond();
        if (table->shown.size() > before) hintSeconds.push_back(s);
    }
    EXPECT_EQ(hintSeconds, (std::vector<int>{10, 12, 14, 44, 46, 48}));
    EXPECT_TRUE(Hints().guideFinished);
}

}  // namespace
}  // namespace sol::test

namespace sol::test {
namespace {

TEST_F(HintTest, ANewGameRunsTheIdleTimerUntilStopped) {
    ASSERT_TRUE(m.NewGame(NewGameMode::Random));
    EXPECT_TRUE(Hints().IsTimerRunning());
    Hints().StopRecord();
    EXPECT_FALSE(Hints().IsTimerRunning());
}

}  // namespace
}  // namespace sol::test
