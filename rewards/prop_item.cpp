/*
 * Keeps a prop's count in the inventory or, while itemId_ is below 1, in a preference; the count
 * methods choose between the two by that one field. SetUpCount fills itemId_ and moves the count
 * over, so until it has run the other methods work on the preference.
 */
#include "rewards/prop_item.h"

#include <algorithm>

#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"
#include "rewards/item_inventory.h"

namespace sol {

bool PropItem::IsEnabled() const { return CoreServices::Config().GetInt(keys_.switchKey, 0) == 1; }

void PropItem::SetUpCount() {
    if (const int id = ItemInventory::PropItemId(keys_.stype); id > 0) itemId_ = id;
    if (itemId_ < 1) return;
    // A stored count wins over the default: 3 becomes AddItem(itemId_, 3), while 0 adds nothing.
    // movedFlag is set either way, so the default is not granted later.
    if (GamePrefsStore::HasKey(keys_.prefKey)) {
        const int old = GamePrefsStore::GetInt(keys_.prefKey, 0);
        if (old > 0) ItemInventory::Instance().AddItem(itemId_, old);
        GamePrefsStore::DeleteKey(keys_.prefKey);
        GamePrefsStore::SetInt(keys_.movedFlag, 1);
        KPLog::Log("prop " + std::to_string(itemId_) + ": " + std::to_string(old) +
                   " moved from the preference");
    } else if (!GamePrefsStore::HasKey(keys_.movedFlag)) {
        GamePrefsStore::SetInt(keys_.movedFlag, 1);
        ItemInventory::Instance().AddItem(itemId_, CoreServices::Config().GetInt(keys_.defaultKey, 0));
    }
}

int PropItem::GetCount() const {
    if (itemId_ < 1)
        return GamePrefsStore::GetInt(keys_.prefKey, CoreServices::Config().GetInt(keys_.defaultKey, 0));
    return ItemInventory::Instance().GetItemCount(itemId_);
}

void PropItem::AddOne() {
    if (itemId_ < 1) {
        // GetCount includes the default: with a default of 2 and no key yet, this stores 3.
        GamePrefsStore::SetInt(keys_.prefKey, GetCount() + 1);
        return;
    }
    ItemInventory::Instance().AddItem(itemId_, 1);
}

bool PropItem::Consume() {
    if (itemId_ >= 1) return ItemInventory::Instance().UseItem(itemId_);
    const int count = GetCount();
    // An empty count stays at 0 instead of going to -1.
    GamePrefsStore::SetInt(keys_.prefKey, std::max(0, count - 1));
    return count > 0;
}

}  // namespace sol
