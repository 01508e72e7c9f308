// The challenge positions moving after won rounds, built from configuration rows.
#include "launcher_fixture.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/stage_data_manager.h"

namespace sol::testing {
namespace {

// Two chapters of 3 and 5 sections; section ids are chapter * 10 + k, 3 rounds each except the
// second chapter's third section (5 rounds).
std::vector<ChapterModel> TwoChapters() {
    // The last field lists the section ids, split by "|"; its order is the playing order.
    return {{1, 5, "1|2|3", "4|5|6", "11|12|13"}, {2, 6, "1|2|3", "4|5|6", "21|22|23|24|25"}};
}

std::vector<SectionModel> SectionsOf(const std::vector<int>& ids) {
    std::vector<SectionModel> rows;
    // The second number links a section to its item row: section 11 points to item 2011, whose
    // text names the board.
    for (int id : ids) rows.push_back({id, 2000 + id, id == 23 ? 5 : 3});
    return rows;
}

class StageProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTempDir("stage_progress");
        ResetProcessState(dir_);
        StageDataManager::ResetForTests();
        GameModePrefs::ResetForTests();
        chapters_ = TwoChapters();
        sections_ = SectionsOf({11, 12, 13, 21, 22, 23, 24, 25});
        // Three shapes of board text for the lookup test: a plain number, a number followed by
        // another field, and text that is no number.
        items_ = {
            {2011, 2, 3, -1, -1, "13001"}, {2012, 2, 3, -1, -1, "13002|x"}, {2013, 2, 3, -1, -1, "board"}};
        auto& t = StageTables::Get();
        // The tables read the fixture's members at each call, so a test can edit the rows and then
        // call Init to load the changed data.
        t.chapters = [this] { return chapters_; };
        t.sections = [this] { return sections_; };
        t.items = [this] { return items_; };
        t.levels = [] { return std::vector<LevelModel>{{1, 100}, {2, 120}}; };
    }
    void TearDown() override {
        StageDataManager::ResetForTests();
        // The table functions hold a pointer to this fixture, so they must be dropped before it is
        // destroyed.
        StageTables::ResetForTests();
        std::filesystem::remove_all(dir_);
    }
    StageDataManager& S() { return StageDataManager::Instance(); }
    // Wins rounds at the current position until `kind` comes back (at most `limit` wins).
    int WinUntil(UnlockKind kind, int limit = 40) {
        // The matching win is counted too. Running out of wins gives -1, which can't equal an
        // expected count, and the limit keeps a wrong flow from looping forever.
        for (int i = 1; i <= limit; ++i)
            if (S().AdvanceAfterWin() == kind) return i;
        return -1;
    }

    std::filesystem::path dir_;
    std::vector<ChapterModel> chapters_;
    std::vector<SectionModel> sections_;
    std::vector<ItemModel> items_;
};

TEST_F(StageProgressTest, WinsAtTheNewestMoveBothPositionsAndReplaysOnlyTheCurrent) {
    // Starts at section 11, round 0. Its three rounds give two round unlocks, and the third win
    // moves on to section 12.
    S().Init();
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::UnlockRound);
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::UnlockRound);
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::UnlockSection);
    EXPECT_EQ(S().GetCurrentPosition(), (StageProgressId{1, 12, 0}));
    EXPECT_EQ(S().GetNewestPosition(), (StageProgressId{1, 12, 0}));

    // Replaying the passed section: the same win moves the current position only.
    S().SelectSection(1, 11);
    EXPECT_EQ(S().GetCurrentPosition(), (StageProgressId{1, 11, 0}));
    // Choosing a passed section starts it at round 0, so the test jumps to its last round to make
    // one win finish it.
    S().SetCurrentRoundIndex(2);
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::UnlockOldSection);
    EXPECT_EQ(S().GetCurrentPosition(), (StageProgressId{1, 12, 0}));
    EXPECT_EQ(S().GetNewestPosition(), (StageProgressId{1, 12, 0}));
    // The replay has caught up with the newest position, so the next win counts as new progress
    // again.
    EXPECT_TRUE(S().IsPlayingNewest());

    // Tapping the newest section keeps its round.
    S().SetNewestRoundIndex(1);
    S().SelectSection(1, 12);
    EXPECT_EQ(S().CurrentRoundIndex(), 1);

    // From round 1 of section 12, two wins finish that section and three more finish section 13:
    // five in all.
    EXPECT_EQ(WinUntil(UnlockKind::UnlockChapter), 5);
    EXPECT_EQ(S().GetNewestPosition(), (StageProgressId{2, 21, 0}));
    S().SelectSection(1, 13);
    S().SetCurrentRoundIndex(2);
    // Section 13 is the last of chapter 1, so the replay crosses into the next chapter, again
    // without moving the newest position.
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::UnlockOldChapter);
    EXPECT_EQ(S().GetCurrentPosition(), (StageProgressId{2, 21, 0}));
}

