#pragma once
// Start-up of the rewards: the earlier layers' item and drop slots are answered by the item
// inventory and the drop tables, and the inventory is read once the user database is open.
namespace sol {

class RewardsModule {
public:
    // Fills the slots (before the launch's module refresh grants the starting items).
    static void Install();
    // The launcher's game-data refresh, after the user database's Init.
    static bool RefreshGameData();
};

}  // namespace sol
