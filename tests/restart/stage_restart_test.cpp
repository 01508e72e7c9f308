// Challenge progress across separate runs on one data folder: each run wins stage rounds and the
// next continues where the last left off, through a section's unlock and a chapter's (map, flip,
// the next chapter's first game started by itself).
#include "program.h"

namespace sol::restart {
namespace {

struct Printed {
    std::string current, newest;
    int board = 0;
};

// "stage: current C-S-R newest C-S-R won N board B" of a run's output.
Printed PrintedStage(const std::string& out) {
    const size_t at = out.find("stage: current ");
    if (at == std::string::npos) return {};
    std::istringstream line(out.substr(at));
    std::string word;
    Printed p;
    int won = 0;
    line >> word >> word >> p.current >> word >> p.newest >> word >> won >> word >> p.board;
    return p;
}

TEST(StageRestartTest, WonRoundsSurviveRestartsThroughSectionAndChapterUnlocks) {
    const fs::path dir = FreshDataDir("stage");
    // Chapter 1 has sections of 3, 3 and 4 rounds; the boards of 102, 103 and 201 are 13002, 13003
    // and 13007, owned only once their section opens. The table wears the section's board after
    // its unlock, and in the next run from the main page's Challenge.
    struct Step {
        int wins;
        const char* position;
        int board;
    };
    const Step steps[] = {{3, "1-102-0", 13002}, {6, "1-103-3", 13003}, {2, "2-201-1", 13007}};
    for (const Step& s : steps) {
        const Finished run = RunToEnd(dir, {"--win-stage-rounds", std::to_string(s.wins)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Printed p = PrintedStage(run.out);
        EXPECT_EQ(p.current, s.position) << run.out;
        EXPECT_EQ(p.newest, s.position) << "playing at the newest moves both";
        EXPECT_EQ(p.board, s.board) << run.out;
        EXPECT_NE(run.out.find("won " + std::to_string(s.wins)), std::string::npos) << run.out;
    }
    const nlohmann::json prefs = ReadStore(dir / "kp_default_prefs");
    EXPECT_EQ(prefs.value("stage_mode_newest_sectionId", 0), 201);
    // Each opened section's background item ran its effect: the board is owned, no item is stored.
    for (int board : {13002, 13003, 13007}) EXPECT_EQ(UnlockStatus(dir, board), 1) << board;
    EXPECT_EQ(UnlockStatus(dir, 13008), -1) << "the next section's board is not owned yet";
    const std::map<int, int> items = ItemCounts(dir);
    for (int item : {2102, 2103, 2104}) EXPECT_EQ(items.count(item), 0u) << item;
    fs::remove_all(dir);
}

// Data where the player reached a section whose board is not owned (an older build stored the
// section items without their effect; a chapter added after all were finished opens without its
// item): the next start grants the reached sections' items, so the challenge table wears the board
// instead of keeping the player out with the board-missing toast.
TEST(StageRestartTest, AReachedSectionWithoutItsBoardGetsItAtTheNextStart) {
    const fs::path dir = FreshDataDir("stage_board");
    ASSERT_EQ(RunToEnd(dir, {"--exit-at-main-page"}).exitCode, 0);
    nlohmann::json prefs = ReadStore(dir / "kp_default_prefs");
    for (const char* at : {"current", "newest"}) {
        prefs[std::string("stage_mode_") + at + "_chapterId"] = 2;
        prefs[std::string("stage_mode_") + at + "_sectionId"] = 202;
        prefs[std::string("stage_mode_") + at + "_roundIndex"] = 1;
    }
    std::ofstream(dir / "kp_default_prefs") << prefs.dump();
    ASSERT_EQ(UnlockStatus(dir, 13008), -1);

    const Finished run = RunToEnd(dir, {"--win-stage-rounds", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Printed p = PrintedStage(run.out);
    EXPECT_EQ(p.current, "2-202-1") << run.out;
    EXPECT_EQ(p.board, 13008) << run.out;
    // The sections up to the newest own their boards; the next one's stays locked.
    for (int board : {13002, 13003, 13007, 13008}) EXPECT_EQ(UnlockStatus(dir, board), 1) << board;
    EXPECT_EQ(UnlockStatus(dir, 13009), -1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sol::restart
