/*
 * Checks when a won game earns a gift, how earned resources get announced, how the random
 * background cycle advances and when a next-gift text appears. The gift manager is a component on
 * a bare node and works on top of ActivityMgr, which writes the unlock rows it consults. The saved
 * win count, the unlock table and the config switch are shared between the two. The last two tests
 * call static functions and need neither manager.
 */
#include <gtest/gtest.h>

#include "core/prefs/game_prefs_store.h"
#include "engagement_fixture.h"
#include "engine/scene/node.h"
#include "rewards/activity_mgr.h"
#include "rewards/background_gift_manager.h"
#include "rewards/ui_giving_present_view.h"

namespace sol {
namespace {

class BackgroundGiftTest : public testing::EngagementTest {
protected:
    void SetUp() override {
        EngagementTest::SetUp();
        ClearActivities();
        AddTotalWin(400005, 5, 13002, ActivityMgr::kImageBackground);
        AddTotalWin(400010, 10, 13003, ActivityMgr::kImageBackground);
        AddTotalWin(400020, 20, 12003, ActivityMgr::kImageCardBack);
        holder_ = engine::Node::Create("GameObj", nullptr);
    }
    void TearDown() override {
        // The node has no parent to destroy it, and its component goes before the base fixture is
        // torn down.
        engine::Destroy(holder_);
        EngagementTest::TearDown();
    }
    BackgroundGiftManager& Start(int wins) {
        GamePrefsStore::SetWinningAmount(wins);
        ActivityMgr::ResetForTests();
        // Settling comes first, so resources already earned have their unlock rows when the gift
        // manager initialises.
        ActivityMgr::Instance().Init();
        auto* gifts = holder_->AddComponent<BackgroundGiftManager>();
        gifts->Init();
        return *gifts;
    }
    engine::Node* holder_ = nullptr;
};

TEST_F(BackgroundGiftTest, AGiftIsDueOnceAtAThresholdWinWhoseResourceIsNotShownYet) {
    BackgroundGiftManager& gifts = Start(9);
    EXPECT_EQ(gifts.Thresholds(), (std::vector<int>{5, 10, 20}));
    // With true, the count itself must be a threshold: 9 gives nothing even though 13002, earned
    // at 5, is still NotShown.
    EXPECT_FALSE(gifts.CheckWinningAmount(9, true));
    gifts.AddWinningDraw();
    EXPECT_EQ(gifts.GetWinningAmount(), 10);
    EXPECT_TRUE(gifts.CheckWinningAmount(10, true));
    // Pending until the next counted win: no second gift for the same one.
    gifts.SendGift(NewGameMode::Deal, false);
    EXPECT_TRUE(gifts.IsPending());
    EXPECT_EQ(GamePrefsStore::GetIsShowingGiftWindow(), 1);
    EXPECT_FALSE(gifts.CheckWinningAmount(10, true));
    // A resource already presented gives no gift.
    gifts.AddWinningDraw();
    EXPECT_FALSE(gifts.IsPending());
    ASSERT_TRUE(UserDataDB::Instance().SetResourceUnlockStatus(13003, ActivityMgr::Shown));
    EXPECT_FALSE(gifts.CheckGiftThreshold(10));
    // Switch off: nothing counts, nothing is due.
    SetGameConfig("background_newplayer_unlock_switch", "false");
    gifts.AddWinningDraw();
    EXPECT_EQ(gifts.GetWinningAmount(), 11);
    // 5 is a threshold and 13002 is still NotShown, so the switch is what turns this down.
    EXPECT_FALSE(gifts.CheckWinningAmount(5, true));
}

TEST_F(BackgroundGiftTest, EarnedResourcesNotPresentedAreMarkedShownForTheToast) {
    BackgroundGiftManager& gifts = Start(12);
    EXPECT_EQ(UnlockStatus(13002), ActivityMgr::NotShown);
    EXPECT_EQ(UnlockStatus(13003), ActivityMgr::NotShown);
    // With false, the count need not be a threshold: 12 is none, yet the call succeeds because two
    // earned resources are waiting, and it marks both in one go.
    EXPECT_TRUE(gifts.CheckWinningAmount(12, false));
    EXPECT_EQ(UnlockStatus(13002), ActivityMgr::Shown);
    EXPECT_EQ(UnlockStatus(13003), ActivityMgr::Shown);
    ASSERT_TRUE(gifts.GetLastUnlockModel());
    EXPECT_EQ(gifts.GetLastUnlockModel()->Status, ActivityMgr::Shown);
    // Nothing left to announce.
    EXPECT_FALSE(gifts.CheckWinningAmount(12, false));
}

// The new value is the stored one minus its phase, plus the chosen step, plus 1. For 24 the phase
// within the cycle of 10 is 4 and the step is 7, giving 20 + 7 + 1 = 28. A list holding -1 or
// ending in 0 leaves the number alone.
TEST_F(BackgroundGiftTest, TheRandomBackgroundCycleMovesToTheNextConfiguredStep) {
    const struct Case {
        const char* list;
        bool randomOn;
        int stored, expected;
    } cases[] = {
        {"3|7|10", true, 24, 28},   // phase 4: the first step not below it is 7
        {"3|7|10", true, 20, 24},   // phase 0: 3
        {"3|7|10", true, 29, 31},   // phase 9: 10
        {"3|7|10", false, 24, 24},  // the setting off
        {"-1|-1|-1|-1|-1", true, 24, 24}, {"3|-1|10", true, 24, 24}, {"3|7|0", true, 24, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.stored));
        SetGameConfig("background_change_game_num", c.list);
        GamePrefsStore::SetRandomBackgroundOn(c.randomOn);
        GamePrefsStore::SetBackgroundChangeGameNum(c.stored);
        BackgroundGiftManager::RefreshThemeChangeCycle();
        EXPECT_EQ(GamePrefsStore::GetBackgroundChangeGameNum(), c.expected);
    }
}

TEST_F(BackgroundGiftTest, TheNextGiftTextIsEmptyUnlessAnotherThresholdFollows) {
    // Unsorted on purpose of the check: what follows is decided by value, not position. 20 comes
    // first but has nothing above it, while 10 comes last and still has 20 ahead. 7 is no
    // threshold, and 0 gives no text even when listed.
    const std::vector<int> thresholds = {20, 5, 10};
    EXPECT_EQ(UIGivingPresentView::NextGiftText(20, thresholds), "");
    EXPECT_EQ(UIGivingPresentView::NextGiftText(7, thresholds), "");
    EXPECT_EQ(UIGivingPresentView::NextGiftText(0, {0, 5}), "");
    EXPECT_NE(UIGivingPresentView::NextGiftText(10, thresholds), "");
}

}  // namespace
}  // namespace sol
