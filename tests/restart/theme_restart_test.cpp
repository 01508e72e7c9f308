// Themes picked through the screens come back when the program starts again; saved choices the
// player cannot use (not owned, no such theme, a board still on the server) fall back to the
// defaults and are stored so.
#include <regex>

#include "program.h"

namespace sol::restart {
namespace {

struct Shown {
    int front = 0, back = 0, board = 0, video = -1, effect = -1;
};

// The "themes: " line of a --pick-themes run.
Shown PrintedThemes(const std::string& out) {
    std::smatch m;
    static const std::regex line(R"(themes: front (\d+) back (\d+) board (\d+) video (\d) effect (\d+))");
    Shown s;
    if (std::regex_search(out, m, line))
        s = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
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

// The table starts with the effect of the board in force, not the starter board's: a board
// without one shows none, a won board with an animation shows its animation, after a pick and
// after a restart alike.
TEST(ThemeRestartTest, TheTableStartsWithTheEffectOfTheBoardInForce) {
    const fs::path dir = FreshDataDir("themes_effect");
    const struct Case {
        const char* picks;
        int board, effect;
    } cases[] = {
        {"", 13001, 84301},       // the starter board's motes
        {"13005", 13005, 0},      // a board without an effect
        {"", 13005, 0},           // after a restart
        {"13003", 13003, 84302},  // the won board's overlay
        {"", 13003, 84302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("picks '") + c.picks + "'");
        if (c.board == 13003 && c.picks[0] != '\0') {
            // Won in an event: the themes screen lists it.
            SQLite::Database db(UserDb(dir).string(), SQLite::OPEN_READWRITE);
            db.exec("INSERT OR REPLACE INTO UnlockModel (Id, Type, Status) VALUES (13003, 2, 1)");
        }
        const Finished f = RunToEnd(dir, {"--pick-themes", c.picks});
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const Shown s = PrintedThemes(f.out);
        EXPECT_EQ(s.board, c.board) << f.out;
        EXPECT_EQ(s.effect, c.effect);
    }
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