TEST_F(StageProgressTest, TheVeryLastRoundFinishesAllAndANewChapterContinuesAfterRestart) {
    S().Init();
    S().SetCurrentPosition({2, 25, 2});
    S().SetNewestPosition({2, 25, 2});
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::AllFinish);
    // A second win at the end gives the same answer and leaves the position where it is, rather
    // than running past the last round.
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::AllFinish);
    EXPECT_TRUE(S().IsAllFinished());
    EXPECT_EQ(S().GetNewestPosition(), (StageProgressId{2, 25, 2}));
    EXPECT_TRUE(S().IsNewestAtLastSection());

    chapters_.push_back({3, 7, "1|2|3", "4|5|6", "31|32"});
    sections_.push_back({31, 2031, 4});
    sections_.push_back({32, 2032, 4});
    // Dropping the singleton stands for a restart: the stored positions and the finished flag
    // survive it, and Init then finds the added chapter behind the old end.
    StageDataManager::ResetForTests();
    S().Init();
    EXPECT_EQ(S().GetCurrentPosition(), (StageProgressId{3, 31, 0}));
    EXPECT_EQ(S().GetNewestPosition(), (StageProgressId{3, 31, 0}));
    EXPECT_TRUE(S().IsAllFinished()) << "the flag stays until a win moves into a following chapter";
    // Two sections of four rounds make eight wins, and the eighth ends the list again.
    EXPECT_EQ(WinUntil(UnlockKind::AllFinish), 8);
}

TEST_F(StageProgressTest, GapsAndBadIdsInTheSectionsTextAreSkipped) {
    // 99 has no section row and x is no number, so only the first and the fourth entry remain.
    chapters_[0].Sections = "11|99|x|13";
    S().Init();
    const ChapterData* c = S().GetChapter(1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->sections.size(), 2u);
    EXPECT_EQ(c->sections[1].id, 13);
    EXPECT_EQ(c->sections[1].index, 3) << "text positions are kept";
    EXPECT_EQ(S().GetSectionIndex(1, 13), 3);
    // This lookup counts entries in the loaded list, unlike the text index above: 13 is entry 1
    // although its index is 3, and entry 2 doesn't exist.
    EXPECT_EQ(S().GetSectionByIndex(1, 1)->id, 13);
    EXPECT_EQ(S().GetSectionByIndex(1, 2), nullptr);
    S().SetCurrentRoundIndex(2);
    // Current and newest move together; otherwise the win would count as a replay.
    S().SetNewestRoundIndex(2);
    EXPECT_EQ(S().AdvanceAfterWin(), UnlockKind::UnlockSection);
    EXPECT_EQ(S().GetCurrentPosition(), (StageProgressId{1, 13, 0}))
        << "the next list entry, not text index + 1";
}

TEST_F(StageProgressTest, LookupsAndTheirMissingAnswers) {
    S().Init();
    struct Case {
        const char* what;
        int got;
        int want;
    };
    // The answers are taken while the array is built, before the setters below move anything, so
    // the newest section is still 11 and its ordinal 1.
    const Case cases[] = {
        {"chapter index", S().GetChapterIndex(2), 1},
        {"unknown chapter index", S().GetChapterIndex(9), -1},
        {"unknown section index", S().GetSectionIndex(1, 21), -1},
        {"board of 11", S().GetSectionBackgroundResId(11), 13001},
        {"board from the first field", S().GetSectionBackgroundResId(12), 13002},
        {"board effect not a number", S().GetSectionBackgroundResId(13), -1},
        {"negative: the newest section", S().GetSectionBackgroundResId(-1), 13001},
        {"no item row", S().GetSectionBackgroundResId(21), -1},
        {"newest section ordinal", S().GetNewestSectionOrdinal(), 1},
        {"level 2", LevelConfigLookup::GetLevelExp(2), 120},
        {"no level row", LevelConfigLookup::GetLevelExp(50), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(S().GetChapterByIndex(-1), nullptr);
    // With two chapters the last valid index is 1; both ends of the range give null instead of
    // failing.
    EXPECT_EQ(S().GetChapterByIndex(2), nullptr);
    EXPECT_EQ(S().GetSection(9, 11), nullptr);
    EXPECT_FALSE(StageDataManager::LoadSectionData(99).has_value());
    EXPECT_EQ(StageDataManager::LoadSectionData(23)->gameNum, 5);

    // Id setters ignore 0 and negative ids; a stored round past the section reads as 0.
    S().SetCurrentPosition({2, 22, 1});
    S().SetCurrentChapterId(0);
    S().SetCurrentSectionId(-4);
    EXPECT_EQ(S().GetCurrentPosition(), (StageProgressId{2, 22, 1}));
    // Section 22 has three rounds, so 3 is the first index past its end.
    S().SetCurrentRoundIndex(3);
    EXPECT_EQ(S().CurrentRoundIndex(), 0);
    S().SetNewestPosition({2, 23, 0});
    // Three sections of chapter 1 plus the third of chapter 2 make 6.
    EXPECT_EQ(S().GetNewestSectionOrdinal(), 6);
    S().SetNewestChapterId(77);
    EXPECT_EQ(S().GetNewestSectionOrdinal(), 8) << "a newest chapter off the list counts every section";
}

}  // namespace
}  // namespace sol::testing
