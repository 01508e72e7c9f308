// The stage map's states and card places, and the stage flow's answers after a win.
#include "launcher_fixture.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/services/core_services.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/stage_flow_controller.h"
#include "table/modes/stage_map_view.h"

namespace sol::testing {
namespace {

// The remote stage switch; every other key answers its default.
struct SwitchConfig : DefaultConfigValues {
    // An empty optional falls through to the caller's default, so an unset switch behaves as if
    // the server had never sent it. A key other than kJumpSwitch gets its default even while the
    // switch is set.
    int GetInt(std::string_view key, int d) const override {
        return jump && key == StageFlowController::kJumpSwitch ? *jump : d;
    }
    // Presence is what GetInt tests, so a held 0 is a real answer (switch off) and differs from
    // holding nothing.
    std::optional<int> jump;
};

// Works on five made-up chapters with ids 1 to 5. Their data lives in process-wide singletons, so
// both SetUp and TearDown reset the stage data.
class StageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTempDir("stage_map");
        ResetProcessState(dir_);
        StageDataManager::ResetForTests();
        GameModePrefs::ResetForTests();
        std::vector<ChapterData> list;
        for (int c = 0; c < 5; ++c) {
            ChapterData d{c, c + 1, 0, "", "", {}};
            // Section ids are chapter id * 10 + k, and the count alternates: c = 2 gives chapter 3
            // with sections 30, 31 and 32, while c = 1 gives chapter 2 with the five sections 20
            // to 24.
            for (int k = 0; k < (c % 2 ? 5 : 3); ++k) d.sections.push_back({k, (c + 1) * 10 + k, 0, 3});
            list.push_back(d);
        }
        StageDataManager::Instance().SetChapterList(list);
    }
    void TearDown() override {
        StageDataManager::ResetForTests();
        // The win result sits in a singleton that outlives the fixture; without this the last row
        // of the flow test would leak into later tests.
        SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(0);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(StageMapTest, ChapterAndSectionStatesFollowTheNewestPosition) {
    // The newest position splits the chapters: ids below 3 are played, 3 is being played and 4 and
    // 5 are locked. Inside chapter 3, section 31 splits 30 from 32 in the same way.
    StageDataManager::Instance().SetNewestPosition({3, 31, 1});
    const StageItemState chapters[] = {StageItemState::Played, StageItemState::Played,
                                       StageItemState::Playing, StageItemState::Locked,
                                       StageItemState::Locked};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(StageHelper::GetLocalChapterState(c + 1), chapters[c]) << c;
    struct Case {
        StageItemState chapter;
        int chapterId, sectionId;
        StageItemState want;
    };
    const Case cases[] = {
        {StageItemState::Played, 1, 11, StageItemState::Played},
        {StageItemState::Playing, 3, 30, StageItemState::Played},
        {StageItemState::Playing, 3, 31, StageItemState::Playing},
        {StageItemState::Playing, 3, 32, StageItemState::Locked},
        {StageItemState::Locked, 4, 40, StageItemState::Locked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StageHelper::GetLocalSectionState(c.chapter, c.chapterId, c.sectionId), c.want)
            << c.sectionId;
    // The chapter before 3 is 2; the first chapter has none before it, which is answered with -1.
    EXPECT_EQ(StageHelper::GetJustFinishedChapterId(3), 2);
    EXPECT_EQ(StageHelper::GetJustFinishedChapterId(1), -1);
}

TEST_F(StageMapTest, CardsArePlacedByChapterStateAndSectionCount) {
    auto xs = [](StageItemState s, int count) {
        std::vector<float> out;
        // A missing place becomes -1 in the list, so the comparison fails with a readable value
        // instead of throwing.
        for (int k = 0; k < count; ++k) out.push_back(ChapterUIMgr::SectionX(s, count, k).value_or(-1));
        return out;
    };
    // Open chapters, playing or played, use a step of 221 around the middle card at 572. Locked
    // ones are packed closer: a step of 106 for three cards and 77 for five.
    EXPECT_EQ(xs(StageItemState::Playing, 3), (std::vector<float>{351, 572, 793}));
    EXPECT_EQ(xs(StageItemState::Played, 5), (std::vector<float>{130, 351, 572, 793, 1014}));
    EXPECT_EQ(xs(StageItemState::Locked, 3), (std::vector<float>{467, 573, 679}));
    EXPECT_EQ(xs(StageItemState::Locked, 5), (std::vector<float>{418, 495, 572, 649, 726}));
    // Only counts with a layout get a place, so four sections give no value even for the first
    // card.
    EXPECT_FALSE(ChapterUIMgr::SectionX(StageItemState::Playing, 4, 0).has_value());
}

TEST_F(StageMapTest, FlowAnswersByResultJumpSwitchAndMode) {
    GameModePrefs::Instance().SetChallengeMode();
    auto& flow = StageFlowController::Instance();
    struct Case {
        UnlockKind result;
        int jumpSwitch;  // -1: unset (on by default)
        bool showUnlock, oldReplay, toMap;
    };
    const Case cases[] = {
        {UnlockKind::UnlockRound, -1, false, false, false},
        {UnlockKind::UnlockSection, -1, true, false, false},
        {UnlockKind::UnlockChapter, -1, false, false, true},
        {UnlockKind::UnlockOldRound, -1, false, true, false},
        {UnlockKind::UnlockOldSection, -1, false, true, false},
        {UnlockKind::UnlockOldChapter, -1, false, true, false},
        {UnlockKind::AllFinish, -1, false, false, true},
        {UnlockKind::none, -1, false, false, false},
        // Jump switch 0: a chapter's unlock shows the panel and stays off the map.
        {UnlockKind::UnlockChapter, 0, true, false, false},
        {UnlockKind::UnlockSection, 0, true, false, false},
        {UnlockKind::AllFinish, 0, false, false, true},
        {UnlockKind::UnlockChapter, 1, false, false, true},
    };
    for (const Case& c : cases) {
        // A new configuration for each row keeps the switch of an earlier row from reaching the
        // next one. With jumpSwitch -1 the optional stays empty.
        auto config = std::make_shared<SwitchConfig>();
        if (c.jumpSwitch >= 0) config->jump = c.jumpSwitch;
        CoreServices::SetConfig(config);
        // The flow takes no result as a parameter; it answers from this shared value, so it has to
        // be stored before the three questions.
        SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(static_cast<int>(c.result));
        const std::string row =
            std::to_string(static_cast<int>(c.result)) + " jump " + std::to_string(c.jumpSwitch);
        EXPECT_EQ(flow.ShouldShowSectionUnlock(), c.showUnlock) << row;
        EXPECT_EQ(flow.IsOldStageReplay(), c.oldReplay) << row;
        EXPECT_EQ(flow.ShouldReturnToStageView(), c.toMap) << row;
    }
    CoreServices::SetConfig(std::make_shared<SwitchConfig>());
    GameModePrefs::Instance().SetFreedomMode();
    // The stored result is still the last row's UnlockChapter, which goes to the map with an unset
    // switch too, as the third row shows. Only the change of mode can turn this answer to false.
    EXPECT_FALSE(flow.ShouldReturnToStageView()) << "only the challenge mode goes back to the map";
}

}  // namespace
}  // namespace sol::testing
