/*
 * Checks how total-win activities turn the saved number of won games into unlock rows. Rows and
 * config switches are put in place first, then Start builds a manager on them, and the outcome is
 * read through the manager's queries, the unlock table or the log. The unlock table and the saved
 * count live outside the manager, so within a test they carry over from one Start to the next.
 */
#include <gtest/gtest.h>

#include "core/prefs/game_prefs_store.h"
#include "rewards/activity_mgr.h"
#include "engagement_fixture.h"

namespace sol {
namespace {

class ActivityMgrTest : public testing::EngagementTest {
protected:
    void SetUp() override {
        EngagementTest::SetUp();
        ClearActivities();
        AddTotalWin(400001, 5, 13005, ActivityMgr::kImageBackground);
        AddTotalWin(400002, 10, 13010, ActivityMgr::kImageBackground);
        AddTotalWin(400003, 20, 12020, ActivityMgr::kImageCardBack);
        AddTotalWin(400004, 30, 13030, ActivityMgr::kImageBackground, 0);
    }
    ActivityMgr& Start(int wins) {
        // Init settles the thresholds against the saved count, so the count is written first. The
        // reset lets one test start again with another count.
        GamePrefsStore::SetWinningAmount(wins);
        ActivityMgr::ResetForTests();
        ActivityMgr::Instance().Init();
        return ActivityMgr::Instance();
    }
};

// A status of -1 means no unlock row and 2 is NotShown. At 12 wins the thresholds 5 and 10 are
// reached, so 13005 and 13010 become 2 while 12020, due at 20, stays at -1.
TEST_F(ActivityMgrTest, StartSettlesTheThresholdsReachedOnly) {
    struct Case {
        int wins;
        int status13005, status13010, status12020;
    } cases[] = {{4, -1, -1, -1}, {9, 2, -1, -1}, {12, 2, 2, -1}, {25, 2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wins);
        // Unlock rows outlast the manager; without this, marks left by the previous case would
        // pass for this one's.
        UserDataDB::Instance().Connection()->Execute("DELETE FROM \"UnlockModel\"");
        ActivityMgr& mgr = Start(c.wins);
        EXPECT_EQ(UnlockStatus(13005), c.status13005);
        EXPECT_EQ(UnlockStatus(13010), c.status13010);
        EXPECT_EQ(UnlockStatus(12020), c.status12020);
        EXPECT_EQ(mgr.GetActivityNum1(13010), c.wins >= 10 ? 10 : 0);
        // A switched-off activity grants nothing, whatever the count.
        EXPECT_EQ(UnlockStatus(13030), -1);
    }
}

TEST_F(ActivityMgrTest, TheTenthWinHandlesTheActivityOfTenOnly) {
    ActivityMgr& mgr = Start(9);
    EXPECT_EQ(UnlockStatus(13010), -1);
    // UpdateTotalWinActivity takes no count and goes by the saved one, so that has to be raised
    // before the call.
    GamePrefsStore::SetWinningAmount(10);
    mgr.UpdateTotalWinActivity();
    EXPECT_EQ(UnlockStatus(13010), ActivityMgr::NotShown);
    EXPECT_EQ(UnlockStatus(12020), -1);
    EXPECT_EQ(mgr.GetActivityNum1(13010), 10);
    // Once more: logged as a repeat, nothing changes.
    mgr.UpdateTotalWinActivity();
    EXPECT_TRUE(Logged("resId: 13010 重复获得"));
}

TEST_F(ActivityMgrTest, AResourceAlreadyShownIsNotAnnouncedAgain) {
    // Both kinds: a background and a card back the player has seen stay Shown at every start.
    ASSERT_TRUE(UserDataDB::Instance().SetResourceUnlockStatus(13010, ActivityMgr::Shown));
    ASSERT_TRUE(UserDataDB::Instance().SetResourceUnlockStatus(12020, ActivityMgr::Shown));
    // The second pass starts on the rows the first one left, which shows that settling again
    // neither lowers Shown to NotShown nor promotes 13005.
    for (int run = 0; run < 2; ++run) {
        Start(25);
        EXPECT_EQ(UnlockStatus(13010), ActivityMgr::Shown);
        EXPECT_EQ(UnlockStatus(12020), ActivityMgr::Shown);
        EXPECT_EQ(UnlockStatus(13005), ActivityMgr::NotShown);
    }
}

TEST_F(ActivityMgrTest, WithTheUnlockSwitchOffNothingIsMarkedButTheMapIsKept) {
    SetGameConfig("background_newplayer_unlock_switch", "false");
    ActivityMgr& mgr = Start(25);
    EXPECT_EQ(UnlockStatus(13005), -1);
    EXPECT_EQ(mgr.GetActivityNum1(13005), 5);
}

TEST_F(ActivityMgrTest, QueriesOverTheRows) {
    PutActivity(100001, 1, 1, 1, 1, "200001");
    PutActivity(100002, 1, 0, 3, 1, "200001");
    ActivityMgr& mgr = Start(0);
    // 20 is listed although its resource is a card back; the switched-off 30 and the daily login
    // rows are left out.
    EXPECT_EQ(mgr.GetBackgroundGameNumList(), (std::vector<int>{5, 10, 20}));
    // The lookup wants the exact threshold, so 11 finds nothing, and it ignores the player's
    // count, which is 0 here.
    EXPECT_EQ(mgr.GetEffectId(10), 13010);
    EXPECT_EQ(mgr.GetEffectId(30), 0);  // switched off
    EXPECT_EQ(mgr.GetEffectId(11), 0);
    EXPECT_EQ(mgr.GetActivityModelsByType(ActivityMgr::DailyLogin).size(), 2u);
    ASSERT_TRUE(mgr.GetActivity(400002));
    EXPECT_EQ(mgr.GetActivity(400002)->Num1, 10);
    EXPECT_FALSE(mgr.GetActivity(1));
}

TEST_F(ActivityMgrTest, BrokenRowsGrantNothing) {
    // Each case breaks one link of the chain from activity to drop, item, effect and image, and
    // keeps the other values well formed.
    struct Case {
        const char* what;
        std::string dropId, drop1, effect;
    } cases[] = {
        {"drop id not a number", "x", "70900|1|10000", "13900"},
        {"no drop row", "299999", "70900|1|10000", "13900"},
        {"drop entry not a number", "200900", "abc|1", "13900"},
        {"no item row", "200900", "79998|1|10000", "13900"},
        {"effect not a number", "200900", "70900|1|10000", "bg"},
        {"no image row", "200900", "70900|1|10000", "13899"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearActivities();
        PutActivity(400900, 3, 1, 1, 0, c.dropId, 0);
        PutDrop(200900, c.drop1);
        PutItem(70900, 2, 3, -1, c.effect);
        PutImage(13900, 2);
        ActivityMgr& mgr = Start(5);
        EXPECT_EQ(mgr.GetActivityNum1(13900), 0);
        EXPECT_EQ(UnlockStatus(13900), -1);
    }
}

TEST_F(ActivityMgrTest, AnUnknownTypeIsLoggedAndSkipped) {
    PutActivity(900001, 9, 1, 1, 0, "");
    Start(25);
    EXPECT_TRUE(Logged("活动表type出错，id：900001, type: 9"));
    EXPECT_EQ(UnlockStatus(13010), ActivityMgr::NotShown);
}

}  // namespace
}  // namespace sol
