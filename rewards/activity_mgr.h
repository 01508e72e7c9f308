#pragma once
// The activities of the configuration: total-win activities (a theme resource after a number of
// free-play wins) and the rows the login and sign-in rewards read. Total-win resources earned but
// not yet presented are marked NotShown in the player's unlock records.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "config/rows/user_rows.h"
#include "foundation/singleton.h"

namespace sol {

class ActivityMgr : public Singleton<ActivityMgr> {
public:
    enum Type : int { DailyLogin = 1, SignIn = 2, TotalWin = 3, Reserved4 = 4, Reserved5 = 5 };
    // UnlockModel.Status.
    enum UnlockStatus : int { NotHave = 0, Shown = 1, NotShown = 2 };
    // BackgroundConfigModel.type of the resources a total-win activity may grant.
    static constexpr int kImageCardBack = 1;
    static constexpr int kImageBackground = 2;
    static constexpr int kFatalDomain = 4;

    // Reads every activity and the player's theme unlock records, then settles the total-win
    // activities the stored win count has reached. Also offers itself to the table and themes.
    void Init();
    bool IsInitialised() const { return initialised_; }

    // After a counted free-play win: the activity whose threshold equals the stored win count.
    void UpdateTotalWinActivity();
    void HandleTotalWinStatus(const ActivityModel& activity);

    std::optional<ItemModel> GetRewardItemModel(const ActivityModel& activity) const;
    int GetExecutionRewardFirstEffectId(const ActivityModel& activity) const;
    // The resource of the switched-on total-win activity of that threshold; 0 when none.
    int GetEffectId(int winCount) const;
    // Thresholds of the switched-on total-win activities, in table order.
    std::vector<int> GetBackgroundGameNumList() const;
    // Threshold of the activity that granted resId; 0 when none.
    int GetActivityNum1(int resId) const;
    // Every activity of the type, in table order, whatever its switch.
    std::vector<ActivityModel> GetActivityModelsByType(int type) const;
    std::optional<ActivityModel> GetActivity(int id) const;
    // Runs every drop id of a "|"-separated text through the drop manager, in order.
    void DropItem(const std::string& dropIds) const;

    const std::map<int, ActivityModel>& ResIdToActivityModels() const { return resIdToActivityModels_; }

private:
    const std::vector<ActivityModel>& Models() const;
    bool IsShown(int resId) const;

    mutable std::vector<ActivityModel> activityModels_;
    mutable bool loaded_ = false;
    std::vector<UnlockModel> unlockModels_;
    std::map<int, ActivityModel> resIdToActivityModels_;
    bool initialised_ = false;
};

}  // namespace sol
