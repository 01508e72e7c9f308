/*
 * Plays login rewards over simulated starts of the game, moving a manual clock between them. The
 * stored preferences carry the state from one start to the next, while LoginRewardManager and
 * ActivityMgr are reset so that they have to rebuild theirs from it. Each test writes reward days
 * as activity rows, lists their ids in the remote configuration and then checks which day is due,
 * what was granted and what was recorded. Activities are loaded before the login manager in
 * StartAndReceive, and a day has to be checked before it is received.
 */
#include <gtest/gtest.h>

#include "core/prefs/game_prefs_store.h"
#include "engine/platform/device_info.h"
#include "engagement_fixture.h"
#include "rewards/activity_mgr.h"
#include "rewards/login_reward_manager.h"
#include "tests/player/player_fixture.h"
#include "ui/ui_hooks.h"

namespace sol {
namespace {

class LoginRewardTest : public testing::EngagementTest {
protected:
    void SetUp() override {
        EngagementTest::SetUp();
        // Rewards need a network, so reachability is fixed here and the result does not depend on
        // the machine that runs the test.
        engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
        // Shipped activities are removed so that only the rows a test writes can come due.
        ClearActivities();
        SetGameConfig("flycard_login_bonus_switch", "1");
        PutItem(72201, 2, 6, -1, "2003");  // a fixed win animation
        // The animation has to be the first entry, because the first entry decides whether the
        // reward can be shown; the prop after it makes the grant easy to count.
        PutDrop(212001, "72201|1|10000", "3001|1|10000");
    }
    void TearDown() override {
        // An empty value lifts the override, which is global and would otherwise carry over into
        // later tests.
        engine::platform::SetReachabilityOverride(std::nullopt);
        EngagementTest::TearDown();
    }
    // Reward days with the given day numbers, each shown at its first check.
    void Days(std::initializer_list<int> num1s) {
        std::string ids;
        // Ids run on from 100101 in the order given: {1, 3, 7} gives "100101|100102|100103". The
        // num2 of 1 makes a day open at its first check.
        int id = 100101;
        for (int n : num1s) {
            PutActivity(id, 1, 1, n, 1, "212001");
            ids += (ids.empty() ? "" : "|") + std::to_string(id++);
        }
        SetGameConfig("login_reward_times", ids);
    }
    // One start of the game: a fresh manager over the stored state; the day number due, 0 for none.
    int StartAndReceive() {
        LoginRewardManager::ResetForTests();
        ActivityMgr::ResetForTests();
        ActivityMgr::Instance().Init();
        LoginRewardManager& m = LoginRewardManager::Instance();
        GamePrefsStore::SetLoginGiveAnimation(1);
        m.Init();
        std::optional<ActivityModel> due = m.CheckReward(true);
        if (!due) return 0;
        m.Receive();
        // The activity was copied out by CheckReward, so its day number can still be read after
        // Receive has moved the schedule on.
        return due->Num1;
    }
    void At(int64_t utcMs) { clock->SetUtc(utcMs); }
};

TEST_F(LoginRewardTest, RewardDaysFollowTheScheduleInWholeDays) {
    Days({1, 3, 7});
    // (days after the first start, the reward day due then; 0 for none).
    const struct Step {
        int day;
        // Day numbers count from 1 and the steps from 0, so reward day 3 falls due two days after
        // the first start and day 7 after six. A second start on the same day gives nothing, nor
        // do later days once the list is used up.
        int due;
    } steps[] = {{0, 1}, {0, 0}, {1, 0}, {2, 3}, {3, 0}, {5, 0}, {6, 7}, {10, 0}, {30, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE("day " + std::to_string(s.day));
        At(kNoonUtc + s.day * kDay);
        EXPECT_EQ(StartAndReceive(), s.due);
    }
    EXPECT_EQ(LoginRewardManager::Instance().GetReceivedCount(), 3);
    const auto records = GamePrefsStore::GetLoginGiveAnimationEveryDay().value_or(std::vector<std::string>{});
    ASSERT_EQ(records.size(), 3u);
    // A record is the date of receipt followed by the activity id: two days after the 24th gives
    // the 26th with the second id.
    EXPECT_EQ(records[0], "2026-12-24-100101");
    EXPECT_EQ(records[1], "2026-12-26-100102");
    EXPECT_EQ(records[2], "2026-12-30-100103");
}

TEST_F(LoginRewardTest, TheNextDayStartsAtLocalMidnightInEveryZone) {
    Days({1, 2, 3});
    for (const char* tz : {"Asia/Shanghai", "America/New_York", "Europe/Berlin"}) {
        SCOPED_TRACE(tz);
        testing::ScopedTimeZone zone(tz);
        // The last record, the day number and the wait until the next reward belong together. All
        // three are cleared, or the receipts of the previous zone would decide this one.
        GamePrefsStore::SetLoginGiveAnimationEveryDay({});
        GamePrefsStore::SetLastLoginRewardDayNum(0);
        GamePrefsStore::SetNextLoginRewardDays(0);
        // 23:50 local on some day, then 00:10 local: twenty minutes, and the next date.
        const int64_t base = kNoonUtc + 20 * kDay;
        // Goes back from noon to 00:00 UTC, on by one day, and then shifts by the zone's offset.
        // In Shanghai, eight hours ahead, the result is 16:00 UTC on the base day.
        const int64_t midnight = base - LocalUtcOffsetMs(base) - (base % kDay) + kDay;
        At(midnight - 10 * 60'000);
        EXPECT_EQ(StartAndReceive(), 1);
        At(midnight + 10 * 60'000);
        EXPECT_EQ(StartAndReceive(), 2);
        // The clock set back to the evening before: not later than the last receipt.
        At(midnight - 60 * 60'000);
        // 23:00 lies on the date before the last receipt, so setting the clock back must not open
        // day 3.
        EXPECT_EQ(StartAndReceive(), 0);
    }
}

TEST_F(LoginRewardTest, ReceivingGrantsTheDropAndMovesTheScheduleOn) {
    Days({1, 3});
    At(kNoonUtc);
    ASSERT_EQ(StartAndReceive(), 1);
    LoginRewardManager& m = LoginRewardManager::Instance();
    // The collect event counts the records when it is sent: after this receipt, one.
    EventParams sent;
    UIHooks::Get().logEventArgs = [&](const std::string& name, const EventParams& p) {
        if (name == "LoginRewardViewCollectClick") sent = p;
    };
    m.OnLoginRewardReceived();
    EXPECT_EQ(sent, (EventParams{{"kind", "0"}, {"received_count", "1"}}));
    EXPECT_EQ(GamePrefsStore::GetLastLoginRewardDayNum(), 1);
    // The wait is the distance between the two reward days, 3 - 1 = 2.
    EXPECT_EQ(GamePrefsStore::GetNextLoginRewardDays(), 2);
    EXPECT_EQ(Records(3001).size(), 1u);
    // 2003 is the effect of item 72201, so the id was followed from the drop through the item to
    // the animation.
    EXPECT_EQ(GamePrefsStore::GetTodayReceiveNewAnimationId(), 2003);
    // A second receive of the same day grants nothing more.
    m.Receive();
    EXPECT_EQ(Records(3001).at(0).count, 1);
    EXPECT_EQ(m.GetReceivedCount(), 1);
}

TEST_F(LoginRewardTest, NothingIsDueWhenTheRowsOrTheStateDoNotAllowIt) {
    const struct Case {
        const char* what;
        std::function<void(LoginRewardTest&)> arrange;
    } cases[] = {
        {"not taking part", [](LoginRewardTest&) { SetGameConfig("flycard_login_bonus_switch", "0"); }},
        {"no network",
         [](LoginRewardTest&) {
             engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::NotReachable);
         }},
        {"a drop without row", [](LoginRewardTest&) { PutActivity(100101, 1, 1, 1, 1, "299999"); }},
        {"a drop id that is no number", [](LoginRewardTest&) { PutActivity(100101, 1, 1, 1, 1, "abc"); }},
        {"a first entry that is no animation",
         [](LoginRewardTest&) {
             // The item exists and has the animation sub-type, but its effect holds no number, so
             // there is no animation to show.
             PutDrop(212002, "72209|1|10000");
             PutItem(72209, 2, 6, -1, "x");
             PutActivity(100101, 1, 1, 1, 1, "212002");
         }},
        {"a damaged last record",
         [](LoginRewardTest&) {
             // The day number and the wait are plausible, which leaves the unreadable date as the
             // reason for refusing.
             GamePrefsStore::SetLoginGiveAnimationEveryDay({"yesterday-100101"});
             GamePrefsStore::SetNextLoginRewardDays(1);
             GamePrefsStore::SetLastLoginRewardDayNum(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
        // Undoes what the previous case changed. Days also rewrites row 100101, which several
        // cases replace, so arrange has to run after it.
        SetGameConfig("flycard_login_bonus_switch", "1");
        GamePrefsStore::SetLoginGiveAnimationEveryDay({});
        Days({1, 2});
        c.arrange(*this);
        // Forty days on, every reward day of the list lies in the past, so a refusal cannot come
        // from the schedule's waiting time.
        At(kNoonUtc + 40 * kDay);
        LoginRewardManager::ResetForTests();
        ActivityMgr::ResetForTests();
        ActivityMgr::Instance().Init();
        LoginRewardManager::Instance().Init();
        EXPECT_FALSE(LoginRewardManager::Instance().CheckReward(true));
    }
    // The quoted text is what remains of the record once the activity id is cut from its end.
    EXPECT_TRUE(Logged("stored date \"yesterday-\""));
}

TEST_F(LoginRewardTest, TheViewOpensOnceTheChecksReachNum2) {
    PutActivity(100101, 1, 1, 1, 2, "212001");
    SetGameConfig("login_reward_times", "100101");
    At(kNoonUtc);
    GamePrefsStore::SetLoginGiveAnimation(1);
    int closed = 0;
    // The first start counts only: nothing opens and the popups go on at once.
    LoginRewardManager::Instance().Init();
    EXPECT_FALSE(LoginRewardManager::Instance().ShowLoginRewardPopup([&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GamePrefsStore::GetInt("RewardAnimationCheckTimes_1", 0), 1);
    LoginRewardManager::ResetForTests();
    LoginRewardManager::Instance().Init();
    // Read before the popup is requested, so this second count comes from Init.
    EXPECT_EQ(GamePrefsStore::GetInt("RewardAnimationCheckTimes_1", 0), 2);
    // The second start opens it; with no view layer the request fails and the popups still go on.
    EXPECT_TRUE(LoginRewardManager::Instance().ShowLoginRewardPopup([&] { ++closed; }));
    EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace sol
