/*
 * Tests how the next random-mode deal is chosen between stored hands, random decks and the
 * adaptive strategy. Recent results are looked at first and can force a very hard or easy hand;
 * otherwise a stored sequence of four decides, stepped by a counter. Results, sequence and counter
 * live in GamePrefsStore, so a test arranges them there, calls Select and reads them back. The
 * fixture's list of queries shows whether a stored hand was asked for and at which difficulty.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "strategy_fixture.h"

namespace sol::testing {
namespace {

class NextDealTest : public StrategyTest {
protected:
    void SetUp() override {
        StrategyTest::SetUp();
        GamePrefsStore::SetRandomModeFixedHandPercent(0.5f);
    }
    // Only records how the last game ended; the next Select moves it into the result history.
    void LastGame(bool won) {
        GamePrefsStore::SetLastGameState(won ? GameEndState::END : GameEndState::FAIL);
    }
    std::optional<HandRecord> Select() { return NextDealSelector::Instance().SelectDeal(); }
};

TEST_F(NextDealTest, TheSequenceHoldsTheShareOfStoredHands) {
    struct Case {
        float share;
        long living;
    };
    // The share of four is cut down, not rounded: 0.3 * 4 = 1.2 gives 1 and 0.99 * 4 = 3.96 gives
    // 3. A negative share gives 0.
    for (const Case& c : {Case{0.5f, 2}, Case{0.3f, 1}, Case{0.0f, 0}, Case{0.99f, 3}, Case{-2.0f, 0}}) {
        GamePrefsStore::SetRandomModeFixedHandPercent(c.share);
        auto seq = NextDealSelector::BuildSequence();
        ASSERT_EQ(seq.size(), 4u);
        // In a sequence 2 stands for a stored hand and 1 for a random deck.
        EXPECT_EQ(std::count(seq.begin(), seq.end(), 2), c.living) << c.share;
        EXPECT_EQ(std::count(seq.begin(), seq.end(), 1), 4 - c.living) << c.share;
    }
}

TEST_F(NextDealTest, AFifthWinInARowBringsTheHardestDealAndStartsTheListAgain) {
    // Four stored wins and the one set below make the five that bring the guarantee.
    GamePrefsStore::SetRandomModeLast5RoundResult(std::vector<int32_t>{1, 1, 1, 1});
    LastGame(true);
    auto hand = Select();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->Difficulty(), 10);
    EXPECT_EQ(LastQuery().min, 10);
    EXPECT_EQ(LastQuery().max, 10);
    EXPECT_TRUE(GamePrefsStore::GetRandomModeLast5RoundResult().value_or(std::vector<int32_t>{}).empty());

    LastGame(false);
    Select();
    // The history was emptied by the guarantee, so the loss stands alone in it.
    EXPECT_EQ(GamePrefsStore::GetRandomModeLast5RoundResult(), (std::vector<int32_t>{0}));
}

TEST_F(NextDealTest, FiveLossesBringTheEasiestDeal) {
    // The new loss pushes out the oldest entry, the win, and leaves five losses.
    GamePrefsStore::SetRandomModeLast5RoundResult(std::vector<int32_t>{1, 0, 0, 0, 0});
    LastGame(false);
    auto hand = Select();
    ASSERT_TRUE(hand);
    EXPECT_EQ(LastQuery().min, 1);
    EXPECT_EQ(LastQuery().max, 1);
}

TEST_F(NextDealTest, OlderResultsDropOutWithoutAGuarantee) {
    GamePrefsStore::SetRandomModeLast5RoundResult(std::vector<int32_t>{1, 1, 0, 1, 1});
    LastGame(true);
    Select();
    EXPECT_EQ(GamePrefsStore::GetRandomModeLast5RoundResult(), (std::vector<int32_t>{1, 0, 1, 1, 1}));
    // The sequence may pick a random deck and ask for nothing, so the check covers whatever
    // queries were made.
    for (const Query& q : hands->queries) EXPECT_NE(q.min, 10);
}

TEST_F(NextDealTest, TheSwitchOffKeepsNoResults) {
    config->ints["random_gur_switch"] = 0;
    GamePrefsStore::SetRandomModeLast5RoundResult(std::vector<int32_t>{1, 1, 1, 1});
    LastGame(true);
    Select();
    // With the switch on, this win would have been the fifth and would have emptied the list.
    EXPECT_EQ(GamePrefsStore::GetRandomModeLast5RoundResult(), (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST_F(NextDealTest, ASequenceOfFourIsDealtThenANewOneIsBuilt) {
    struct Case {
        std::vector<int> range;
        int min, max;
    };
    // One value serves as both ends of the range, and an empty list leaves the default of 3 to 5.
    for (const Case& c : {Case{{4}, 4, 4}, Case{{2, 6}, 2, 6}, Case{{}, 3, 5}}) {
        // Running the fixture again keeps the counter and settings of one case out of the next.
        TearDown();
        SetUp();
        config->ints["random_gur_switch"] = 0;
        if (!c.range.empty()) config->intLists["game_random_dif"] = c.range;
        int living = 0, random = 0;
        for (int k = 0; k < 4; ++k) {
            size_t before = hands->queries.size();
            auto hand = Select();
            ASSERT_TRUE(hand);
            // A stored hand needs a query and a random deck does not, so a longer list tells them
            // apart.
            if (hands->queries.size() > before) {
                ++living;
                EXPECT_EQ(LastQuery().min, c.min);
                EXPECT_EQ(LastQuery().max, c.max);
            } else {
                ++random;
                EXPECT_EQ(hand->Id(), -1);
                EXPECT_EQ(hand->Difficulty(), -1);
                EXPECT_TRUE(hand->IsFullDeck());
            }
            EXPECT_EQ(GamePrefsStore::GetRandomModeRoundCounter(), k == 3 ? 0 : k + 1);
        }
        EXPECT_EQ(living, 2);
        EXPECT_EQ(random, 2);
        // 9 is not a mode that gets built, so any 9 left afterwards would mean the old sequence
        // was kept.
        GamePrefsStore::SetRandomModeRoundModes(std::vector<int32_t>{9, 9, 9, 9});  // a new one replaces it
        Select();
        auto seq = GamePrefsStore::GetRandomModeRoundModes();
        ASSERT_TRUE(seq);
        EXPECT_EQ(std::count(seq->begin(), seq->end(), 9), 0);
    }
}

TEST_F(NextDealTest, AStoredSequenceTooShortForTheCounterStartsOver) {
    config->ints["random_gur_switch"] = 0;
    GamePrefsStore::SetRandomModeRoundModes(std::vector<int32_t>{2, 1});
    // Counter 3 points past a sequence of two. The selector deals a random deck and returns to 0
    // instead of reading beyond the end.
    GamePrefsStore::SetRandomModeRoundCounter(3);
    auto hand = Select();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->Id(), -1);
    EXPECT_EQ(GamePrefsStore::GetRandomModeRoundCounter(), 0);
}

TEST_F(NextDealTest, AFullShareLeavesTheChoiceToTheAdaptiveStrategy) {
    // Unlike 0.99, which still builds a sequence with three stored hands, a full share bypasses
    // the sequence.
    GamePrefsStore::SetRandomModeFixedHandPercent(1.0f);
    LastGame(true);
    auto hand = Select();
    ASSERT_TRUE(hand);
    EXPECT_EQ(GamePrefsStore::GetLastMode(), "Placement");
    EXPECT_EQ(GamePrefsStore::GetHandsIndex(), 1);  // the won game was counted
    EXPECT_EQ(GamePrefsStore::GetTotalScore(), 1);
}

}  // namespace
}  // namespace sol::testing
