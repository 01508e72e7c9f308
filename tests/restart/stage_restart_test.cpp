// Challenge progress across separate runs on one data folder: each run wins stage rounds and the
// next continues where the last left off, through a section's unlock and a chapter's (map, flip,
// the next chapter's first game started by itself).
#include "program.h"

namespace sol::restart {
namespace {

// "stage: current C-S-R newest C-S-R won N" of a run's output.
std::pair<std::string, std::string> PrintedStage(const std::string& out) {
    const size_t at = out.find("stage: current ");
    if (at == std::string::npos) return {};
    std::istringstream line(out.substr(at));
    std::string word, current, newest;
    line >> word >> word >> current >> word >> newest;
    return {current, newest};
}

TEST(StageRestartTest, WonRoundsSurviveRestartsThroughSectionAndChapterUnlocks) {
    const fs::path dir = FreshDataDir("stage");
    // Chapter 1 has sections of 3, 3 and 4 rounds.
    struct Step {
        int wins;
        const char* position;
    };
    const Step steps[] = {{3, "1-102-0"}, {6, "1-103-3"}, {2, "2-201-1"}};
    for (const Step& s : steps) {
        const Finished run = RunToEnd(dir, {"--win-stage-rounds", std::to_string(s.wins)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto [current, newest] = PrintedStage(run.out);
        EXPECT_EQ(current, s.position) << run.out;
        EXPECT_EQ(newest, s.position) << "playing at the newest moves both";
        EXPECT_NE(run.out.find("won " + std::to_string(s.wins)), std::string::npos) << run.out;
    }
    const nlohmann::json prefs = ReadStore(dir / "kp_default_prefs");
    EXPECT_EQ(prefs.value("stage_mode_newest_sectionId", 0), 201);
    // Each opened section (102, 103 and the next chapter's 201) gave its background item, which
    // unlocks the section's board (13005 of 201 a new player owns already) and is not counted.
    const std::map<int, int> items = ItemCounts(dir);
    for (int item : {2102, 2103, 2104, 2105}) EXPECT_EQ(items.count(item), 0u) << item;
    for (int board : {13002, 13003, 13005}) EXPECT_EQ(UnlockStatus(dir, board), 1) << board;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sol::restart
