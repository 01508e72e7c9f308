// Rolling drops on the seeded random source, listing their entries, malformed entries failing
// alone, the level drops, and the shipped drop and item rows.
#include <set>

#include "core/player/player_level_manager.h"
#include "core/services/core_services.h"
#include "core/services/quillon_config_values.h"
#include "rewards/drop_manager.h"
#include "rewards/item_inventory.h"
#include "rewards/rewards_module.h"
#include "rewards_fixture.h"

namespace sol::testing {
namespace {

// Every test goes through the singletons that RewardsTest prepares, so counts pile up across drops
// within a test. A test that needs a fresh count has to clear both the stored records and the
// inventory, as the seed test does.
class DropManagerTest : public RewardsTest {
protected:
    int Count(int itemId) { return ItemInventory::Instance().GetItemCount(itemId); }
};

TEST_F(DropManagerTest, EntriesAreRolledIndependentlyByTheirChance) {
    PutProp(9001);
    PutProp(9002);
    PutProp(9003);
    // An entry reads item, count, chance, with the chance out of 10000: 0 does not hit in any
    // roll, 10000 hits in each, and 2500 hits about one roll in four. The empty third slot is
    // skipped and must not turn the result of Drop to false.
    PutDrop(9000, "9001|1|0", "9002|1|10000", "", "9003|1|2500");
    const int rolls = 4000;
    for (int i = 0; i < rolls; ++i) ASSERT_TRUE(DropManager::Drop(9000));
    EXPECT_EQ(Count(9001), 0);
    EXPECT_EQ(Count(9002), rolls);
    // The expected count is 1000 with 100 allowed either way. The standard deviation of 4000 rolls
    // at one in four is about 27, so the margin is wide for chance but still catches a wrong
    // scale.
    EXPECT_NEAR(Count(9003), rolls / 4, rolls / 40);
}

TEST_F(DropManagerTest, TheSameSeedRollsTheSameDrops) {
    PutProp(9003);
    PutDrop(9000, "9003|1|5000");
    // Reseeds first, then notes the running count after each of the 50 drops. Comparing the whole
    // vector checks at which rolls the hits fell, where a total alone could match by luck.
    auto roll = [&] {
        CoreRandom::Seed(7);
        std::vector<int> counts;
        for (int i = 0; i < 50; ++i) {
            DropManager::Drop(9000);
            counts.push_back(Count(9003));
        }
        return counts;
    };
    const auto first = roll();
    // The second run has to start from zero. Removing the records without resetting the inventory,
    // or the reverse, would let counts of the first run leak into the second.
    for (const auto& r : Records(9003)) UserDataDB::Instance().RemoveItem(r);
    ItemInventory::ResetForTests();
    EXPECT_EQ(roll(), first);
}

TEST_F(DropManagerTest, AMalformedEntryFailsAloneWithItsLine) {
    PutProp(9001);
    PutProp(9002);
    PutProp(9004);
    struct Case {
        const char* name;
        const char* drop3;
        const char* logged;
    };
    // Only drop3 is malformed. Two numbers give the wrong-count line, while a trailing bar makes
    // an empty fourth part that is reported as not being an integer. 99999999999 consists of
    // digits but does not fit a 32-bit int.
    const Case cases[] = {
        {"two numbers", "9003|1", "掉落表 9010 的掉落drop3配置错误，请检查表配置"},
        {"a trailing bar", "9003|1|10000|",
         "DropManager drop 9010 drop3: part 4 of \"9003|1|10000|\" is not an integer"},
        {"not a number", "9003|one|10000", "is not an integer: \"one\""},
        {"out of range", "9003|1|99999999999", "is not an integer: \"99999999999\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_->fatals.clear();
        PutDrop(9010, "9001|1|10000", "9002|2|10000", c.drop3, "9004|4|10000");
        // The inventory lives on from case to case, so the checks compare differences. The counts
        // 1, 2 and 4 differ so that each good entry can be told from the others.
        const int before[] = {Count(9001), Count(9002), Count(9004)};
        // The result is false although three entries were granted. Item 9004 stands after the bad
        // entry and shows that the loop goes on past it.
        EXPECT_FALSE(DropManager::Drop(9010));
        EXPECT_EQ(Count(9001), before[0] + 1);
        EXPECT_EQ(Count(9002), before[1] + 2);
        EXPECT_EQ(Count(9004), before[2] + 4);
        ASSERT_EQ(log_->fatals.size(), 1u);
        EXPECT_NE(log_->fatals[0].find(c.logged), std::string::npos) << log_->fatals[0];
    }
    // The trailing bar is a reading error, not a wrong count.
    log_->fatals.clear();
    PutDrop(9010, "9001|1|10000|");
    DropManager::Drop(9010);
    EXPECT_EQ(log_->FatalsWith("配置错误"), 0);
}

TEST_F(DropManagerTest, AMissingDropIsLoggedAndGrantsNothing) {
    EXPECT_FALSE(DropManager::Drop(987650));
    // This text is also part of the line checked below, so it has to be counted before
    // GetDropItemDatas is called.
    EXPECT_EQ(log_->FatalsWith("DropModel error: no ID: 987650."), 1);
    EXPECT_FALSE(DropManager::GetDropItemDatas(987650));
    EXPECT_EQ(log_->FatalsWith("GetDropItemDatas DropModel error: no ID: 987650."), 1);
}

TEST_F(DropManagerTest, TheListingHasEveryReadableEntryWhateverItsChance) {
    PutProp(9001);
    PutItem(9005, 2, 3, -1, "13002");
    // The four slots are a chance of 0, an item without a row, an entry with two numbers, and a
    // good one. The first and last are listed, in slot order, and each of the middle two leaves a
    // line in the log.
    PutDrop(9020, "9001|3|0", "987651|1|10000", "9001|1", "9005|1|10000");
    const auto list = DropManager::GetDropItemDatas(9020);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].dropId, 9020);
    EXPECT_EQ((*list)[0].itemId, 9001);
    EXPECT_EQ((*list)[0].count, 3);
    EXPECT_EQ((*list)[0].itemType, 3);
    EXPECT_EQ((*list)[0].itemSubType, 3);
    EXPECT_EQ((*list)[1].itemId, 9005);
    EXPECT_EQ((*list)[1].itemType, 2);
    EXPECT_EQ((*list)[1].value, 0);
    EXPECT_EQ(log_->FatalsWith("DropMgr _dropItemData ItemModel error: no ID: 987651."), 1);
    EXPECT_EQ(log_->FatalsWith("掉落表 9020 的掉落drop3配置错误"), 1);
    // Listing must not grant, so the inventory still holds none of the item.
    EXPECT_EQ(Count(9001), 0);
}

TEST_F(DropManagerTest, LevelDropIds) {
    // The id is 100000 plus the level divided by ten, held between 0 and 10: 19 gives 100001, 250
    // stops at 100010, and -3 gives 100000.
    const std::pair<int, int> cases[] = {{0, 100000},  {9, 100000},   {10, 100001},  {19, 100001},
                                         {99, 100009}, {100, 100010}, {250, 100010}, {-3, 100000}};
    for (auto [level, id] : cases) EXPECT_EQ(DropManager::LevelDropId(level), id) << "level " << level;
}

TEST_F(DropManagerTest, TheShippedDropsNameShippedItemsAndCoverEveryLevel) {
    // Steps of ten touch each of the eleven ids from 100000 to 100010 once.
    for (int level = 0; level <= 100; level += 10) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto list = DropManager::GetDropItemDatas(DropManager::LevelDropId(level));
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->empty());
    }
    for (const DropModel& row : KPQuillon::GetTableList<DropModel>()) {
        SCOPED_TRACE("drop " + std::to_string(row.id));
        int entries = 0;
        // Adds one for each slot that is not empty. The listing leaves out entries it cannot read
        // or whose item has no row, so equal sizes mean that each filled slot names a known item.
        for (const std::string* d : {&row.drop1, &row.drop2, &row.drop3, &row.drop4}) entries += !d->empty();
        const auto list = DropManager::GetDropItemDatas(row.id);
        ASSERT_TRUE(list);
        EXPECT_EQ(static_cast<int>(list->size()), entries);
    }
    EXPECT_TRUE(log_->fatals.empty());
    for (int stype : {ItemInventory::MagicBondSubType, ItemInventory::ShuffleSubType}) {
        const auto prop = ItemInventory::FindItemModel(ItemInventory::PropItemId(stype));
        ASSERT_TRUE(prop);
        EXPECT_EQ(prop->type, ItemInventory::PropType);
    }
}

