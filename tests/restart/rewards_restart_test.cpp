// The rewards of the shipped program, seen on the disk across separate runs: a new player's
// starting items, and the level drop of a won free-play game reaching the player row.
#include "program.h"

namespace sol::restart {
namespace {

// Rewrites the saved free-play table as one move from a win: every card home but the king of
// the fourth suit, alone in the first column.
void PlantNearlyWonTable(const fs::path& dir) {
    SQLite::Database db(UserDb(dir).string(), SQLite::OPEN_READWRITE);
    SQLite::Statement q(db, "SELECT TableInfo FROM CardTableModel WHERE ChapterId = 999999");
    ASSERT_TRUE(q.executeStep()) << "the first run saved no table";
    nlohmann::json table = nlohmann::json::parse(q.getColumn(0).getString());
    q.reset();
    std::string result;
    for (int suit = 0; suit < 4; ++suit) {
        if (suit > 0) result += "|";
        for (int rank = 0; rank < (suit == 3 ? 12 : 13); ++rank)
            result += (rank > 0 ? "," : "") + std::to_string(rank * 4 + suit);
    }
    table["result"] = result;
    table["solitaire"] = "51||||||";
    table["solitaireFaceUp"] = "1||||||";
    table["reveal"] = "";
    table["hint"] = "";
    table["scoreLedger"] = nlohmann::json::object();
    SQLite::Statement u(db, "UPDATE CardTableModel SET TableInfo = ? WHERE ChapterId = 999999");
    u.bind(1, table.dump());
    ASSERT_EQ(u.exec(), 1);
}

std::pair<int, int> LevelAndExp(const fs::path& dir) {
    SQLite::Database db(UserDb(dir).string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT Level, Experiment FROM PlayerModel");
    if (!q.executeStep()) return {1, 0};
    return {q.getColumn(0).getInt(), q.getColumn(1).getInt()};
}

TEST(RewardsRestartTest, StartingItemsAreGrantedOnceAndAWinsLevelDropReachesThePlayerRow) {
    const fs::path dir = FreshDataDir("rewards");
    const Finished first = RunToEnd(dir, {"--play-hint-moves", "0"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The props are counted (one starting item and the prop's default each, and the first
    // start's sign-in day adds two magic bonds); the starting themes are unlocked, not counted.
    const std::map<int, int> start = ItemCounts(dir);
    EXPECT_EQ(start, (std::map<int, int>{{3001, 2 + 2}, {3002, 2}}));
    for (int theme : {11004, 12004, 13005, 13006}) EXPECT_EQ(UnlockStatus(dir, theme), 1) << theme;

    PlantNearlyWonTable(dir);
    {
        // 95 of the 100 that level 1 needs: the drop's 10 experience are a level-up.
        SQLite::Database db(UserDb(dir).string(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM PlayerModel");
        db.exec(
            "INSERT INTO PlayerModel (Level, Experiment, draw1Total, draw1WinTotal, draw3Total, "
            "draw3WinTotal) "
            "VALUES (1, 95, 0, 0, 0, 0)");
    }
    const Finished won = RunToEnd(dir, {"--play-hint-moves", "3"});
    ASSERT_EQ(won.exitCode, 0) << won.err;
    ASSERT_EQ(PrintedTable(won.out).value("gameStatus", ""), "FINISHED") << won.out;
    EXPECT_EQ(LevelAndExp(dir), std::make_pair(2, 5));
    // Level 1's drop may add a magic bond; the starting items are not granted again.
    const std::map<int, int> after = ItemCounts(dir);
    EXPECT_EQ(after.at(3002), 2);
    EXPECT_GE(after.at(3001), start.at(3001));
    EXPECT_LE(after.at(3001), start.at(3001) + 1);
    for (const std::string& line : ErrorLines(won, dir))
        for (const char* rewards : {"ItemModel", "DropModel", "掉落", "物品"})
            EXPECT_EQ(line.find(rewards), std::string::npos) << line;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sol::restart
