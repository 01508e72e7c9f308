/*
 * Plays series of games through the strategy manager and follows a player from ten placement games
 * to normal phases and guarantee deals. SelectHand takes the result of the game just finished,
 * updates the stored progress and then chooses the next hand, so a check after the call sees both
 * effects. LastQuery shows the difficulty range and the excluded hands the manager asked for.
 * Progress is kept in GamePrefsStore, which lets a test start in the middle of a phase by writing
 * the values first.
 */
#include <gtest/gtest.h>

#include "strategy_fixture.h"

namespace sol::testing {
namespace {

class GameStrategyTest : public StrategyTest {
protected:
    // A player past placement, in the middle of a normal phase.
    void StartNormal(std::string_view level, int experience, int handsIndex, int phaseWins, int winStreak = 0,
                     int lossStreak = 0) {
        GamePrefsStore::SetPlayedPlacementMode(1);
        // Today's date keeps the thirty-day rule from sending the player back to placement.
        GamePrefsStore::SetLastPlayTime(GamePrefsStore::LocalDateDashed());
        GamePrefsStore::SetLastMode("Normal");
        GamePrefsStore::SetLastLevel(level);
        GamePrefsStore::SetLastExperiment(experience);
        GamePrefsStore::SetHandsIndex(handsIndex);
        // This value holds the wins of the current phase, from which the experience change is
        // worked out when the phase ends.
        GamePrefsStore::SetTotalScore(phaseWins);
        GamePrefsStore::SetWinningStreak(winStreak);
        GamePrefsStore::SetContinuouslyLost(lossStreak);
    }
    GameStrategyManager& Manager() { return GameStrategyManager::Instance(); }
};

TEST_F(GameStrategyTest, PlacementAsksForTheFixedDifficultiesWithoutRepeatingHands) {
    std::vector<int32_t> asked;
    HandRecord first = Manager().SelectFirstHand();
    asked.push_back(LastQuery().min);
    EXPECT_EQ(first.Difficulty(), 1);
    for (int game = 1; game < 10; ++game) {
        // Alternating results keep both streaks short, so no guarantee deal interrupts the ten
        // placement games.
        Manager().SelectHand(game % 2 == 0);
        asked.push_back(LastQuery().min);
        EXPECT_EQ(LastQuery().min, LastQuery().max);
        EXPECT_EQ(LastQuery().excluded.size(), static_cast<size_t>(game));  // the phase's earlier hands
    }
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 4, 7, 4, 6, 4, 2, 4, 3, 5}));
    EXPECT_EQ(GamePrefsStore::GetLastMode(), "Placement");
    EXPECT_EQ(GamePrefsStore::GetPlayedPlacementMode(), 1);
}

TEST_F(GameStrategyTest, PlacementWinsGradeThePlayer) {
    struct Case {
        int wins;
        const char* level;
        int gradingIndex;
    };
    for (const Case& c : {Case{0, "VeryEasy", 0}, Case{2, "VeryEasy", 0}, Case{3, "Easy", 1},
                          Case{7, "Normal", 2}, Case{9, "Hard", 3}, Case{10, "Hard", 3}}) {
        // Each case needs a fresh player, so the fixture is rebuilt inside the loop; otherwise the
        // grade and streaks of the case before would carry over.
        TearDown();
        SetUp();
        // -1 is not a grading index, so a listener that was never called makes the check fail.
        int reported = -1;
        Manager().SetGradingListener([&](int32_t index) { reported = index; });
        Manager().SelectFirstHand();
        // The first hand has no result yet; the tenth result closes placement and sets the grade.
        for (int game = 0; game < 10; ++game) Manager().SelectHand(game < c.wins);
        EXPECT_EQ(GamePrefsStore::GetLastLevel(), c.level) << c.wins << " wins";
        EXPECT_EQ(GamePrefsStore::GetInitLevel(), c.level) << c.wins << " wins";
        EXPECT_EQ(GamePrefsStore::GetLastExperiment(), 100) << c.wins << " wins";
        EXPECT_EQ(reported, c.gradingIndex) << c.wins << " wins";
        // Wins come first, so the phase ends on a run of 10 - wins losses (or 10 wins).
        const bool guarantee = c.wins == 10 || 10 - c.wins >= 5;
        // With 7 wins the run ends on 3 losses and play goes on in Normal; with 3 wins it ends on
        // 7 losses, enough for a guarantee.
        EXPECT_EQ(GamePrefsStore::GetLastMode(), guarantee ? "Guarantee" : "Normal") << c.wins << " wins";
    }
}

