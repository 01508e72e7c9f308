// The shipped program with the desktop ad switches: no ad without them, the labelled placeholder
// with fill, and an at-once deal when the ad fails.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <regex>
#include <sstream>

#include "tests/restart/program.h"

namespace sol::ads_test {
namespace {

using restart::Finished;

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Fatal lines (they carry their error domain in brackets) that speak of ads.
std::vector<std::string> AdFatalLines(const std::string& text) {
    // Matches a bracketed whole number, negative or not, such as [12] or [-3]. Being static, both
    // patterns are compiled on the first call and reused.
    static const std::regex fatal(R"(\[-?\d+\])");
    // The word must stand free of neighbouring letters: "load" does not match although it ends in
    // "ad", while "ad_unit" does, because the underscore is no letter.
    static const std::regex ad(R"((^|[^a-z])(ad|ads|banner|interstitial|reward|mopub)([^a-z]|$))",
                               std::regex::icase);
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, fatal) && std::regex_search(line, ad)) out.push_back(line);
    return out;
}

// Holds copies of all that a run left behind, since RunGame deletes the data folder before it
// returns.
struct GameRun {
    Finished f;
    std::string log;       // stdout and stderr
    std::string events;    // the events the game sent, by operation or by analytics name
    std::string counters;  // the saved table's per-game counters
};

