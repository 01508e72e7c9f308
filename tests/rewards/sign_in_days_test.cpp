// Which sign-in day is due when: one claim a local date, days between rounds, the check counter,
// broken rows and records; each start of the game is a fresh process state on the same folder.
#include <set>

#include "core/prefs/game_prefs_store.h"
#include "sign_in_fixture.h"

namespace rewardstest {
namespace {

using Prefs = sol::GamePrefsStore;

// One player's history as steps: "+Nh" moves the clock, "claim" opens the board and claims;
// "due D" / "none" start the game again (a day is counted by a start) and say what its popup
// sequence opens.
struct Case {
    const char* name;
    std::vector<std::string> steps;
    // Settings for this history alone; most histories leave it empty and run on the fixture's
    // values.
    std::map<std::string, int> config = {};
};

// Turns a written history into calls on the sign-in manager. State carries over from step to step
// through the stored preferences, so the order of steps is the test.
class DueDays : public SignInTest {
protected:
    void Run(const Case& c) {
        for (const auto& [k, v] : c.config) config_->ints[k] = v;
        configInts_ = config_->ints;
        // This first Init already counts as a start of the game, before the first step is read.
        M().Init();
        int step = 0;
        for (const std::string& s : c.steps) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step++) + " \"" + s + "\"");
            if (s[0] == '+' || s[0] == '-') {
                // Takes the digits between the sign and the unit: "+11h" gives 11. Units are d and
                // h, and any other last letter means minutes, so "-2d" moves the clock back two
                // days and "+30m" forward by 1,800,000 ms.
                const int64_t n = std::stoll(s.substr(1, s.size() - 2));
                const int64_t ms = n * (s.back() == 'd' ? kDayMs : s.back() == 'h' ? kHourMs : 60'000);
                Advance(s[0] == '+' ? ms : -ms);
            } else if (s == "claim") {
                ASSERT_TRUE(OpenAndClaim());
            } else if (s == "restart") {
                Restart();
                M().Init();
            } else if (s == "none") {
                Restart();
                M().Init();
                // Boards opened earlier, by a claim for instance, are forgotten here so that what
                // follows shows the result of this check alone.
                opened_.clear();
                EXPECT_FALSE(M().CheckSignIn(false));
                EXPECT_TRUE(opened_.empty());
            } else if (s.rfind("due ", 0) == 0) {
                Restart();
                M().Init();
                opened_.clear();
                EXPECT_TRUE(M().CheckSignIn(false));
                // Exactly one board may open, and for the day named in the step: "due 2" expects
                // the list {2}.
                EXPECT_EQ(opened_, std::vector<int>{std::stoi(s.substr(4))});
            } else if (s.rfind("round ", 0) == 0) {
                EXPECT_EQ(Prefs::GetCurSignRound(), std::stoi(s.substr(6)));
            }
        }
    }
};

TEST_F(DueDays, ByLocalDate) {
    // The clock starts at 12:00 UTC; the zone is UTC unless a case restarts elsewhere.
    SetZone("UTC0");
    // In the last row the claim is on the first date. Two days back nothing is due, nor on
    // returning to the claim's own date, and day 2 comes a day after it. The fourth row shows that
    // a gap of three days neither skips a day nor starts over.
    const Case cases[] = {
        {"never signed", {"due 1", "+5d", "due 1"}},
        {"next date, not 24 h",
         {"+11h", "claim", "+30m", "none", "+30m", "due 2"}},  // claimed 23:00, due at 00:00
        {"same date waits",
         {"-11h", "claim", "+22h", "none", "+1h", "due 2"}},  // claimed 01:00, none at 23:00
        {"three days away", {"+3d", "due 1", "claim", "+3d", "due 2", "claim", "+1d", "due 3"}},
        {"two claims on one date", {"claim", "none", "+1d", "due 2"}},
        {"clock set back", {"claim", "-2d", "none", "+2d", "none", "+1d", "due 2"}},
    };
    for (const Case& c : cases) {
        Run(c);
        // The process ends before its folder is deleted, and a new one starts on an empty folder
        // with the clock back at noon, so no row sees the claims of the one before.
        EndProcess();
        nowUtc_ = kDay0Utc + 12 * kHourMs;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        StartProcess();
    }
}