TEST_F(GameStrategyTest, TheNormalPhaseDealsItsLevelsRangesInADrawnOrder) {
    StartNormal("Normal", 100, 0, 0);
    // The order is random but the contents are not, so a multiset compares the ranges and still
    // counts 3-4 three times.
    std::multiset<std::pair<int, int>> ranges;
    for (int game = 0; game < 5; ++game) {
        Manager().SelectHand(game % 2 == 0);
        ranges.insert({LastQuery().min, LastQuery().max});
    }
    // Index 0 after the first counted game is past the phase of the previous one: one full new order.
    EXPECT_EQ(ranges, (std::multiset<std::pair<int, int>>{{1, 2}, {3, 4}, {3, 4}, {3, 4}, {5, 10}}));
}

TEST_F(GameStrategyTest, ANormalPhaseMovesTheExperienceAndTheLevel) {
    struct Case {
        const char* level;
        int experience;
        int wins;
        const char* newLevel;
        int newExperience;
    };
    // The share of wins in five games sets the change: none gives -50, one -30, three 0, four +10
    // and five +20. Reaching a level's maximum moves the player up and restarts at 100, as 190 +
    // 20 = 210 does for Easy. Falling below zero moves the player down to 100 in the level
    // beneath, except at the lowest level, where the value stops at 0.
    const Case cases[] = {
        {"Normal", 100, 1, "Normal", 70},       // -30 at 20 %
        {"Normal", 20, 0, "Easy", 100},         // -50 falls a level
        {"VeryEasy", 30, 0, "VeryEasy", 0},     // the lowest level does not fall
        {"VeryHard", 140, 5, "VeryHard", 150},  // capped
        {"Easy", 190, 5, "Normal", 100},        // 210 reaches the maximum 200 of Easy
        {"Hard", 290, 4, "VeryHard", 100},      // +10 reaches 300
        {"Hard", 100, 3, "Hard", 100},          // 60 % changes nothing
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const bool lastWon = c.wins > 0;
        // Index 4 makes the next result the fifth and last of the phase. That result adds its own
        // win, so one fewer is stored beforehand.
        StartNormal(c.level, c.experience, 4, c.wins - (lastWon ? 1 : 0));
        Manager().SelectHand(lastWon);
        EXPECT_EQ(GamePrefsStore::GetLastLevel(), c.newLevel) << c.level << " " << c.experience;
        EXPECT_EQ(GamePrefsStore::GetLastExperiment(), c.newExperience) << c.level << " " << c.experience;
        // Both phase counters restart, or the next phase would begin with old wins.
        EXPECT_EQ(GamePrefsStore::GetHandsIndex(), 0);
        EXPECT_EQ(GamePrefsStore::GetTotalScore(), 0);
    }
}

TEST_F(GameStrategyTest, APhaseThatDoesNotSplitIntoFifthsLeavesTheExperience) {
    // Three ranges make a phase of three games, so index 2 is the last one. One win in three is
    // about 33 %, which matches no step of 20 %, and the experience stays as it is.
    config->stringLists["strategy_dif_veryeasy"] = {"1-2", "1-2", "3-10"};
    StartNormal("Normal", 100, 2, 0);
    Manager().SelectHand(true);  // 1 of 3
    EXPECT_EQ(GamePrefsStore::GetLastExperiment(), 100);
    EXPECT_EQ(GamePrefsStore::GetHandsIndex(), 0);
}

TEST_F(GameStrategyTest, TenWinsInARowBringAHardGuaranteeUntilOneIsLost) {
    // Nine wins in a row are stored, so the next one completes the streak of ten.
    StartNormal("Normal", 100, 2, 2, 9);
    Manager().SelectHand(true);  // the 10th win in a row
    EXPECT_EQ(LastQuery().min, 10);
    EXPECT_EQ(LastQuery().max, 10);
    EXPECT_EQ(GamePrefsStore::GetLastMode(), "Guarantee");
    EXPECT_EQ(DealStrategyState::Instance().GetRoundTypeForLog(), DealStrategyType::win_gurantee);

    Manager().SelectHand(true);  // won the guarantee: another one
    EXPECT_EQ(LastQuery().min, 10);
    EXPECT_EQ(LastQuery().excluded.size(), 0u);  // a new guarantee phase starts its own list

    Manager().SelectHand(false);  // lost it: back to the normal phase where it stopped
    EXPECT_EQ(GamePrefsStore::GetLastMode(), "Normal");
    // The tenth win was still counted in the normal phase, moving the index from 2 to 3. The two
    // guarantee games did not move it.
    EXPECT_EQ(GamePrefsStore::GetHandsIndex(), 3);
    EXPECT_NE(LastQuery().min, 10);
}