// Runs the program to its end with a fixed number of frames, so a run finishes without anybody
// closing it. The arguments are taken by value because the frame switch is put in front of them
// here.
GameRun RunGame(const std::string& tag, std::vector<std::string> args) {
    const auto dir = restart::FreshDataDir("ads_" + tag);
    args.insert(args.begin(), {"--frames", "900"});
    GameRun run;
    run.f = restart::RunToEnd(dir, args);
    run.log = run.f.out + run.f.err;
    run.events = restart::ReadAll(dir / "events.jsonl") + restart::ReadAll(dir / "analytics.jsonl");
    // A run that ends before it has made its database makes the open or the query throw, and
    // counters then stays empty. The refused switches below rely on this to get as far as their
    // exit code. The block also closes the database before the folder is removed.
    try {
        SQLite::Database db((dir / "Databases" / "UserDatabase.db").string());
        SQLite::Statement q(db, "SELECT AdditionalInfo FROM CardTableModel");
        while (q.executeStep()) run.counters += q.getColumn(0).getString();
    } catch (const std::exception&) {
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

// An event sent under its operation name or its analytics name.
int EventCount(const GameRun& run, const std::string& operation, const std::string& analytics) {
    // The quotes around the name make it match a whole JSON string and not the start of a longer
    // name. Hits under both names are added up, so one event sent under each of them would count
    // as 2.
    return CountOf(run.events, "\"" + operation + "\"") + CountOf(run.events, "\"" + analytics + "\"");
}

TEST(AdsGameTest, TheShippedGameShowsNoAdAndDealsAtOnce) {
    // Asks for the interstitial preview without an --ads switch, so the second deal has to come
    // with no placeholder in between.
    const GameRun run = RunGame("shipped", {"--ad-preview", "interstitial"});
    ASSERT_EQ(run.f.exitCode, 0) << run.log;
    EXPECT_EQ(CountOf(run.log, "ad preview: deal 2"), 1);
    EXPECT_EQ(CountOf(run.log, "placeholder up"), 0);
    EXPECT_EQ(EventCount(run, "AdBannerViewed", "Ad_Banner_Viewed"), 0);
    EXPECT_EQ(EventCount(run, "AdInterstitialViewed", "Ad_Interstitial_Viewed"), 0);
    // The text after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(AdFatalLines(run.log).empty()) << AdFatalLines(run.log).front();
}

TEST(AdsGameTest, WithFillTheNextDealHappensUnderTheLabelledInterstitial) {
    const GameRun run =
        RunGame("fill", {"--ads", "fill", "--ads-now", "--ad-seconds", "3", "--ad-preview", "interstitial"});
    ASSERT_EQ(run.f.exitCode, 0) << run.log;
    EXPECT_EQ(CountOf(run.log, "test interstitial placeholder up for 3 s"), 1);
    EXPECT_EQ(CountOf(run.log, "-->>interstitial with unit id desktop-interstitial is shown"), 1);
    // Nobody closes the placeholder: the second deal happened beneath it.
    EXPECT_EQ(CountOf(run.log, "ad preview: deal 2"), 1);
    EXPECT_EQ(CountOf(run.log, "interstitial did not answer in time"), 0);
    // Two chances stand against one request and one view: a chance is reported even when no ad
    // follows it.
    EXPECT_EQ(EventCount(run, "AdInterstitialChance", "Ad_Interstitial_Chance"), 2);
    EXPECT_EQ(EventCount(run, "AdInterstitialRequest", "Ad_Interstitial_Request"), 1);
    EXPECT_EQ(EventCount(run, "AdInterstitialViewed", "Ad_Interstitial_Viewed"), 1);
    EXPECT_EQ(EventCount(run, "AdBannerViewed", "Ad_Banner_Viewed"), 1);
    // The saved counter is text, and the closing quote is part of the pattern, so "10" would not
    // pass for "1". The text of all saved tables is joined, so a count of 1 also means that a
    // single table holds this value.
    EXPECT_EQ(CountOf(run.counters, R"("interstitialViewedCount":"1")"), 1) << run.counters;
    EXPECT_EQ(CountOf(run.counters, R"("interstitialRequestCount":"1")"), 1) << run.counters;
    EXPECT_TRUE(AdFatalLines(run.log).empty());
}

TEST(AdsGameTest, WithFailTheDealComesAtOnceWithoutAPlaceholder) {
    const GameRun run = RunGame("fail", {"--ads", "fail", "--ads-now", "--ad-preview", "interstitial"});
    ASSERT_EQ(run.f.exitCode, 0) << run.log;
    EXPECT_EQ(CountOf(run.log, "-->>interstitial show error : stand-in show failure"), 1);
    EXPECT_EQ(CountOf(run.log, "ad preview: deal 2"), 1);
    // The deal has to follow from the reported failure. Were the failure lost, the game would
    // still deal after its wait ran out, and this line would give that away.
    EXPECT_EQ(CountOf(run.log, "interstitial did not answer in time"), 0);
    EXPECT_EQ(CountOf(run.log, "placeholder up"), 0);
    // A show that failed must not count as a view in the saved table.
    EXPECT_EQ(CountOf(run.counters, R"("interstitialViewedCount":"0")"), 1) << run.counters;
}

TEST(AdsGameTest, AWatchedVideoPaysAndAFailingOneDoesNot) {
    const GameRun fill = RunGame("video", {"--ads", "fill", "--ad-seconds", "2", "--ad-preview", "rewarded"});
    ASSERT_EQ(fill.f.exitCode, 0) << fill.log;
    EXPECT_EQ(CountOf(fill.log, "test rewarded video placeholder up for 2 s"), 1);
    EXPECT_EQ(CountOf(fill.log, "rewarded video: earned"), 1);
    // The second run has a tag of its own and so a folder of its own, and nothing saved by the
    // paid run can reach it.
    const GameRun fail = RunGame("video_fail", {"--ads", "fail", "--ad-preview", "rewarded"});
    ASSERT_EQ(fail.f.exitCode, 0) << fail.log;
    EXPECT_EQ(CountOf(fail.log, "rewarded video: not earned"), 1);
    EXPECT_EQ(CountOf(fail.log, "placeholder up"), 0);
}

TEST(AdsGameTest, BadAdSwitchesAreRefused) {
    // In turn: an unknown mode, a duration of zero, a number with text behind it, and a switch
    // whose value is absent.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--ads", "maybe"}, {"--ad-seconds", "0"}, {"--ad-seconds", "5x"}, {"--ads"}}) {
        const GameRun run = RunGame("bad", args);
        // A refused switch ends the program with code 2, apart from the 0 of a normal run. The
        // message names the switch but not the value that got through.
        EXPECT_EQ(run.f.exitCode, 2) << args.front();
    }
}

}  // namespace
}  // namespace sol::ads_test
