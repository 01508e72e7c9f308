/*
 * Carries out items that leave no stored record; ItemInventory::AddItem picks ApplyVirtualItem or
 * ExecuteItem by the item's type. Virtual items hand the granted count to PlayerLevelManager,
 * while executable items take their numbers from the effect cell, read according to the sub-type.
 * Granted items and drops lead back into AddItem, so effects can nest, and the depth limit there
 * is what ends a cycle.
 */
#include "rewards/item_effect_executor.h"

#include "core/game_define.h"
#include "core/player/player_level_manager.h"
#include "core/player/user_data_db.h"
#include "effects/win_anim_list_mgr.h"
#include "foundation/csv/record_schema.h"
#include "foundation/log/kp_log.h"
#include "rewards/bar_numbers.h"
#include "rewards/drop_manager.h"
#include "rewards/item_inventory.h"

namespace sol {
namespace {

constexpr int kDomain = KPErrorDomain::HandledExeption;

void LogBadEffect(const ItemModel& item) { KPLog::LogFatal(kDomain, "物品 {0} 表效果错误！", item.id); }

void LogUnreadableEffect(const ItemModel& item, const std::string& error) {
    KPLog::LogFatal(kDomain, "ItemEffectExecutor item {0}: {1}", item.id, error);
}

// Effect "2001|5" grants 5 of item 2001. Further numbers are ignored but must still parse. True
// means the effect was readable; the outcome of the inner grant is not checked.
bool GrantOtherItem(const ItemModel& item) {
    const BarNumbers n = ParseBarNumbers(item.effect);
    if (!n.ok()) {
        LogUnreadableEffect(item, n.error);
        return false;
    }
    if (n.values.size() < 2) {
        LogBadEffect(item);
        return false;
    }
    ItemInventory::Instance().AddItem(n.values[0], n.values[1]);
    return true;
}

// "12|x|30" rolls drop 12, logs part 2 and returns false without reaching drop 30. A drop's own
// failure does not change the result.
bool RollDrops(const ItemModel& item) {
    const BarNumbers n = ParseBarNumbers(item.effect);
    // The drops before an unreadable id are given, as a reader of the cell expects.
    for (int dropId : n.values) DropManager::Drop(dropId);
    if (!n.ok()) {
        LogUnreadableEffect(item, n.error);
        return false;
    }
    return true;
}

// Unlocks just the first part that parses: "x|41|42" skips x, unlocks 41 and stops. The error is
// logged only when no part parses.
bool UnlockTheme(const ItemModel& item) {
    for (std::string_view part : SplitBar(item.effect)) {
        int resId = 0;
        if (!cell::ParseInt32(part, resId)) continue;
        UserDataDB::Instance().SetResourceUnlockStatus(resId, static_cast<int>(HaveShownState::Shown));
        return true;
    }
    LogBadEffect(item);
    return false;
}

// Uses the first number alone, yet one unreadable part anywhere in the cell rejects the whole
// effect, unlike UnlockTheme.
bool AddWinAnim(const ItemModel& item) {
    const BarNumbers n = ParseBarNumbers(item.effect);
    if (!n.ok()) {
        LogUnreadableEffect(item, n.error);
        return false;
    }
    if (n.values.empty()) {
        LogBadEffect(item);
        return false;
    }
    WinAnimListMgr::AddNewWinAnim(n.values[0], ItemSource::Drop, -1);
    return true;
}

}  // namespace

bool ItemEffectExecutor::ApplyVirtualItem(const ItemModel& item, int count) {
    if (item.type != ItemInventory::VirtualType) {
        KPLog::LogFatal(kDomain, "物品 ({0}) 不是虚拟物品", item.id);
        return false;
    }
    switch (item.stype) {
        case LevelsSubType:
            AddLevels(count);
            break;
        case ExperienceSubType:
            AddExperience(count);
            break;
        // Accepted without any effect; without these cases they would be logged as unsupported.
        case 3:
        case 4:
        case 5:
        case 6:
            break;
        default:
            KPLog::LogFatal(kDomain, "虚拟物品中不支持此子类型: {0}，请联系相关研发人员。", item.stype);
            break;
    }
    // An unknown sub-type also ends here, so false is kept for an item of the wrong type.
    return true;
}

bool ItemEffectExecutor::ExecuteItem(const ItemModel& item, int) {
    if (item.type != ItemInventory::ExecutableType) {
        KPLog::LogFatal(kDomain, "物品 ({0}) 不是可执行物品", item.id);
        return false;
    }
    const int s = item.stype;
    const bool readsEffect =
        s == OtherItemSubType || s == DropsSubType || IsThemeSubType(s) || s == WinAnimSubType;
    // Gives an empty cell its own log line, before SplitBar would turn it into one empty part.
    // NoEffectSubType is left out because its effect cell is not read.
    if (readsEffect && item.effect.empty()) {
        KPLog::LogFatal(kDomain, "物品 {0} 表效果为空！", item.id);
        return false;
    }
    if (s == OtherItemSubType) return GrantOtherItem(item);
    if (s == DropsSubType) return RollDrops(item);
    if (IsThemeSubType(s)) return UnlockTheme(item);
    if (s == NoEffectSubType) return true;
    if (s == WinAnimSubType) return AddWinAnim(item);
    KPLog::LogFatal(kDomain, "可执行物品中不支持此子类型: {0}，请联系相关研发人员。", s);
    return true;
}

void ItemEffectExecutor::AddLevels(int n) { PlayerLevelManager::Instance().GainLevels(n); }

void ItemEffectExecutor::AddExperience(int n) { PlayerLevelManager::Instance().GainExperience(n); }

}  // namespace sol
