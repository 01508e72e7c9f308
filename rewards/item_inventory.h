#pragma once
// Every reward is an item of the configuration's item table. Virtual and executable items take
// effect when granted (ItemEffectExecutor); the others, the props, are counted in the user
// database, and this inventory mirrors those records: every change is written through at once.
// Main thread.
#include <optional>
#include <vector>

#include "config/rows/config_rows.h"
#include "config/rows/user_rows.h"
#include "foundation/singleton.h"

namespace sol {

class ItemInventory : public Singleton<ItemInventory> {
public:
    static constexpr int VirtualType = 1;
    static constexpr int ExecutableType = 2;
    static constexpr int PropType = 3;
    static constexpr int MagicBondSubType = 3;
    static constexpr int ShuffleSubType = 4;
    // Grants nested deeper than this (an item that names a drop that names the item...) are cut.
    static constexpr int MaxGrantDepth = 8;

    ItemInventory() = default;

    // Replaces the list with the user database's records; true.
    bool ReloadItems();
    // Grants count of an item: the stored record, or none for items that take effect at once and
    // on failure (logged).
    std::optional<ItemDataModel> AddItem(int itemId, int count);
    std::optional<ItemDataModel> FindItem(int itemId);
    // Takes one; true when one was taken.
    bool UseItem(int itemId);
    int GetItemCount(int itemId);

    // The configuration row of an item, or none (not logged).
    static std::optional<ItemModel> FindItemModel(int itemId);
    // The id of the first prop row of that sub-kind, or 0 when the table has none.
    static int PropItemId(int subType);

private:
    void EnsureLoaded();
    std::optional<ItemDataModel> AddStored(const ItemModel& item, int count);

    std::vector<ItemDataModel> items_;
    bool loaded_ = false;
};

}  // namespace sol
