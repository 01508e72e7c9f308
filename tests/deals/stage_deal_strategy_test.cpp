/*
 * Tests which difficulty the stage mode asks for as a player moves through chapters, replays
 * rounds and replaces deals. The strategy starts with a fixed list for the first chapter, grades
 * the player once from those rounds, then adjusts by replay count, with an easy guarantee deal
 * after many replays. Its state is kept in KPPreferences and in a singleton manager, so tests seed
 * the preferences, set the fake stage's flags and then select. Most expectations go through Asked,
 * which reads the difficulty from the recorded query.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "strategy_fixture.h"

namespace sol::testing {
namespace {

class StageStrategyTest : public StrategyTest {
protected:
    void SetUp() override {
        StrategyTest::SetUp();
        table->mode = GameModeType::stage;
    }
    StageDealStrategyManager& Manager() { return StageDealStrategyManager::Instance(); }
    // Returns the difficulty of the one query the selection must make; equal ends mean an exact
    // level was asked for. It uses EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    int32_t Asked(NewGameMode way = NewGameMode::Deal) {
        size_t before = hands->queries.size();
        auto hand = Manager().SelectHand(way);
        EXPECT_TRUE(hand);
        EXPECT_EQ(hands->queries.size(), before + 1);
        EXPECT_EQ(LastQuery().min, LastQuery().max);
        return LastQuery().min;
    }
    // Writes the first chapter's rounds as JSON, so {{4, 2}} becomes
    // [{"difficulty":4,"playCount":2}].
    static void StoreChoices(const std::vector<std::pair<int, int>>& difficultyAndPlays) {
        nlohmann::json a = nlohmann::json::array();
        for (auto [d, p] : difficultyAndPlays) a.push_back({{"difficulty", d}, {"playCount", p}});
        KPPreferences::SetString("Stage_Mode_New_State_Datas", a.dump());
    }
    // Puts the player past the first chapter, in the feedback state, with a given difficulty and
    // replay count. The key spellings must match the ones the manager uses.
    void Feedback(int current, int replays) {
        KPPreferences::SetInt("Stage_Card_Strategy_State",
                              static_cast<int>(StageDealStrategyKind::DoFeedback));
        KPPreferences::SetInt("State_Mode_Current_Difficuty", current);
        KPPreferences::SetInt("State_Mode_Current_Replay_Count", replays);
        stage->chapter = 2;
    }
};

TEST_F(StageStrategyTest, TheFirstChapterDealsTheFixedRoundDifficulties) {
    const int expected[] = {0, 2, 1, 4, 5, 3, 1};  // past the list: difficulty 1
    for (int ordinal = 0; ordinal < 7; ++ordinal) {
        stage->ordinal = ordinal;
        EXPECT_EQ(Asked(), expected[ordinal]) << "round " << ordinal;
    }
    EXPECT_EQ(Manager().GetState(), StageDealStrategyKind::NewPlayer);
}

TEST_F(StageStrategyTest, ARoundReplacedAfterEnoughPlaysIsEased) {
    struct Case {
        int difficulty, plays;
        int asked, playsAfter;
    };
    // Two plays are enough to ease a round: 4 drops to 3 and its count restarts, while one play
    // changes nothing. Difficulty 1 is not lowered to 0, and 0 stays 0.
    for (const Case& c : {Case{4, 2, 3, 0}, Case{4, 1, 4, 1}, Case{1, 3, 1, 0}, Case{0, 2, 0, 0}}) {
        TearDown();
        SetUp();
        StoreChoices({{c.difficulty, c.plays}});
        EXPECT_EQ(Asked(NewGameMode::Replace), c.asked) << c.difficulty << "/" << c.plays;
        StageDealStrategyManager::ResetForTests();  // read back what was stored
        EXPECT_EQ(Manager().GetStrategyValueForSave(), c.playsAfter) << c.difficulty << "/" << c.plays;
    }
}

TEST_F(StageStrategyTest, ReplaysOfAFirstChapterRoundAreCounted) {
    stage->ordinal = 1;
    Manager().UpdateStrategy();
    Manager().UpdateStrategy();
    EXPECT_EQ(Manager().GetStrategyValueForSave(), 2);
    // Ordinal 9 has no entry in the list, so the update changes nothing and the value to save is
    // 0.
    stage->ordinal = 9;  // outside the list: nothing to count
    Manager().UpdateStrategy();
    EXPECT_EQ(Manager().GetStrategyValueForSave(), 0);
}

TEST_F(StageStrategyTest, TheFirstStageAfterTheFirstChapterGradesThePlayer) {
    // Difficulties 5 and 6 were both played twice, and the higher one becomes the grade.
    StoreChoices({{5, 2}, {2, 3}, {6, 2}, {4, 1}});
    stage->chapter = 1;
    EXPECT_EQ(Asked(), 6);
    EXPECT_EQ(Manager().GetState(), StageDealStrategyKind::FixGrade);
    EXPECT_EQ(KPPreferences::GetInt("State_Mode_Current_Difficuty", 1), 6);

    // Ties on distance and plays go to the highest difficulty.
    TearDown();
    SetUp();
    // Here 3 and 9 tie with one play each, so 9 wins.
    StoreChoices({{3, 1}, {7, 3}, {9, 1}});
    stage->chapter = 1;
    EXPECT_EQ(Asked(), 9);
    // The next stage leaves the grade for feedback.
    stage->firstOfSection = false;
    KPPreferences::SetInt("State_Mode_Current_Replay_Count", 0);
    // No replays on the graded stage raise the difficulty by one, from 9 to 10.
    EXPECT_EQ(Asked(), 10);
    EXPECT_EQ(Manager().GetState(), StageDealStrategyKind::DoFeedback);
}

TEST_F(StageStrategyTest, FeedbackFollowsTheReplaysOfTheLastStage) {
    struct Case {
        int replays;
        int asked;
        int stored;
        StageDealStrategyKind state;
    };
    // Starting from 4, no replay goes up one, one or two keep it, and three or four go down one.
    // Five replays ask for 1 at once but store 2, the level for the deal after the guarantee.
    const Case cases[] = {
        {0, 5, 5, StageDealStrategyKind::DoFeedback},  {1, 4, 4, StageDealStrategyKind::DoFeedback},
        {2, 4, 4, StageDealStrategyKind::DoFeedback},  {3, 3, 3, StageDealStrategyKind::DoFeedback},
        {4, 3, 3, StageDealStrategyKind::DoFeedback},  {5, 1, 2, StageDealStrategyKind::Guarantees},
        {-1, 4, 4, StageDealStrategyKind::DoFeedback},  // nothing counted yet
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Feedback(4, c.replays);
        EXPECT_EQ(Asked(), c.asked) << c.replays << " replays";
        EXPECT_EQ(KPPreferences::GetInt("State_Mode_Current_Difficuty", 1), c.stored)
            << c.replays << " replays";
        EXPECT_EQ(Manager().GetState(), c.state) << c.replays << " replays";
        // The count restarts for the new stage. The default of -1 makes a missing value fail
        // instead of passing as 0.
        EXPECT_EQ(KPPreferences::GetInt("State_Mode_Current_Replay_Count", -1), 0);
    }
}

TEST_F(StageStrategyTest, AGuaranteeDealIsFollowedByTheStoredDifficulty) {
    Feedback(4, 5);
    EXPECT_EQ(Asked(), 1);
    EXPECT_EQ(Asked(NewGameMode::Replace), 1);  // a replace keeps the guarantee
    EXPECT_EQ(Manager().GetState(), StageDealStrategyKind::Guarantees);
    // The deal after the guarantee uses the stored 2 as it is, although a count of 0 would raise
    // it to 3 in the feedback state.
    EXPECT_EQ(Asked(), 2);
    EXPECT_EQ(Manager().GetState(), StageDealStrategyKind::DoFeedback);
}

TEST_F(StageStrategyTest, TheLastRoundOfASectionIsEasedAndSetsTheNextSectionsStart) {
    Feedback(6, 0);
    stage->lastOfSection = true;
    // An ordinary round with no replays would go from 6 up to 7; the last of a section goes down
    // to 5.
    EXPECT_EQ(Asked(), 5);
    EXPECT_EQ(KPPreferences::GetInt("State_Mode_Last_Round_Difficuty", 1), 5);

    // Replayed often, the first round of the next section starts two below it.
    stage->lastOfSection = false;
    stage->firstOfSection = true;
    KPPreferences::SetInt("State_Mode_Last_Replay_Count", 5);
    // The start comes from the last round's own difficulty and replay count: 5 - 2 = 3.
    EXPECT_EQ(Asked(), 3);

    // Once every stage is finished the last round keeps its difficulty.
    stage->firstOfSection = false;
    stage->lastOfSection = true;
    stage->allFinished = true;
    KPPreferences::SetInt("State_Mode_Current_Difficuty", 7);
    EXPECT_EQ(Asked(), 7);
}

TEST_F(StageStrategyTest, ReplaysAfterTheFirstChapterCountForTheRightRound) {
    Feedback(4, 0);
    Manager().UpdateStrategy();
    EXPECT_EQ(KPPreferences::GetInt("State_Mode_Current_Replay_Count", -1), 1);
    // From here the update writes to the last round's key, not the current one, and the value to
    // save follows that key.
    stage->lastOfSection = true;
    Manager().UpdateStrategy();
    EXPECT_EQ(KPPreferences::GetInt("State_Mode_Last_Replay_Count", -1), 0);
    EXPECT_EQ(Manager().GetStrategyValueForSave(), 0);
}

TEST_F(StageStrategyTest, AnOlderStageDealsItsSavedDealAgain) {
    table->playingNewest = false;
    HandRecord saved(4242, 7, HandRecord::BuiltInHand().CardIds());
    stage->saved = StageSavedDeal{saved, 7};
    auto hand = Manager().SelectHand(NewGameMode::Deal);
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->Id(), 4242);
    EXPECT_EQ(hand->CardIds(), saved.CardIds());
    // The saved cards are dealt as stored, without asking the hand table.
    EXPECT_TRUE(hands->queries.empty());

    EXPECT_EQ(Asked(NewGameMode::Replace), 7);       // a new deal of the saved difficulty
    stage->saved = StageSavedDeal{std::nullopt, 7};  // the saved text did not parse
    // Without a readable hand the saved 7 is not used either; the deal falls back to difficulty 1.
    EXPECT_EQ(Asked(NewGameMode::Deal), 1);
    stage->saved.reset();
    EXPECT_EQ(Asked(NewGameMode::Replace), 1);
}

TEST_F(StageStrategyTest, DamagedStoredChoicesFallBackToTheDefaults) {
    KPPreferences::SetString("Stage_Mode_New_State_Datas", "{not json");
    stage->ordinal = 1;
    // Unreadable JSON gives way to the default list, where round 1 has difficulty 2.
    EXPECT_EQ(Asked(), 2);
    KPPreferences::SetInt("Stage_Card_Strategy_State", 17);
    // The manager already holds its state in memory, so it must be reset to read the stored 17,
    // which is no known state.
    StageDealStrategyManager::ResetForTests();
    EXPECT_EQ(Manager().GetState(), StageDealStrategyKind::NewPlayer);
}

TEST_F(StageStrategyTest, NoHandOfTheDifficultyGivesNone) {
    // The first round asks for difficulty 0. With no such hand the result is empty, and no other
    // level is tried.
    hands->missing[0] = true;
    EXPECT_FALSE(Manager().SelectHand(NewGameMode::Deal));
}

}  // namespace
}  // namespace sol::testing
