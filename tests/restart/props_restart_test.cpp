// The props across separate runs on one data folder: a magic move and a shuffle each take one
// prop from the user database, and the next start brings back the table they left.
#include "program.h"

namespace sol::restart {
namespace {

nlohmann::json SavedTableJson(const fs::path& dir) {
    const auto text = SavedFreePlayTable(dir);
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

int FaceUpInColumns(const nlohmann::json& table) {
    const std::string flags = table.value("solitaireFaceUp", "");
    return static_cast<int>(std::count(flags.begin(), flags.end(), '1'));
}

TEST(PropsRestartTest, MagicMoveAndShuffleTakeOnePropEachAndTheirTableComesBack) {
    const fs::path dir = FreshDataDir("props");
    const Finished magic = RunToEnd(dir, {"--prop-drive", "magic:3"});
    ASSERT_EQ(magic.exitCode, 0) << magic.err;
    EXPECT_EQ(FaceUpInColumns(PrintedTable(magic.out)), 7) << "a fresh deal";
    const nlohmann::json afterMagic = SavedTableJson(dir);
    ASSERT_FALSE(afterMagic.is_null());
    EXPECT_EQ(FaceUpInColumns(afterMagic), 8) << "the magic bond turned one card up";
    // Two to start with and two from the first sign-in day, one used.
    EXPECT_EQ(ItemCounts(dir).at(3001), 2 + 2 - 1);
    EXPECT_EQ(ItemCounts(dir).at(3002), 2);

    const Finished shuffle = RunToEnd(dir, {"--prop-drive", "shuffle:5"});
    ASSERT_EQ(shuffle.exitCode, 0) << shuffle.err;
    const nlohmann::json restored = PrintedTable(shuffle.out);
    EXPECT_EQ(restored.value("solitaire", ""), afterMagic.value("solitaire", ""))
        << "the magic move came back";
    const nlohmann::json afterShuffle = SavedTableJson(dir);
    EXPECT_EQ(FaceUpInColumns(afterShuffle), 8) << "the shuffle keeps the face-up cards";
    EXPECT_NE(afterShuffle.value("hint", ""), afterMagic.value("hint", "")) << "the stock was re-dealt";
    EXPECT_EQ(ItemCounts(dir).at(3001), 2 + 2 - 1);
    EXPECT_EQ(ItemCounts(dir).at(3002), 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sol::restart
