// The daily sign-in over separate runs of the program on one data folder, the last one with its
// clock a day ahead (a preloaded clock library moves the process's time).
#include "program.h"

namespace sol::restart {
namespace {

const fs::path kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// Each run dismisses the start-up popups as a player would (the board once it has claimed the
// day), then deals and quits.
const std::vector<std::string> kRun = {"--play-hint-moves", "0"};

std::vector<std::string> Claims(const fs::path& dir) {
    std::vector<std::string> out;
    const std::string text = ReadStore(dir / "settings.json").value("SignRewardEveryDay", "");
    std::stringstream ss(text);
    for (std::string r; std::getline(ss, r, '|');) out.push_back(r);
    return out;
}

int CurSignDay(const fs::path& dir) { return ReadStore(dir / "settings.json").value("CurSignDay", 1); }

TEST(SignInRestart, TheNextDateOffersDayTwo) {
    if (!fs::exists(kFakeTime)) GTEST_SKIP() << "libfaketime is not installed";
    const fs::path dir = FreshDataDir("sign_in");
    // The first start: the login reward, what's new, then the board, which claims day 1 as it opens.
    EXPECT_EQ(RunToEnd(dir, kRun).exitCode, 0);
    const std::vector<std::string> first = Claims(dir);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].substr(10), "-300101");
    EXPECT_EQ(CurSignDay(dir), 2);
    EXPECT_EQ(ItemCounts(dir)[3001], 2 + 2) << "the starting magic bonds and the two of day 1";

    // Later the same date: nothing more.
    EXPECT_EQ(RunToEnd(dir, kRun).exitCode, 0);
    EXPECT_EQ(Claims(dir), first);

    // A day later: day 2.
    EXPECT_EQ(RunToEnd(dir, kRun, Pacing::Headless,
                       {{"LD_PRELOAD", kFakeTime.string()}, {"FAKETIME", "+1d"}, {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}})
                  .exitCode,
              0);
    const std::vector<std::string> second = Claims(dir);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_GT(second[1].substr(0, 10), first[0].substr(0, 10));
    EXPECT_EQ(second[1].substr(10), "-300102");
    EXPECT_EQ(CurSignDay(dir), 3);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sol::restart