// Two rounds of two days. Round 1 ends with the claim on the second date; with 3 days between, the
// next two dates give nothing and the third opens day 1. After round 2 the stored round is 3, for
// which there are no rows, so even eleven days later nothing is due.
TEST_F(DueDays, RoundsAndTheDaysBetween) {
    SetZone("UTC0");
    rows_ = Rounds(2, 2);
    Run({"days between 3",
         {"claim", "+1d",   "due 2", "claim", "round 2", "+1d",     "none", "+1d",  "none", "+1d",
          "due 1", "claim", "+1d",   "due 2", "claim",   "round 3", "+1d",  "none", "+10d", "none"},
         {{"login_bonus_days_between", 3}}});
}

TEST_F(DueDays, TheCheckCounterOpensTheBoardAtTheSecondStart) {
    SetZone("UTC0");
    // On the next date the count begins again: the start behind "none" is that date's first, and
    // the one an hour later is its second and opens day 2.
    rows_ = Rounds(1, 7, 2);
    // The first start (Init in the run) counts day 1 once; the check of "due" is the second start.
    Run({"Num2 2", {"due 1", "claim", "+1d", "none", "+1h", "due 2"}});
}

TEST_F(DueDays, AcrossTimeZones) {
    // 15:00 UTC is 23:00 in Shanghai: two hours later it is the next local date there only.
    for (const auto& [zone, dueAfterTwoHours] : {std::pair{"CST-8", true}, std::pair{"UTC0", false}}) {
        SCOPED_TRACE(zone);
        // In this POSIX form the sign is reversed: "CST-8" is eight hours ahead of UTC.
        SetZone(zone);
        EndProcess();
        nowUtc_ = kDay0Utc + 15 * kHourMs;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        StartProcess();
        M().Init();
        ASSERT_TRUE(OpenAndClaim());
        Advance(2 * kHourMs);
        Restart();
        M().Init();
        opened_.clear();
        // It is now 17:00 UTC. In Shanghai that is 01:00 on the next date, so day 2 is due; in UTC
        // it is still the date of the claim.
        EXPECT_EQ(M().CheckSignIn(false), dueAfterTwoHours);
    }
}

// The phases build on each other, since each Init continues from what the last one stored. Joining
// takes a new player and the switch on, and turning the switch off ends participation for good
// once the player is no longer new.
TEST_F(DueDays, ParticipationIsForNewPlayersWhileTheSwitchIsOn) {
    newUser_ = false;
    M().Init();
    EXPECT_FALSE(M().IsParticipating()) << "an existing player never starts";
    newUser_ = true;
    config_->ints["sign_in_bonus_switch"] = 0;
    M().Init();
    EXPECT_FALSE(M().IsParticipating());
    config_->ints["sign_in_bonus_switch"] = 1;
    M().Init();
    EXPECT_TRUE(M().IsParticipating());
    newUser_ = false;
    config_->ints["sign_in_bonus_switch"] = 0;
    M().Init();
    EXPECT_FALSE(M().IsParticipating()) << "switched off ends it";
    config_->ints["sign_in_bonus_switch"] = 1;
    M().Init();
    EXPECT_FALSE(M().IsParticipating()) << "and it does not come back";
}

// The network goes away after Init, so day 1 would be due on a first start. The check has to
// refuse because of the connection and open no board.
TEST_F(DueDays, NoNetworkNothingDue) {
    M().Init();
    engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::NotReachable);
    EXPECT_FALSE(M().CheckSignIn(false));
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SignInTest, ADayWithoutRewardsIsSkippedAtLoadAndNeverDue) {
    SetZone("UTC0");
    rows_ = Rounds(1, 4);
    brokenDrops_ = {102};       // day 2's drop row is missing
    rows_[3].DropId = "x|104";  // day 4 names no number
    M().Init();
    ASSERT_NE(M().CurRoundRewards(), nullptr);
    std::vector<int> days;
    for (const auto& [d, list] : *M().CurRoundRewards()) days.push_back(d);
    // The remaining days keep their own numbers instead of closing the gap, so day 3 stays day 3
    // and becomes the last of the round in place of day 4.
    EXPECT_EQ(days, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log_->Contains("day 2 skipped"));
    EXPECT_TRUE(log_->Contains("day 4 skipped"));
    EXPECT_TRUE(M().IsLastDayOfRound(3));
    ASSERT_TRUE(OpenAndClaim());
    EXPECT_EQ(Prefs::GetCurSignDay(), 3) << "the claim moves past the day that cannot be given";
    Advance(kDayMs);
    Restart();
    M().Init();
    ASSERT_TRUE(OpenAndClaim());
    EXPECT_EQ(opened_, std::vector<int>{3});
    // Two claims complete a round configured with four days, and the drops given are those of days
    // 1 and 3.
    EXPECT_EQ(Prefs::GetCurSignRound(), 2) << "day 3 was the round's last";
    EXPECT_EQ(dropped_, (std::vector<int>{101, 103}));
}

