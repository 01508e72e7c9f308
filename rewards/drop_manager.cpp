/*
 * Turns a drop id into its table row and reads the row's entry texts, either to roll them into the
 * inventory or to list them for display. Both paths share ReadEntry, so a malformed text is logged
 * the same way in each. Rolled items go through ItemInventory, which can come back to Drop when an
 * item's effect names another drop.
 */
#include "rewards/drop_manager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "core/services/core_random.h"
#include "foundation/log/kp_log.h"
#include "rewards/bar_numbers.h"
#include "rewards/item_inventory.h"

namespace sol {
namespace {

constexpr int kDomain = KPErrorDomain::HandledExeption;

// No connection, no row and an exception all come out as none; of these only the exception is
// logged here.
std::optional<DropModel> FindDropModel(int dropId) {
    try {
        auto db = KPQuillon::GetReadOnlySqLiteConnection();
        if (!db) return std::nullopt;
        return TableMapping<DropModel>::Find(*db, int64_t{dropId});
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("DropModel read failed: ") + e.what());
        return std::nullopt;
    }
}

// A number outside 1 to 3 reads drop4, so callers keep to 1 to EntryCount.
const std::string& EntryText(const DropModel& row, int entry) {
    switch (entry) {
        case 1:
            return row.drop1;
        case 2:
            return row.drop2;
        case 3:
            return row.drop3;
        default:
            return row.drop4;
    }
}

struct Entry {
    int itemId = 0;
    int count = 0;
    int chance = 0;
};

// The entry's three numbers; none (logged) when the text is malformed. `present` is false for
// an empty text, which is no entry and no error.
std::optional<Entry> ReadEntry(const std::string& text, int dropId, int entry, bool& present) {
    present = !text.empty();
    if (!present) return std::nullopt;
    const BarNumbers n = ParseBarNumbers(text);
    if (!n.ok()) {
        KPLog::LogFatal(kDomain, "DropManager drop {0} drop{1}: {2}", dropId, entry, n.error);
        return std::nullopt;
    }
    if (n.values.size() != 3) {
        KPLog::LogFatal(kDomain, "掉落表 {0} 的掉落drop{1}配置错误，请检查表配置", dropId, entry);
        return std::nullopt;
    }
    return Entry{n.values[0], n.values[1], n.values[2]};
}

bool RollEntry(const std::string& text, int dropId, int entry) {
    bool present = false;
    const std::optional<Entry> e = ReadEntry(text, dropId, entry, present);
    // An unused slot counts as success, so a row with fewer than four entries can still make Drop
    // return true.
    if (!present) return true;
    if (!e) return false;
    // A chance of exactly 10000 grants without drawing a random number. A lost roll still returns
    // true, since the result reports reading, not winning.
    if (e->chance == DropManager::Always || CoreRandom::NextInt(DropManager::Always) < e->chance)
        ItemInventory::Instance().AddItem(e->itemId, e->count);
    return true;
}

}  // namespace

bool DropManager::Drop(int dropId) {
    const std::optional<DropModel> row = FindDropModel(dropId);
    if (!row) {
        KPLog::LogFatal(kDomain, "DropModel error: no ID: {0}.", dropId);
        return false;
    }
    bool all = true;
    // RollEntry stands left of && so that it runs for every slot: with entry 2 malformed, entries
    // 3 and 4 are still rolled and the result is false.
    for (int entry = 1; entry <= EntryCount; ++entry)
        all = RollEntry(EntryText(*row, entry), dropId, entry) && all;
    return all;
}

std::optional<std::vector<SignInRewardEntry>> DropManager::GetDropItemDatas(int dropId) {
    const std::optional<DropModel> row = FindDropModel(dropId);
    if (!row) {
        KPLog::LogFatal(kDomain, "GetDropItemDatas DropModel error: no ID: {0}.", dropId);
        return std::nullopt;
    }
    std::vector<SignInRewardEntry> out;
    for (int entry = 1; entry <= EntryCount; ++entry) {
        bool present = false;
        const std::optional<Entry> e = ReadEntry(EntryText(*row, entry), dropId, entry, present);
        // Unused and malformed texts are both skipped, so the list can be empty although the row
        // exists.
        if (!e) continue;
        const std::optional<ItemModel> item = ItemInventory::FindItemModel(e->itemId);
        if (!item) {
            KPLog::LogFatal(kDomain, "DropMgr _dropItemData ItemModel error: no ID: {0}.", e->itemId);
            continue;
        }
        // The closing 0 is `value`, which LoginRewardManager::FillValue sets later.
        out.push_back({dropId, e->itemId, e->count, item->type, item->stype, 0});
    }
    return out;
}

// Level 37 gives 100003, level 250 gives 100010, and a negative level is clamped to 0 and gives
// 100000.
int DropManager::LevelDropId(int level) { return FirstLevelDropId + std::clamp(level, 0, 100) / 10; }

}  // namespace sol
