// Grants, counts and uses of stored items, the effects of virtual and executable items, and
// grants that nest through the item and drop tables.
#include "core/player/player_level_manager.h"
#include "effects/win_anim_list_mgr.h"
#include "rewards/drop_manager.h"
#include "rewards/item_effect_executor.h"
#include "rewards/item_inventory.h"
#include "rewards_fixture.h"

namespace sol::testing {
namespace {

constexpr int kProp = 9101;

class ItemInventoryTest : public RewardsTest {
protected:
    ItemInventory& Inv() { return ItemInventory::Instance(); }
    // The inventory as the next start finds it: the user database opened again from its file.
    void Restart() {
        // The order matters: the database is opened again first, so that the new inventory reads
        // what reached the file and not what was held in memory.
        UserDataDB::ResetForTests();
        // A failing ASSERT leaves only this helper, and the calling test runs on after it.
        ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
        ItemInventory::ResetForTests();
        ASSERT_TRUE(Inv().ReloadItems());
    }
};

TEST_F(ItemInventoryTest, StoredCountsAreCappedAndWrittenThrough) {
    struct Case {
        int batchNum;
        int held;
        int grant;
        int expected;
    };
    // batchNum caps what is held, not the size of one grant. With a cap of 5, 4 held plus 3 gives
    // 5 and not 7; -1 means no cap, so the same grant gives 7. A cap of 0 still returns a record,
    // with a count of 0.
    const Case cases[] = {{5, 4, 3, 5}, {-1, 4, 3, 7}, {5, 0, 9, 5}, {0, 0, 2, 0}, {99, 2, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("batchNum " + std::to_string(c.batchNum) + " held " + std::to_string(c.held));
        ItemInventory::ResetForTests();
        UserDataDB& db = UserDataDB::Instance();
        // Each case needs an empty start in memory and in the database, since all of them share
        // one item id.
        for (const auto& r : Records(kProp)) db.RemoveItem(r);
        PutProp(kProp, c.batchNum);
        // With nothing held the first grant is skipped, so that the grant under test has to create
        // the record itself.
        if (c.held > 0) {
            ASSERT_TRUE(Inv().AddItem(kProp, c.held));
        }
        const auto record = Inv().AddItem(kProp, c.grant);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->count, c.expected);
        EXPECT_EQ(Inv().GetItemCount(kProp), c.expected);
        Restart();
        EXPECT_EQ(Inv().GetItemCount(kProp), c.expected);
        // One record after two grants shows that the second updated the first and did not add
        // another.
        EXPECT_EQ(Records(kProp).size(), 1u);
    }
}

TEST_F(ItemInventoryTest, UsingTakesOneAndTheLastOneDeletesTheRecord) {
    PutProp(kProp, -1);
    ASSERT_TRUE(Inv().AddItem(kProp, 2));
    EXPECT_TRUE(Inv().UseItem(kProp));
    EXPECT_EQ(Inv().GetItemCount(kProp), 1);
    // Taking the last one still succeeds. The record goes with it, so the third use finds nothing
    // and returns false.
    EXPECT_TRUE(Inv().UseItem(kProp));
    EXPECT_FALSE(Inv().FindItem(kProp));
    EXPECT_TRUE(Records(kProp).empty());
    EXPECT_FALSE(Inv().UseItem(kProp));
    Restart();
    EXPECT_EQ(Inv().GetItemCount(kProp), 0);
}

TEST_F(ItemInventoryTest, AGrantOfZeroKeepsARecordThatUseDeletesWithoutTaking) {
    PutProp(kProp, 99);
    const auto record = Inv().AddItem(kProp, 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->count, 0);
    EXPECT_EQ(Records(kProp).size(), 1u);
    EXPECT_EQ(Inv().GetItemCount(kProp), 0);
    // The record exists but holds nothing to take, so the use reports false and still removes the
    // record from memory and from the database.
    EXPECT_FALSE(Inv().UseItem(kProp));
    EXPECT_FALSE(Inv().FindItem(kProp));
    EXPECT_TRUE(Records(kProp).empty());
}

TEST_F(ItemInventoryTest, AGrantBeforeTheStartUpReadAddsToTheStoredRecord) {
    PutProp(kProp, -1);
    // Writes to the database past the inventory, which has not read its items yet. The grant must
    // find these 4 and make 5; starting from an empty list would give 1 or a second record.
    ASSERT_TRUE(UserDataDB::Instance().AddItem(kProp, 4));
    EXPECT_EQ(Inv().AddItem(kProp, 1)->count, 5);
    EXPECT_EQ(Records(kProp).size(), 1u);
}

TEST_F(ItemInventoryTest, AnUnknownItemIsLoggedAndNothingIsStored) {
    EXPECT_FALSE(Inv().AddItem(987654, 1));
    EXPECT_EQ(log_->FatalsWith("ItemModel error: no ID: 987654."), 1);
    EXPECT_TRUE(Records(987654).empty());
}

TEST_F(ItemInventoryTest, TheShippedPropsAreTheFirstRowsOfTheirSubKinds) {
    EXPECT_EQ(ItemInventory::PropItemId(ItemInventory::MagicBondSubType), 3001);
    EXPECT_EQ(ItemInventory::PropItemId(ItemInventory::ShuffleSubType), 3002);
    // A sub-kind without a row gives 0 and not an error, so callers can test the id.
    EXPECT_EQ(ItemInventory::PropItemId(42), 0);
}

class ItemEffectTest : public ItemInventoryTest {
protected:
    void SetPlayer(int level, int exp) {
        // Reads the whole row and changes two fields, so the rest of the player's state is saved
        // back as it was.
        PlayerModel row = UserDataDB::Instance().GetPlayer();
        row.level = level;
        row.exp = exp;
        UserDataDB::Instance().SavePlayer(row);
    }
    PlayerLevelManager& Levels() { return PlayerLevelManager::Instance(); }
    // Item 9500 + k grants item 9500 + k + 1; the chain ends in a prop.
    static void PutChain(int links) {
        // With two links, 9500 grants 9501, and 9501 grants the prop 9502. A chain of n links
        // therefore takes n + 1 nested grants.
        for (int k = 0; k < links; ++k) PutItem(9500 + k, 2, 1, -1, std::to_string(9500 + k + 1) + "|1");
        PutProp(9500 + links, -1);
    }
};

TEST_F(ItemEffectTest, ExperienceFollowsTheLevelRule) {
    PutLevel(3, 100);
    PutLevel(4, 100);
    PutItem(9201, 1, ItemEffectExecutor::ExperienceSubType, -1);
    SetPlayer(3, 0);
    // Level 3 takes 100 and level 4 another 100, which leaves 50 of the 250 at level 5. The grant
    // returns no record because a virtual item takes effect at once and is not stored.
    EXPECT_FALSE(Inv().AddItem(9201, 250));
    const PlayerModel row = UserDataDB::Instance().GetPlayer();
    EXPECT_EQ(row.level, 5);
    EXPECT_EQ(row.exp, 50);
    EXPECT_EQ(Levels().lastLevelGain, 2);
    EXPECT_EQ(Levels().lastExpGain, 250);
    EXPECT_TRUE(Records(9201).empty());
}

TEST_F(ItemEffectTest, ExperienceAtTheLastLevelAddsNoLevel) {
    PutItem(9201, 1, ItemEffectExecutor::ExperienceSubType, -1);
    // At the last level experience keeps adding up, 7 + 30 = 37, with no level gained from it.
    SetPlayer(5000, 7);
    Inv().AddItem(9201, 30);
    EXPECT_EQ(UserDataDB::Instance().GetPlayerLevel(), 5000);
    EXPECT_EQ(UserDataDB::Instance().GetPlayerExp(), 37);
    EXPECT_EQ(Levels().lastLevelGain, 0);
}

TEST_F(ItemEffectTest, ALevelItemAddsItsCount) {
    PutItem(9202, 1, ItemEffectExecutor::LevelsSubType, -1);
    SetPlayer(2, 5);
    // Levels are added directly, 2 + 3 = 5, and the experience of 5 within the level stays as it
    // is.
    Inv().AddItem(9202, 3);
    EXPECT_EQ(UserDataDB::Instance().GetPlayerLevel(), 5);
    EXPECT_EQ(UserDataDB::Instance().GetPlayerExp(), 5);
    EXPECT_EQ(Levels().lastLevelGain, 3);
}

TEST_F(ItemEffectTest, ExecutableItemsByEffect) {
    PutProp(7, -1);
    // The two drops give 2 and 5, so the final count tells which of them ran: 7 means both, 2
    // means only the first.
    PutDrop(9400, "7|2|10000");
    PutDrop(9401, "7|5|10000");
    struct Case {
        const char* name;
        int stype;
        const char* effect;
        bool result;
        int propCount;  // of item 7 afterwards
        const char* logged;
    };
    // A bad part ends the list but does not take back what came before it: "9400||9401" keeps the
    // 2 of the first drop and does not reach 9401. An unknown sub-kind is logged yet returns true,
    // while an empty effect for a kind that needs one returns false.
    const Case cases[] = {
        {"another item", 1, "7|3", true, 3, nullptr},
        {"another item, one number", 1, "7", false, 0, "物品 9300 表效果错误！"},
        {"another item, not a number", 1, "7|x", false, 0, "\"x\""},
        {"drops in order", 2, "9400|9401", true, 7, nullptr},
        {"drops up to a bad id", 2, "9400||9401", false, 2, "part 2 of \"9400||9401\""},
        {"empty effect", 2, "", false, 0, "物品 9300 表效果为空！"},
        {"no effect", 5, "", true, 0, nullptr},
        {"unknown sub-kind", 42, "1", true, 0, "可执行物品中不支持此子类型: 42，请联系相关研发人员。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& r : Records(7)) UserDataDB::Instance().RemoveItem(r);
        ItemInventory::ResetForTests();
        log_->fatals.clear();
        PutItem(9300, 2, c.stype, -1, c.effect);
        // The count passed is 9, yet "7|3" still gives 3: for these kinds the count does not
        // multiply the effect.
        EXPECT_EQ(ItemEffectExecutor::ExecuteItem(*ItemInventory::FindItemModel(9300), 9), c.result);
        EXPECT_EQ(Inv().GetItemCount(7), c.propCount);
        if (c.logged) EXPECT_EQ(log_->FatalsWith(c.logged), 1);
        else EXPECT_TRUE(log_->fatals.empty());
    }
}

TEST_F(ItemEffectTest, AThemeItemUnlocksTheFirstResourceThatParses) {
    // The unreadable "x" is passed over, 12002 is unlocked and the search stops there, so 12003
    // stays without an unlock row.
    PutItem(9301, 2, 4, -1, "x|12002|12003");
    EXPECT_TRUE(ItemEffectExecutor::ExecuteItem(*ItemInventory::FindItemModel(9301), 1));
    const auto unlock = UserDataDB::Instance().GetUnlock(12002);
    ASSERT_TRUE(unlock);
    EXPECT_EQ(unlock->Status, static_cast<int>(HaveShownState::Shown));
    EXPECT_FALSE(UserDataDB::Instance().GetUnlock(12003));

    // Neither "x" nor the empty part is a number, so nothing can be unlocked; the call fails with
    // one line for the whole effect.
    PutItem(9302, 2, 7, -1, "x|");
    EXPECT_FALSE(ItemEffectExecutor::ExecuteItem(*ItemInventory::FindItemModel(9302), 1));
    EXPECT_EQ(log_->FatalsWith("物品 9302 表效果错误！"), 1);
}

TEST_F(ItemEffectTest, AWinAnimationItemAddsAnOwnedAnimation) {
    PutItem(9303, 2, ItemEffectExecutor::WinAnimSubType, -1, "1002");
    Inv().AddItem(9303, 1);
    const auto owned = WinAnimListMgr::GetOwnedAnimIdArray();
    EXPECT_NE(std::find(owned.begin(), owned.end(), 1002), owned.end());
}

TEST_F(ItemEffectTest, KindsAreCheckedBeforeTheEffect) {
    // 9304 is executable and 9305 virtual, and each is handed to the method for the other kind.
    // 9306 has the right kind with an unknown sub-type, which is logged but still counts as
    // handled.
    PutItem(9304, 2, 1, -1, "7|1");
    PutItem(9305, 1, 2, -1);
    PutItem(9306, 1, 77, -1);
    EXPECT_FALSE(ItemEffectExecutor::ApplyVirtualItem(*ItemInventory::FindItemModel(9304), 1));
    EXPECT_EQ(log_->FatalsWith("物品 (9304) 不是虚拟物品"), 1);
    EXPECT_FALSE(ItemEffectExecutor::ExecuteItem(*ItemInventory::FindItemModel(9305), 1));
    EXPECT_EQ(log_->FatalsWith("物品 (9305) 不是可执行物品"), 1);
    EXPECT_TRUE(ItemEffectExecutor::ApplyVirtualItem(*ItemInventory::FindItemModel(9306), 1));
    EXPECT_EQ(log_->FatalsWith("虚拟物品中不支持此子类型: 77，请联系相关研发人员。"), 1);
}

TEST_F(ItemEffectTest, NestedGrantsStopAtTheDepthLimit) {
    // The links and the closing prop together make exactly MaxGrantDepth grants, the deepest chain
    // that must still pass without a line.
    PutChain(ItemInventory::MaxGrantDepth - 1);
    Inv().AddItem(9500, 1);
    EXPECT_EQ(Inv().GetItemCount(9500 + ItemInventory::MaxGrantDepth - 1), 1);
    EXPECT_TRUE(log_->fatals.empty());

    // One link more: the row that was the prop becomes a link and the prop moves up by one id. Its
    // grant would be one too deep, so it is refused and logged.
    PutChain(ItemInventory::MaxGrantDepth);
    Inv().AddItem(9500, 1);
    EXPECT_EQ(Inv().GetItemCount(9500 + ItemInventory::MaxGrantDepth), 0);
    EXPECT_EQ(log_->FatalsWith("form a cycle"), 1);
}

TEST_F(ItemEffectTest, AnItemDropCycleEndsWithOneLine) {
    // Each drop names the item four times: a walk of the whole tree would be 4^8 grants.
    PutItem(9600, 2, ItemEffectExecutor::DropsSubType, -1, "9601");
    // The single line expected below shows that the first refusal ends the whole walk; if the
    // other entries were still tried, each branch would log its own.
    PutDrop(9601, "9600|1|10000", "9600|1|10000", "9600|1|10000", "9600|1|10000");
    EXPECT_FALSE(Inv().AddItem(9600, 1));
    EXPECT_EQ(log_->FatalsWith("form a cycle"), 1);
    // The next grant starts from the top again.
    PutProp(kProp, -1);
    // The depth count and the mark of a refused walk must be cleared when the outer grant returns,
    // or this plain grant would fail as well.
    EXPECT_TRUE(Inv().AddItem(kProp, 1));
}

}  // namespace
}  // namespace sol::testing