// The saved day is one that has lost its rewards since it was stored. The check itself must move
// on to day 3 and save that, without a claim in between.
TEST_F(SignInTest, AStoredDayThatCannotBeClaimedMovesOn) {
    SetZone("UTC0");
    rows_ = Rounds(1, 4);
    brokenDrops_ = {102};
    Prefs::SetCurSignDay(2);
    Prefs::SetSignRewardEveryDay({"2026-12-29-101"});
    Prefs::SetNextSignInRewardDays(1);
    M().Init();
    opened_.clear();
    ASSERT_TRUE(M().CheckSignIn(false));
    EXPECT_EQ(opened_, std::vector<int>{3});
    EXPECT_EQ(Prefs::GetCurSignDay(), 3);
}

// The one good record is the fifth, with an unreadable one after it, so the manager has to look
// for the last record that reads and not simply take the last. The others fail by having no date,
// a February 30, a one-digit month, no text, or digits without hyphens.
TEST_F(SignInTest, BadRecordsAreSkippedWithALine) {
    SetZone("UTC0");
    const std::vector<std::string> records = {"garbage", "2026-02-30-101", "2026-1-05-101",
                                              "",        "2026-12-29-101", "9999999999999999"};
    Prefs::SetSignRewardEveryDay(records);
    Prefs::SetCurSignDay(2);
    Prefs::SetNextSignInRewardDays(1);
    M().Init();
    opened_.clear();
    ASSERT_TRUE(M().CheckSignIn(false)) << "the last readable claim was yesterday";
    EXPECT_EQ(opened_, std::vector<int>{2});
    EXPECT_TRUE(log_->Contains("\"garbage\""));
    EXPECT_TRUE(log_->Contains("\"2026-02-30-101\""));
    // The first ten characters are read and anything after them is ignored, which lets the date of
    // a record such as "2026-12-29-101" be read without cutting it. RewardDate, by contrast,
    // refuses trailing text.
    for (const char* text : {"2026-12-30", "2024-02-29", "1999-12-31x"})
        EXPECT_TRUE(sol::SignInRewardManager::DayNumber(text)) << text;
    // Four digits, two and two are required, with the hyphens in place. A sign does not pass for a
    // digit, so "+026-12-30" and "2026-12--1" are refused though they have the right length.
    for (const char* text : {"2026-13-01", "2023-02-29", "20261230", "2026-12-3", "+026-12-30", "2026-12--1"})
        EXPECT_FALSE(sol::SignInRewardManager::DayNumber(text)) << text;
}

// The icon depends on the kind. The two props have fixed icons, 17500 and 17501, whatever their
// value; a background or card back uses its value as the icon, so 13005 gives 13005. The last two
// rows belong to none of the four kinds and give 0, even where the value is 1001.
TEST_F(SignInTest, RewardKindsAndIcons) {
    using E = sol::SignInRewardEntry;
    using M = sol::SignInRewardManager;
    // Works on a copy, so the value can be set after the short list of the other fields without
    // naming them all.
    auto with = [](E e, int value) {
        e.value = value;
        return e;
    };
    const struct {
        E entry;
        int icon;
        bool prop, background, back, anim;
    } cases[] = {
        {with({1, 3001, 2, 3, 3}, 3001), 17500, true, false, false, false},
        {with({1, 3002, 2, 3, 4}, 3002), 17501, true, false, false, false},
        {with({1, 2005, 1, 2, 3}, 13005), 13005, false, true, false, false},
        {with({1, 2002, 1, 2, 4}, 12002), 12002, false, false, true, false},
        {with({1, 2003, 1, 2, 7}, 0), 0, false, false, false, false},
        {with({1, 1001, 10, 1, 2}, 1001), 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.itemId);
        EXPECT_EQ(M::GetRewardIconResId(c.entry), c.icon);
        EXPECT_EQ(M::IsPropReward(c.entry), c.prop);
        EXPECT_EQ(M::IsBackgroundReward(c.entry), c.background);
        EXPECT_EQ(M::IsCardBackReward(c.entry), c.back);
        EXPECT_EQ(M::IsWinAnimReward(c.entry), c.anim);
    }
}

}  // namespace
}  // namespace rewardstest
