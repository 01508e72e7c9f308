#include "rewards/prop_item.h"

#include <algorithm>

#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"
#if __has_include("rewards/item_inventory.h")
#include "rewards/item_inventory.h"
#define SOL_PROP_INVENTORY 1
#else
#define SOL_PROP_INVENTORY 0
#endif

namespace sol {

bool PropItem::IsEnabled() const { return CoreServices::Config().GetInt(keys_.switchKey, 0) == 1; }

void PropItem::SetUpCount() {
#if !SOL_PROP_INVENTORY
  return;
#else
  for (const ItemModel& item : KPQuillon::GetTableList<ItemModel>()) {
    if (item.type == kPropItemType && item.stype == keys_.stype) {
      itemId_ = item.id;
      break;
    }
  }
  if (itemId_ < 1) return;
  if (GamePrefsStore::HasKey(keys_.prefKey)) {
    const int old = GamePrefsStore::GetInt(keys_.prefKey, 0);
    if (old > 0) ItemInventory::Instance().AddItem(itemId_, old);
    GamePrefsStore::DeleteKey(keys_.prefKey);
    GamePrefsStore::SetInt(keys_.movedFlag, 1);
    KPLog::Log("prop " + std::to_string(itemId_) + ": " + std::to_string(old) + " moved from the preference");
  } else if (!GamePrefsStore::HasKey(keys_.movedFlag)) {
    GamePrefsStore::SetInt(keys_.movedFlag, 1);
    ItemInventory::Instance().AddItem(itemId_, CoreServices::Config().GetInt(keys_.defaultKey, 0));
  }
#endif
}

int PropItem::GetCount() const {
  if (itemId_ < 1) return GamePrefsStore::GetInt(keys_.prefKey, CoreServices::Config().GetInt(keys_.defaultKey, 0));
#if SOL_PROP_INVENTORY
  return ItemInventory::Instance().GetItemCount(itemId_);
#endif
  return 0;
}

void PropItem::AddOne() {
  if (itemId_ < 1) {
    GamePrefsStore::SetInt(keys_.prefKey, GetCount() + 1);
    return;
  }
#if SOL_PROP_INVENTORY
  ItemInventory::Instance().AddItem(itemId_, 1);
#endif
}

bool PropItem::Consume() {
#if SOL_PROP_INVENTORY
  if (itemId_ >= 1) return ItemInventory::Instance().UseItem(itemId_);
#endif
  const int count = GetCount();
  GamePrefsStore::SetInt(keys_.prefKey, std::max(0, count - 1));
  return count > 0;
}

}  // namespace sol