TEST_F(GameStrategyTest, FiveLossesInARowBringAnEasyGuarantee) {
    // Four losses are stored, so the next one is the fifth. This guarantee ends with a win, the
    // hard one with a loss.
    StartNormal("Easy", 100, 1, 0, 0, 4);
    Manager().SelectHand(false);
    EXPECT_EQ(LastQuery().min, 1);
    EXPECT_EQ(LastQuery().max, 1);
    EXPECT_EQ(DealStrategyState::Instance().GetRoundTypeForLog(), DealStrategyType::lose_gurantee);
    Manager().SelectHand(true);  // won the easy deal: the guarantee is over
    EXPECT_EQ(GamePrefsStore::GetLastMode(), "Normal");
}

TEST_F(GameStrategyTest, AnEmptyHandsTableDealsTheBuiltInHand) {
    // Placement opens with difficulty 1, so hiding that one is enough to make the first query come
    // back empty.
    hands->missing[1] = true;
    HandRecord hand = Manager().SelectFirstHand();
    EXPECT_EQ(hand.Id(), HandRecord::BuiltInHand().Id());
    EXPECT_TRUE(hand.IsFullDeck());
}

TEST_F(GameStrategyTest, ThirtyDaysAwayRestartThePlacement) {
    struct Case {
        const char* lastPlay;
        bool expired;
    };
    // The second and third dates are neighbours on either side of the limit. Text that is not a
    // date counts as not expired, so a damaged value does not cost the player a level.
    for (const Case& c : {Case{"2026-05-01", true}, Case{"2026-05-16", true}, Case{"2026-05-17", false},
                          Case{"2026-06-14", false}, Case{"garbage", false}}) {
        TearDown();
        SetUp();
        StartNormal("Hard", 120, 2, 1);
        GamePrefsStore::SetLastPlayTime(c.lastPlay);
        // Gives the old phase some remembered hands, so that forgetting them can be observed in
        // the query.
        GamePrefsStore::SetLastHandsIds({5, 6});
        // Asked before SelectHand, because that call already acts on the expiry and changes the
        // mode.
        EXPECT_EQ(GameStrategyManager::IsPlacementExpired(), c.expired) << c.lastPlay;
        Manager().SelectHand(true);
        EXPECT_EQ(GamePrefsStore::GetLastMode(), c.expired ? "Placement" : "Normal") << c.lastPlay;
        if (c.expired) {
            // A restart also resets the experience, from 120 to 0.
            EXPECT_EQ(DealStrategyState::Instance().GetExperiment(), 0);
            EXPECT_EQ(LastQuery().excluded.size(), 0u);  // the old phase's hands were forgotten
        }
    }
}

TEST_F(GameStrategyTest, TheStateForAnalyticsFollowsTheStoredMode) {
    struct Case {
        const char* mode;
        int guaranteeStatus;
        DealStrategyType type;
    };
    // The stored mode alone decides the type, except for Guarantee, where status 1 means it
    // followed wins and 0 that it followed losses.
    for (const Case& c :
         {Case{"Placement", 1, DealStrategyType::granding}, Case{"Normal", 1, DealStrategyType::package},
          Case{"Guarantee", 1, DealStrategyType::win_gurantee},
          Case{"Guarantee", 0, DealStrategyType::lose_gurantee},
          Case{"UnSelected", 1, DealStrategyType::default_mode}}) {
        TearDown();
        SetUp();
        StartNormal("Hard", 120, 0, 0);
        GamePrefsStore::SetLastMode(c.mode);
        GamePrefsStore::SetGuaranteeStatus(c.guaranteeStatus);
        EXPECT_EQ(DealStrategyState::Instance().GetRoundTypeForLog(), c.type) << c.mode;
        // Levels count from 1 here, so Hard is 4, whereas the grading listener reports the same
        // level as 3.
        EXPECT_EQ(DealStrategyState::Instance().GetDifficultyForLog(), 4);
        EXPECT_EQ(DealStrategyState::Instance().GetExperiment(), 120);
    }
}

}  // namespace
}  // namespace sol::testing
