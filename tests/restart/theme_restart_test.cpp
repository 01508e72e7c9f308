// Themes picked through the screens come back when the program starts again; saved choices the
// player cannot use (not owned, no such theme, a board still on the server) fall back to the
// defaults and are stored so.
#include <regex>

#include "program.h"

namespace sol::restart {
namespace {

struct Shown {
    int front = 0, back = 0, board = 0, video = -1;
};

// The "themes: " line of a --pick-themes run.
Shown PrintedThemes(const std::string& out) {
    std::smatch m;
    static const std::regex line(R"(themes: front (\d+) back (\d+) board (\d+) video (\d))");
    Shown s;
    if (std::regex_search(out, m, line))
        s = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    return s;
}

TEST(ThemeRestartTest, PicksMadeInTheScreensReachTheTableAndComeBackAfterARestart) {
    const fs::path dir = FreshDataDir("themes");
    {
        const Finished f = RunToEnd(dir, {"--pick-themes", "11004,12004,13006"});
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const Shown s = PrintedThemes(f.out);
        EXPECT_EQ(s.front, 11004) << f.out;
        EXPECT_EQ(s.back, 12004);
        EXPECT_EQ(s.board, 13006);
        EXPECT_EQ(s.video, 1) << "the video board shows its video behind the cards";
    }
    const nlohmann::json settings = ReadStore(dir / "settings.json");
    EXPECT_EQ(settings["CardFrontTheme"], 4);
    EXPECT_EQ(settings["CardBackTheme"], 1004);
    EXPECT_EQ(settings["CardBoardTheme"], 2006);
    EXPECT_EQ(settings["pref_key_board_change_count"], 1);
    EXPECT_EQ(settings["pref_key_board_use_count_13006"], 1);

    const Finished again = RunToEnd(dir, {"--pick-themes", ""});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const Shown s = PrintedThemes(again.out);
    EXPECT_EQ(s.front, 11004) << again.out;
    EXPECT_EQ(s.back, 12004);
    EXPECT_EQ(s.board, 13006);
    EXPECT_EQ(s.video, 1);
    // The same choices re-applied count as no change.
    EXPECT_EQ(ReadStore(dir / "settings.json")["pref_key_board_change_count"], 1);
}

TEST(ThemeRestartTest, SavedChoicesThePlayerCannotUseFallBackToTheDefaultsAndAreStored) {
    const fs::path dir = FreshDataDir("themes_bad");
    // A back not owned, a front without a theme row, and the board that only the server has.
    std::ofstream(dir / "settings.json")
        << nlohmann::json{{"CardFrontTheme", 99}, {"CardBackTheme", 1003}, {"CardBoardTheme", 2004}}.dump();
    const Finished f = RunToEnd(dir, {"--pick-themes", ""});
    ASSERT_EQ(f.exitCode, 0) << f.err;
    const Shown s = PrintedThemes(f.out);
    EXPECT_EQ(s.front, 11001) << f.out;
    EXPECT_EQ(s.back, 12001);
    EXPECT_EQ(s.board, 13001);
    EXPECT_EQ(s.video, 0);
    const nlohmann::json settings = ReadStore(dir / "settings.json");
    EXPECT_EQ(settings["CardFrontTheme"], 1);
    EXPECT_EQ(settings["CardBackTheme"], 1001);
    EXPECT_EQ(settings["CardBoardTheme"], 2001);
}

}  // namespace
}  // namespace sol::restart