// The start-up slots: the starting items reach the inventory, and a free-play win's level drop
// reaches the gains the win page shows.
TEST_F(DropManagerTest, TheSlotsGrantThroughTheInventory) {
    RewardsModule::Install();
    ASSERT_TRUE(RewardsModule::RefreshGameData());
    InitialItemsGranter::GrantInitialItems();
    EXPECT_EQ(Count(3001), 1);
    EXPECT_EQ(Count(3002), 1);
    // The starting theme items unlock, not stack.
    EXPECT_TRUE(Records(2003).empty());
    ASSERT_TRUE(UserDataDB::Instance().GetUnlock(11004));

    // Replaces the level drop for levels below ten with a certain 120 of item 1001. The experience
    // gain is then known in advance, and the test expects it to be worth exactly one level.
    PutDrop(100000, "1001|120|10000");
    CoreServices::SetConfig(std::make_shared<QuillonConfigValues>());
    PlayerLevelManager& levels = PlayerLevelManager::Instance();
    levels.Init();
    ASSERT_TRUE(levels.IsShownInWinning());
    const int level = levels.Level();
    levels.GrantLevelDrop();
    EXPECT_EQ(levels.lastExpGain, 120);
    EXPECT_EQ(levels.lastLevelGain, 1);
    EXPECT_EQ(UserDataDB::Instance().GetPlayerLevel(), level + 1);
}

}  // namespace
}  // namespace sol::testing
