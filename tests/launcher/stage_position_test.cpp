// The stage positions the main page and the mode switch use.
#include "launcher_fixture.h"
#include "table/modes/game_mode_prefs.h"
#include "core/player/user_data_db.h"
#include "table/modes/stage_data_manager.h"
#include "table/modes/stage_progress_source.h"

namespace sol::testing {
namespace {

class StagePositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTempDir("stage");
        ResetProcessState(dir_);
        // The last number of a section is its count of rounds: 101 has three, 102 has two and 201
        // has four. The ordinals and the out-of-range round below depend on these counts.
        ChapterData c1{0, 11, 0, "", "", {{0, 101, 5, 3}, {1, 102, 6, 2}}};
        ChapterData c2{1, 12, 0, "", "", {{0, 201, 7, 4}}};
        StageDataManager::Instance().SetChapterList({c1, c2});
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(StagePositionTest, UnsetPositionsReadAsTheFirstSection) {
    auto& s = StageDataManager::Instance();
    // Nothing has been stored yet, so both positions fall back to the first chapter's first
    // section at round 0.
    EXPECT_EQ(s.GetCurrentPosition(), (StageProgressId{11, 101, 0}));
    EXPECT_EQ(s.GetNewestPosition(), (StageProgressId{11, 101, 0}));
    EXPECT_TRUE(s.IsPlayingNewest());
    EXPECT_TRUE(s.IsFirstRoundOfSection());
}

TEST_F(StagePositionTest, ChallengeButtonPlaysFromTheNewestPosition) {
    auto& s = StageDataManager::Instance();
    s.SetNewestPosition({11, 102, 1});
    s.SetCurrentPosition({11, 101, 2});
    EXPECT_FALSE(s.IsPlayingNewest());
    // Round indices start at 0, so index 2 is the last of section 101's three rounds.
    EXPECT_TRUE(s.IsLastRoundOfSection());
    EXPECT_EQ(s.GetRoundOrdinalInChapter(), 2);
    s.SelectNewestPosition();
    EXPECT_EQ(s.GetCurrentPosition(), (StageProgressId{11, 102, 1}));
    // The ordinal adds the rounds of the sections before: three from 101 plus index 1 in 102 gives
    // 4.
    EXPECT_EQ(s.GetRoundOrdinalInChapter(), 4);
    // A round past the section's count reads as its first.
    s.SetCurrentPosition({12, 201, 9});
    EXPECT_EQ(s.CurrentRoundIndex(), 0);
}

TEST_F(StagePositionTest, PlayerDataSeesTheStagePositionOnlyInTheChallengeMode) {
    StageDataManager::InstallPositionSource();
    StageDataManager::Instance().SetCurrentPosition({12, 201, 1});
    GameModePrefs::Instance().SetFreedomMode();
    // The stage position is already stored here, yet the installed source hides it behind the
    // free-play id until the mode changes.
    EXPECT_EQ(StagePositionSource::CurrentPosition(), StageProgressId::FreePlay());
    GameModePrefs::Instance().SetChallengeMode();
    EXPECT_EQ(StagePositionSource::CurrentPosition(), (StageProgressId{12, 201, 1}));
    EXPECT_EQ(GameModePrefs::Instance().GetGameModeLabel(), "Challenge");
}

// The stage deal strategy reads the saved deal of the position being replayed.
TEST_F(StagePositionTest, ReplayedStageGivesItsSavedDeal) {
    UserDataDB::ResetForTests();
    ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
    std::string ids;
    // Builds a full deck of 52 ids in falling order, "51|50|...|0", with no separator after the
    // last one.
    for (int i = 51; i >= 0; --i) ids += std::to_string(i) + (i ? "|" : "");
    struct Case {
        StageProgressId position;
        std::string table;
        // Whether a row exists and whether its table text yields a hand are separate answers: the
        // second case has a saved deal without a hand.
        bool saved;
        bool hand;
        int difficulty;
    };
    const std::vector<Case> cases = {
        {{11, 101, 0}, R"({"cardids":")" + ids + R"(","difficult":"4","handId":"77"})", true, true, 4},
        {{11, 101, 1}, "{not json", true, false, 3},
        {{11, 102, 0}, "", false, false, 0},
    };
    for (const auto& c : cases) {
        // The case with an empty table writes no row at all, which is how a position that was
        // never played looks.
        if (!c.table.empty())
            ASSERT_TRUE(UserDataDB::Instance().UpdateCardTableInfo(c.position.chapterId, c.position.sectionId,
                                                                   c.position.roundIndex, c.table, "{}",
                                                                   std::to_string(c.difficulty), "77", 0));
    }
    StageDataProgress progress;
    for (const auto& c : cases) {
        StageDataManager::Instance().SetCurrentPosition(c.position);
        auto saved = progress.SavedDealOfCurrentPosition();
        ASSERT_EQ(saved.has_value(), c.saved) << c.table;
        if (!saved) continue;
        // For the unreadable table the 3 can only come from the difficulty stored beside it, so a
        // broken text loses the hand but not the difficulty.
        EXPECT_EQ(saved->difficulty, c.difficulty);
        ASSERT_EQ(saved->hand.has_value(), c.hand) << c.table;
        if (saved->hand) EXPECT_EQ(saved->hand->Id(), 77);
    }
    // The last case left the position in chapter 11, which is the first entry of the list.
    EXPECT_EQ(progress.CurrentChapterIndex(), 0);
    UserDataDB::ResetForTests();
}

}  // namespace
}  // namespace sol::testing
