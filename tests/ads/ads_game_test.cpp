// The shipped program with the desktop ad switches: no ad without them, the labelled placeholder
// with fill, and an at-once deal when the ad fails.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/restart/program.h"

namespace sol::ads_test {
namespace {

using restart::Finished;

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Fatal lines (they carry their error domain in brackets) that speak of ads.
std::vector<std::string> AdFatalLines(const std::string& text) {
    static const std::regex fatal(R"(\[-?\d+\])");
    static const std::regex ad(R"((^|[^a-z])(ad|ads|banner|interstitial|reward|mopub)([^a-z]|$))",
                               std::regex::icase);
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, fatal) && std::regex_search(line, ad)) out.push_back(line);
    return out;
}

// The run's log, followed by the events the views sent (events.jsonl of the data folder).
Finished RunGame(const std::string& tag, std::vector<std::string> args) {
    const auto dir = restart::FreshDataDir("ads_" + tag);
    args.insert(args.begin(), {"--frames", "900"});
    Finished f = restart::RunToEnd(dir, args);
    f.out += f.err + restart::ReadAll(dir / "events.jsonl");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return f;
}

TEST(AdsGameTest, TheShippedGameShowsNoAdAndDealsAtOnce) {
    const Finished f = RunGame("shipped", {"--ad-preview", "interstitial"});
    ASSERT_EQ(f.exitCode, 0) << f.out;
    EXPECT_EQ(CountOf(f.out, "GameStartedFinished"), 2);
    EXPECT_EQ(CountOf(f.out, "placeholder up"), 0);
    EXPECT_EQ(CountOf(f.out, "AdBannerViewed"), 0);
    EXPECT_TRUE(AdFatalLines(f.out).empty()) << AdFatalLines(f.out).front();
}

TEST(AdsGameTest, WithFillTheNextDealHappensUnderTheLabelledInterstitial) {
    const Finished f = RunGame("fill", {"--ads", "fill", "--ads-now", "--ad-seconds", "3", "--ad-preview", "interstitial"});
    ASSERT_EQ(f.exitCode, 0) << f.out;
    EXPECT_EQ(CountOf(f.out, "test interstitial placeholder up for 3 s"), 1);
    EXPECT_EQ(CountOf(f.out, "-->>interstitial with unit id desktop-interstitial is shown"), 1);
    EXPECT_EQ(CountOf(f.out, "GameStartedFinished"), 2);
    EXPECT_EQ(CountOf(f.out, "interstitial did not answer in time"), 0);
    EXPECT_EQ(CountOf(f.out, R"("event":"AdInterstitialChance")"), 2);
    EXPECT_EQ(CountOf(f.out, R"("event":"AdInterstitialRequest")"), 1);
    EXPECT_EQ(CountOf(f.out, R"("event":"AdInterstitialViewed")"), 1);
    EXPECT_EQ(CountOf(f.out, R"("event":"AdBannerViewed")"), 1);
    EXPECT_TRUE(AdFatalLines(f.out).empty());
}

TEST(AdsGameTest, WithFailTheDealComesAtOnceWithoutAPlaceholder) {
    const Finished f = RunGame("fail", {"--ads", "fail", "--ads-now", "--ad-preview", "interstitial"});
    ASSERT_EQ(f.exitCode, 0) << f.out;
    EXPECT_EQ(CountOf(f.out, "-->>interstitial show error : stand-in show failure"), 1);
    EXPECT_EQ(CountOf(f.out, "GameStartedFinished"), 2);
    EXPECT_EQ(CountOf(f.out, "interstitial did not answer in time"), 0);
    EXPECT_EQ(CountOf(f.out, "placeholder up"), 0);
}

TEST(AdsGameTest, AWatchedVideoPaysAndAFailingOneDoesNot) {
    const Finished fill = RunGame("video", {"--ads", "fill", "--ad-seconds", "2", "--ad-preview", "rewarded"});
    ASSERT_EQ(fill.exitCode, 0) << fill.out;
    EXPECT_EQ(CountOf(fill.out, "test rewarded video placeholder up for 2 s"), 1);
    EXPECT_EQ(CountOf(fill.out, "rewarded video: earned"), 1);
    const Finished fail = RunGame("video_fail", {"--ads", "fail", "--ad-preview", "rewarded"});
    ASSERT_EQ(fail.exitCode, 0) << fail.out;
    EXPECT_EQ(CountOf(fail.out, "rewarded video: not earned"), 1);
    EXPECT_EQ(CountOf(fail.out, "placeholder up"), 0);
}

TEST(AdsGameTest, BadAdSwitchesAreRefused) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--ads", "maybe"}, {"--ad-seconds", "0"}, {"--ad-seconds", "5x"}, {"--ads"}}) {
        const Finished f = RunGame("bad", args);
        EXPECT_EQ(f.exitCode, 2) << args.front();
    }
}

}  // namespace
}  // namespace sol::ads_test
