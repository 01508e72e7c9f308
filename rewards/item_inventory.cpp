/*
 * Grants, counts and takes items while keeping a list in memory in step with the user database.
 * AddItem reads the configuration row, sends virtual and executable items to ItemEffectExecutor
 * and the rest to AddStored. Effects may call AddItem again, directly or through a drop, so a
 * shared depth counter bounds the recursion. Each change to a record is written to the database
 * first and reaches the list only if that write succeeds.
 */
#include "rewards/item_inventory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <string>

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "core/player/user_data_db.h"
#include "foundation/log/kp_log.h"
#include "rewards/item_effect_executor.h"

namespace sol {
namespace {

constexpr int kDomain = KPErrorDomain::HandledExeption;

// A negative batchNum means no limit. Holding 95, gaining 10 with batchNum 99 gives 99. The 64-bit
// input lets callers pass a sum that would not fit an int.
int Capped(int64_t count, int batchNum) {
    if (batchNum >= 0) count = std::min<int64_t>(count, batchNum);
    return static_cast<int>(std::clamp<int64_t>(count, INT_MIN, INT_MAX));
}

// How deep grants are nested inside one outer grant. Once a chain goes past the limit every
// grant still inside that outer grant is refused, so a table cycle with several branches ends
// with one line, not with an exponential walk.
struct GrantDepth {
    int depth = 0;
    bool cut = false;
};

GrantDepth& Depth() {
    static GrantDepth d;
    return d;
}

// Counts one AddItem call for as long as the object lives, so the depth falls again on every
// return path and when an exception passes through.
class NestedGrant {
public:
    explicit NestedGrant(int itemId) {
        GrantDepth& d = Depth();
        ++d.depth;
        // The depth was raised before this return because the destructor lowers it in any case.
        if (d.cut) return;
        // The outermost grant has depth 1, so eight levels pass and the ninth sets the flag.
        if (d.depth > ItemInventory::MaxGrantDepth) {
            d.cut = true;
            KPLog::LogFatal(
                kDomain,
                "ItemInventory.AddItem: item {0} is nested deeper than {1} grants; the item and drop "
                "tables form a cycle, the grant stops here",
                itemId, ItemInventory::MaxGrantDepth);
        }
    }
    ~NestedGrant() {
        GrantDepth& d = Depth();
        // Only the end of the outermost grant clears the flag; clearing it sooner would let
        // sibling branches walk the cycle again.
        if (--d.depth == 0) d.cut = false;
    }
    NestedGrant(const NestedGrant&) = delete;
    NestedGrant& operator=(const NestedGrant&) = delete;
    bool Allowed() const { return !Depth().cut; }
};

}  // namespace

bool ItemInventory::ReloadItems() {
    std::optional<std::vector<ItemDataModel>> rows = UserDataDB::Instance().GetItems();
    items_ = rows ? std::move(*rows) : std::vector<ItemDataModel>{};
    loaded_ = true;
    return true;
}

void ItemInventory::EnsureLoaded() {
    // A grant before the start-up reload would not see the stored records and add a second one.
    if (!loaded_) ReloadItems();
}

std::optional<ItemModel> ItemInventory::FindItemModel(int itemId) {
    try {
        auto db = KPQuillon::GetReadOnlySqLiteConnection();
        if (!db) return std::nullopt;
        return TableMapping<ItemModel>::Find(*db, int64_t{itemId});
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("ItemModel read failed: ") + e.what());
        return std::nullopt;
    }
}

int ItemInventory::PropItemId(int subType) {
    try {
        auto db = KPQuillon::GetReadOnlySqLiteConnection();
        if (!db) return 0;
        // The rowid order makes the choice stable when several prop rows share a sub-type.
        const auto rows =
            TableMapping<ItemModel>::Where(*db, "\"type\" = ? AND \"stype\" = ? ORDER BY rowid LIMIT 1",
                                           {int64_t{PropType}, int64_t{subType}});
        return rows.empty() ? 0 : rows.front().id;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("ItemModel read failed: ") + e.what());
        return 0;
    }
}

std::optional<ItemDataModel> ItemInventory::AddItem(int itemId, int count) {
    // Must stay a named local: a temporary would be destroyed at once and nested grants would not
    // be counted.
    NestedGrant nested(itemId);
    if (!nested.Allowed()) return std::nullopt;
    try {
        const std::optional<ItemModel> item = FindItemModel(itemId);
        if (!item) {
            KPLog::LogFatal(kDomain, "ItemModel error: no ID: {0}.", itemId);
            return std::nullopt;
        }
        // For virtual and executable items none does not mean failure, and the result of the
        // effect is not passed on to the caller.
        if (item->type == VirtualType) {
            ItemEffectExecutor::ApplyVirtualItem(*item, count);
            return std::nullopt;
        }
        if (item->type == ExecutableType) {
            ItemEffectExecutor::ExecuteItem(*item, count);
            return std::nullopt;
        }
        return AddStored(*item, count);
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain,
                        std::string("ItemInventory.AddItem ") + std::to_string(itemId) + ": " + e.what());
        return std::nullopt;
    }
}

std::optional<ItemDataModel> ItemInventory::AddStored(const ItemModel& item, int count) {
    EnsureLoaded();
    UserDataDB& db = UserDataDB::Instance();
    // If several records carry the same item id, the first one takes the whole gain.
    for (ItemDataModel& record : items_) {
        if (record.itemid != item.id) continue;
        ItemDataModel updated = record;
        // Widened before the addition, since two large ints could overflow before Capped sees
        // them.
        updated.count = Capped(int64_t{record.count} + count, item.batchNum);
        // Works on a copy so that the list keeps the old count unless exactly one row was updated.
        if (db.UpdateItem(updated) != 1) return std::nullopt;
        record = updated;
        return record;
    }
    std::optional<ItemDataModel> added = db.AddItem(item.id, Capped(count, item.batchNum));
    if (!added) return std::nullopt;
    // The list takes the record as the database returned it, not one built here.
    items_.push_back(*added);
    return added;
}

std::optional<ItemDataModel> ItemInventory::FindItem(int itemId) {
    EnsureLoaded();
    for (const ItemDataModel& record : items_)
        if (record.itemid == itemId) return record;
    return std::nullopt;
}

bool ItemInventory::UseItem(int itemId) {
    EnsureLoaded();
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const ItemDataModel& r) { return r.itemid == itemId; });
    if (it == items_.end()) return false;
    UserDataDB& db = UserDataDB::Instance();
    // A record with nothing left is cleared away, but nothing was taken, hence false even when the
    // removal succeeds.
    if (it->count <= 0) {
        if (db.RemoveItem(*it) == 1) items_.erase(it);
        return false;
    }
    ItemDataModel updated = *it;
    --updated.count;
    // A count of 3 is stored as 2. A count of 1 would become 0, so it goes on to the removal below
    // and no zero record is written.
    if (updated.count > 0) {
        if (db.UpdateItem(updated) != 1) return false;
        *it = updated;
        return true;
    }
    // A last one the database kept would come back at the next start: not taken.
    if (db.RemoveItem(*it) != 1) return false;
    items_.erase(it);
    return true;
}

// Adds up all records of the item, whereas FindItem returns the first. The 64-bit sum is clamped
// only at the end.
int ItemInventory::GetItemCount(int itemId) {
    EnsureLoaded();
    int64_t sum = 0;
    for (const ItemDataModel& record : items_)
        if (record.itemid == itemId) sum += record.count;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

}  // namespace sol
