/*
 * Turns activity rows into unlock records for themes earned by winning games. An activity leads
 * through its first drop id, that drop's first item and the item's first effect to a resource id;
 * HandleTotalWinStatus remembers which activity granted it and marks it NotShown when it is due.
 * Init does this for thresholds already reached, and UpdateTotalWinActivity does it for the win
 * just counted. GetActivityNum1 answers from the same map, so it gives 0 until a resource has been
 * handled.
 */
#include "rewards/activity_mgr.h"

#include <memory>

#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "foundation/log/kp_log.h"
#include "foundation/services.h"
#include "rewards/drop_manager.h"
#include "resources/game_theme_manager.h"
#include "rewards/reward_tables.h"
#include "ui/game_end_services.h"

namespace sol {
namespace {

// The table's view of the activities: the win just counted may reach a threshold.
class TableActivities : public IActivities {
public:
    void UpdateTotalWinActivity() override { ActivityMgr::Instance().UpdateTotalWinActivity(); }
};

}  // namespace

const std::vector<ActivityModel>& ActivityMgr::Models() const {
    // The flag, rather than an empty list, tells whether the rows were read, so an empty table is
    // not read again on each call.
    if (!loaded_) {
        activityModels_ = RewardTables::Activities();
        loaded_ = true;
    }
    return activityModels_;
}

void ActivityMgr::Init() {
    loaded_ = false;
    Models();
    // Card backs count too: a card back already presented must not be announced again.
    unlockModels_ = UserDataDB::Instance().GetUnlocksByType(kImageBackground);
    for (const UnlockModel& u : UserDataDB::Instance().GetUnlocksByType(kImageCardBack))
        unlockModels_.push_back(u);
    // Without this, a second Init would take resources handled before for repeats and return
    // before reaching their unlock records.
    resIdToActivityModels_.clear();
    // The gift manager does not exist yet: the win count comes from the preferences.
    const int wins = GamePrefsStore::GetWinningAmount();
    for (const ActivityModel& a : activityModels_) {
        if (a.Switch == 0 || a.Type == DailyLogin || a.Type == SignIn) continue;
        switch (a.Type) {
            case TotalWin:
                // Reached, not just equal, to catch up on wins from earlier runs: with 12 wins,
                // thresholds 5 and 10 are handled and 20 waits.
                if (wins >= a.Num1) HandleTotalWinStatus(a);
                break;
            case Reserved4:
            case Reserved5:
                break;
            default:
                KPLog::LogFatal(kFatalDomain, "活动表type出错，id：{0}, type: {1}", a.Id, a.Type);
                break;
        }
    }
    initialised_ = true;
    GameEndServices::SetActivities(std::make_shared<TableActivities>());
    GameThemeManager::Services().activityNum = [](int resId) {
        return ActivityMgr::Instance().GetActivityNum1(resId);
    };
}

void ActivityMgr::UpdateTotalWinActivity() {
    const int wins = GamePrefsStore::GetWinningAmount();
    for (const ActivityModel& a : Models()) {
        // Equality suits a count that rises by one per win, provided the stored count already
        // includes the win. The first matching row ends the search.
        if (a.Type == TotalWin && a.Switch == 1 && a.Num1 == wins) {
            HandleTotalWinStatus(a);
            return;
        }
    }
}

bool ActivityMgr::IsShown(int resId) const {
    for (const UnlockModel& u : unlockModels_)
        if (u.Id == resId && u.Status == Shown) return true;
    return false;
}

void ActivityMgr::HandleTotalWinStatus(const ActivityModel& activity) {
    const int resId = GetExecutionRewardFirstEffectId(activity);
    if (resId == 0) return;
    const std::optional<BackgroundConfigModel> image = RewardTables::Image(resId);
    if (!image) return;
    if (resIdToActivityModels_.count(resId)) {
        KPLog::Log("resId: " + std::to_string(resId) + " 重复获得");
        return;
    }
    // Recorded before the theme switch and the image type are tested, so GetActivityNum1 knows the
    // threshold even when no unlock record is written.
    resIdToActivityModels_[resId] = activity;
    if (!GameThemeManager::ThemeUnlockSwitch()) return;
    if (image->type != kImageBackground && image->type != kImageCardBack) return;
    // Read at start only; a resource presented during this run is already Shown in the database.
    if (IsShown(resId)) return;
    if (UserDataDB::Instance().GetShownUnlock(resId)) return;
    UserDataDB::Instance().SetResourceUnlockStatus(resId, NotShown);
}

// Follows only first ids: if DropId starts with 12 and the drop1 of row 12 starts with 7, the
// result is item 7.
std::optional<ItemModel> ActivityMgr::GetRewardItemModel(const ActivityModel& activity) const {
    const std::optional<int> dropId = RewardTables::FirstId(activity.DropId);
    if (!dropId) return std::nullopt;
    const std::optional<DropModel> drop = RewardTables::Drop(*dropId);
    if (!drop) return std::nullopt;
    const std::optional<int> itemId = RewardTables::FirstId(drop->drop1);
    if (!itemId) return std::nullopt;
    return RewardTables::Item(*itemId);
}

int ActivityMgr::GetExecutionRewardFirstEffectId(const ActivityModel& activity) const {
    const std::optional<ItemModel> item = GetRewardItemModel(activity);
    // 0 stands for a break in the chain, be it a missing drop id, drop row, item or effect.
    // HandleTotalWinStatus takes it as no resource.
    if (!item) return 0;
    return RewardTables::FirstId(item->effect).value_or(0);
}

int ActivityMgr::GetEffectId(int winCount) const {
    for (const ActivityModel& a : Models())
        if (a.Switch == 1 && a.Type == TotalWin && a.Num1 == winCount)
            return GetExecutionRewardFirstEffectId(a);
    return 0;
}

std::vector<int> ActivityMgr::GetBackgroundGameNumList() const {
    std::vector<int> out;
    for (const ActivityModel& a : Models())
        if (a.Switch == 1 && a.Type == TotalWin) out.push_back(a.Num1);
    return out;
}

int ActivityMgr::GetActivityNum1(int resId) const {
    auto it = resIdToActivityModels_.find(resId);
    return it == resIdToActivityModels_.end() ? 0 : it->second.Num1;
}

std::vector<ActivityModel> ActivityMgr::GetActivityModelsByType(int type) const {
    std::vector<ActivityModel> out;
    for (const ActivityModel& a : Models())
        if (a.Type == type) out.push_back(a);
    return out;
}

std::optional<ActivityModel> ActivityMgr::GetActivity(int id) const {
    for (const ActivityModel& a : Models())
        if (a.Id == id) return a;
    return std::nullopt;
}

void ActivityMgr::DropItem(const std::string& dropIds) const {
    // Unlike the reward lookup, this uses each parsed id, not just the first.
    for (int id : RewardTables::ParseIds(dropIds)) DropManager::Drop(id);
}

}  // namespace sol
