#pragma once
// Login rewards: on scheduled days after the first one, a reward whose first entry is a win
// animation, shown as a popup, a gift box or a spin reel. Only players who joined while the
// remote switch was on take part. Days are the reward date source's calendar days.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/rows/config_rows.h"
#include "core/game_define.h"
#include "engine/assets/asset.h"
#include "foundation/singleton.h"
#include "rewards/drop_manager.h"

namespace sol {

class LoginRewardManager : public Singleton<LoginRewardManager> {
public:
    static constexpr int kDailyLogin = 1;
    static constexpr const char* kOpenedKey = "LoginRewardBoxOpened";
    static constexpr const char* kCheckedOldAnimsKey = "isLoginRewardCheckOldAnims";
    static const std::vector<int>& DefaultRewardTimes();

    static LoginRewardManager& GetInstance() { return Instance(); }

    void Init();
    // The reward due today, or none. With isOnlyCheck false it opens the reward's view and
    // answers the reward only when it did.
    std::optional<ActivityModel> CheckReward(bool isOnlyCheck);
    // The start-up popup's entry: opens today's reward view when one is due and runs onClosed
    // exactly once when that view has gone (closed in any way, or failed to open), or at once when
    // nothing is due. True when a view is on its way.
    bool ShowLoginRewardPopup(std::function<void()> onClosed);
    // Called by the three views when they have closed.
    void OnRewardViewClosed();

    void Receive();
    int GetNextDaysFromToday() const;
    int GetReceivedCount() const;
    bool CanPlayerUseRewaredAnimation() const;
    std::string GetDateStr() const;
    std::vector<std::pair<int, engine::assets::AssetType>> GetPreloadResId() const { return {}; }
    void SetLoginRewardOpened(bool opened);
    bool IsLoginRewardOpened() const;

    void OnLoginRewardViewed();
    void OnLoginRewardReceived();
    void OnLoginRewardGetClicked();

    NoticeKind ShowType() const { return showType_; }
    const std::optional<ActivityModel>& TodayActivityModel() const { return todayActivityModel_; }
    const std::vector<SignInRewardEntry>& TodayDropRewards() const { return todayDropRewards_; }
    // The configured reward days, ordered by their day number.
    const std::vector<ActivityModel>& AllRewards();
    static std::string ViewName(NoticeKind kind);

private:
    void CheckVersionCompatible();
    void InitShowType();
    std::vector<std::string> Records() const;
    std::optional<ActivityModel> DueDay(const std::vector<std::string>& records);
    void FillValue(SignInRewardEntry& entry) const;
    std::optional<ActivityModel> NextAfter(int num1);

    NoticeKind showType_ = NoticeKind::popup;
    std::optional<std::vector<ActivityModel>> allRewards_;
    std::optional<ActivityModel> todayActivityModel_;
    std::vector<SignInRewardEntry> todayDropRewards_;
    bool received_ = false;
    std::function<void()> onViewClosed_;
};

}  // namespace sol
