/*
 * Install hands the starting-item, level-drop and stage code the callbacks through which their
 * grants reach the inventory and the drops, so it must run before the first such grant.
 * RefreshGameData reloads the inventory and passes on its result.
 */
#include "rewards/rewards_module.h"

#include "core/player/player_level_manager.h"
#include "rewards/drop_manager.h"
#include "rewards/item_inventory.h"
#include "table/modes/stage_flow_controller.h"

namespace sol {

void RewardsModule::Install() {
    InitialItemsGranter::SetAddItemHandler(
        [](int id, int count) { ItemInventory::Instance().AddItem(id, count); });
    PlayerLevelManager::SetLevelDropHandler(
        [](int level) { DropManager::Drop(DropManager::LevelDropId(level)); });
    StageFlowController::Services().grantBackgroundItem = [](int itemId) {
        ItemInventory::Instance().AddItem(itemId, 1);
    };
}

bool RewardsModule::RefreshGameData() { return ItemInventory::Instance().ReloadItems(); }

}  // namespace sol
