#pragma once
// The daily sign-in: rounds of numbered days, one claim a date, each day a drop. New players take
// part while the remote switch is on; the board opens from the start-up popups once the day's
// start-up count reaches its row's `Num2`.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "foundation/singleton.h"
#include "rewards/drop_manager.h"

namespace sol {

// What the manager reads of other modules; each slot defaults to the shipped source.
struct SignInSources {
    // The seven-day-login activities, table order.
    std::function<std::vector<ActivityModel>()> activities;
    // DropManager.GetDropItemDatas: none when the drop row is missing.
    std::function<std::optional<std::vector<SignInRewardEntry>>(int dropId)> dropEntries;
    // DropManager.Drop: grants the drop's items.
    std::function<bool(int dropId)> drop;
    std::function<std::optional<ItemModel>(int itemId)> item;
    // Today's local date, "yyyy-MM-dd".
    std::function<std::string()> todayText;
    std::function<bool()> internetReachable;
    std::function<bool()> isNewUser;
    // The prop buttons on the table show the new counts.
    std::function<void()> refreshPropCounts;
    // Opens "SignInView" for the day.
    std::function<void(int day)> openBoard;
    // The table, when there is one, shows a theme just applied.
    std::function<void()> refreshTableLook;
};

class SignInRewardManager : public Singleton<SignInRewardManager> {
public:
    using DayMap = std::map<int, std::vector<SignInRewardEntry>>;
    static constexpr const char* kViewName = "SignInView";
    static constexpr int kSevenDayLogin = 2;
    static constexpr int kMagicBondIcon = 17500;
    static constexpr int kShuffleIcon = 17501;

    static SignInSources& Sources();
    static void ResetSourcesForTests();

    void Init();
    bool IsParticipating() const;
    bool CheckSignIn(bool countOnly);
    // Null before the first check of the run.
    DayMap* CurRoundRewards() { return curRoundRewards_.get(); }
    void ClaimDay(int day);
    // The highest day of the round (days whose drop is broken are left out of the map).
    bool IsLastDayOfRound(int day) const;

    static int GetRewardIconResId(const SignInRewardEntry& e);
    static bool IsPropReward(const SignInRewardEntry& e);
    static bool IsBackgroundReward(const SignInRewardEntry& e);
    static bool IsCardBackReward(const SignInRewardEntry& e);
    static bool IsThemeReward(const SignInRewardEntry& e) {
        return IsBackgroundReward(e) || IsCardBackReward(e);
    }
    static bool IsWinAnimReward(const SignInRewardEntry& e);
    static bool Is3dWinAnimReward(const SignInRewardEntry& e);

    int GetTodaySignDay();
    void InitCurRoundRewards();
    bool HasSignedToday() const;
    std::string GetTodayDateText() const;
    static int GetRoundCount();
    std::optional<ActivityModel> GetSignInActivity(int round, int day) const;
    static void ClearCurRoundRewards();

    // Days since 1970-01-01 of a "yyyy-MM-dd" text (its first 10 characters); none when it is not a
    // real date.
    static std::optional<int> DayNumber(const std::string& text);

private:
    void RecordSignIn(int dropId);
    // The first day of the map at or after `day`; none when the round has no such day.
    std::optional<int> ClaimableDayFrom(int day) const;
    std::unique_ptr<DayMap> curRoundRewards_;
    // The round the map was built for: a run that outlasts a round builds the next one's.
    int mapRound_ = 0;
};

}  // namespace sol
