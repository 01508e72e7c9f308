// The stage positions the main page and the mode switch use.
#include "launcher_fixture.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/stage_data_manager.h"

namespace sol::testing {
namespace {

class StagePositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTempDir("stage");
        ResetProcessState(dir_);
        StageDataManager::ResetForTests();
        GameModePrefs::ResetForTests();
        ChapterData c1{0, 11, 0, "", "", {{0, 101, 5, 3}, {1, 102, 6, 2}}};
        ChapterData c2{1, 12, 0, "", "", {{0, 201, 7, 4}}};
        StageDataManager::Instance().SetChapterList({c1, c2});
    }
    void TearDown() override {
        StageDataManager::ResetForTests();
        StagePositionSource::ResetForTests();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(StagePositionTest, UnsetPositionsReadAsTheFirstSection) {
    auto& s = StageDataManager::Instance();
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
    EXPECT_TRUE(s.IsLastRoundOfSection());
    EXPECT_EQ(s.GetRoundOrdinalInChapter(), 2);
    s.SelectNewestPosition();
    EXPECT_EQ(s.GetCurrentPosition(), (StageProgressId{11, 102, 1}));
    EXPECT_EQ(s.GetRoundOrdinalInChapter(), 4);
    // A round past the section's count reads as its first.
    s.SetCurrentPosition({12, 201, 9});
    EXPECT_EQ(s.CurrentRoundIndex(), 0);
}

TEST_F(StagePositionTest, PlayerDataSeesTheStagePositionOnlyInTheChallengeMode) {
    StageDataManager::InstallPositionSource();
    StageDataManager::Instance().SetCurrentPosition({12, 201, 1});
    GameModePrefs::Instance().SetFreedomMode();
    EXPECT_EQ(StagePositionSource::CurrentPosition(), StageProgressId::FreePlay());
    GameModePrefs::Instance().SetChallengeMode();
    EXPECT_EQ(StagePositionSource::CurrentPosition(), (StageProgressId{12, 201, 1}));
    EXPECT_EQ(GameModePrefs::Instance().GetGameModeLabel(), "Challenge");
}

}  // namespace
}  // namespace sol::testing
