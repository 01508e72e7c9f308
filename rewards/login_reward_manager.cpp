/*
 * Decides whether a login reward is due, opens the configured view for it and grants its drops on
 * receipt. Init prepares the stored state and makes a check that only counts; ShowLoginRewardPopup
 * makes the check that can open a view. CheckReward leaves the due day and its entries in members
 * that Receive and GetNextDaysFromToday read, so a check must come before them. Receipts, the last
 * rewarded day and the gap to the next are kept in GamePrefsStore.
 */
#include "rewards/login_reward_manager.h"

#include <algorithm>

#include "config/abtest/solitaire_ab.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "effects/win_anim_list_mgr.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/prefs/kp_preferences.h"
#include "rewards/activity_mgr.h"
#include "rewards/reward_date.h"
#include "rewards/reward_tables.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

constexpr int kDomain = -2;
constexpr const char* kFeature1 = "feature-7fbympx01";
constexpr const char* kFeature2 = "feature-7jiags4a2";

// Both sub-types present a win animation: 6 names it in the item's effect, 5 gets one picked in
// FillValue.
bool IsWinAnimReward(const SignInRewardEntry& e) {
    return e.itemType == 2 && (e.itemSubType == 5 || e.itemSubType == 6);
}

struct Presentation {
    NoticeKind kind;
    const char* name;
    const char* view;
};
constexpr Presentation kPresentations[] = {{NoticeKind::popup, "popup", "UILoginRewardView"},
                                           {NoticeKind::gift, "gift", "UILoginRewardBoxView"},
                                           {NoticeKind::marquee, "marquee", "UILoginRewardSpinView"}};

// A kind without a row falls back to the first one, popup.
const Presentation& PresentationOf(NoticeKind kind) {
    for (const Presentation& p : kPresentations)
        if (p.kind == kind) return p;
    return kPresentations[0];
}

std::string KindText(NoticeKind kind) { return std::to_string(static_cast<int>(kind)); }

}  // namespace

const std::vector<int>& LoginRewardManager::DefaultRewardTimes() {
    static const std::vector<int> ids = {100001, 100002, 100003, 100004, 100005, 100006, 100007, 100008};
    return ids;
}

std::string LoginRewardManager::ViewName(NoticeKind kind) { return PresentationOf(kind).view; }

const std::vector<ActivityModel>& LoginRewardManager::AllRewards() {
    // Built at the first call and then kept, so a later change of the configured list has no
    // effect on this object.
    if (!allRewards_) {
        const std::vector<int> ids =
            CoreServices::Config().GetIntList("login_reward_times", DefaultRewardTimes());
        std::vector<ActivityModel> days;
        for (const ActivityModel& a : ActivityMgr::Instance().GetActivityModelsByType(kDailyLogin))
            if (std::find(ids.begin(), ids.end(), a.Id) != ids.end()) days.push_back(a);
        // NextAfter, DueDay and the gap calculations take neighbours in this list as successive
        // reward days, so it must be in Num1 order.
        std::stable_sort(days.begin(), days.end(),
                         [](const ActivityModel& a, const ActivityModel& b) { return a.Num1 < b.Num1; });
        allRewards_ = std::move(days);
    }
    return *allRewards_;
}

void LoginRewardManager::Init() {
    GamePrefsStore::IncTodayLoginTimes();
    const std::vector<ActivityModel>& days = AllRewards();
    const int total = GamePrefsStore::GetLoginGiveAnimationTotalCount();
    // CheckReward stops once the receipts reach this total. A day with Num1 0 is not counted:
    // eight days with one such day give 7.
    if (total == -1 || total < static_cast<int>(days.size())) {
        const auto n =
            std::count_if(days.begin(), days.end(), [](const ActivityModel& a) { return a.Num1 != 0; });
        GamePrefsStore::SetLoginGiveAnimationTotalCount(static_cast<int>(n));
    }
    // With the switch at 0 the feature is turned off even for a player who had it. Otherwise it is
    // turned on only for new users, and a player who already has it keeps it.
    if (CoreServices::Config().GetInt("flycard_login_bonus_switch", 0) == 0)
        GamePrefsStore::SetLoginGiveAnimation(0);
    else if (!GamePrefsStore::IsLoginGiveAnimation() && KPFAppInfo::IsNewUser())
        GamePrefsStore::SetLoginGiveAnimation(1);
    // Has to run before CheckReward, because it may set the last rewarded day from which DueDay
    // finds the next one.
    CheckVersionCompatible();
    InitShowType();
    CheckReward(true);
}

void LoginRewardManager::CheckVersionCompatible() {
    engine::Settings& settings = engine::Settings::Instance();
    if (settings.GetInt(kCheckedOldAnimsKey, 0) != 0) return;
    // Marked before the work starts, so the animations are not carried over a second time.
    settings.SetInt(kCheckedOldAnimsKey, 1);
    const std::vector<std::string> records = Records();
    // The date takes 10 characters and the hyphen one, so the id starts at index 11. Requiring
    // more than 11 characters keeps substr in range and the id non-empty.
    for (const std::string& r : records) {
        // "yyyy-MM-dd-<id>": older versions kept the animation there.
        const auto id = r.size() > 11 ? RewardTables::FirstId(r.substr(11)) : std::nullopt;
        if (!id) {
            KPLog::LogWarning("LoginGiveAnimationEveryDay: record \"{0}\" names no animation; skipped", {r});
            continue;
        }
        WinAnimListMgr::AddNewWinAnim(*id, ItemSource::LoginReward, -1);
    }
    const std::vector<ActivityModel>& days = AllRewards();
    // Receipts are matched to days by count: three receipts set the last rewarded day to the Num1
    // of the third day, index 2.
    if (!records.empty() && GamePrefsStore::GetLastLoginRewardDayNum() == 0 && records.size() < days.size())
        GamePrefsStore::SetLastLoginRewardDayNum(days[records.size() - 1].Num1);
}

void LoginRewardManager::InitShowType() {
    const std::string type = CoreServices::Config().GetString("flycard_login_bonus_type", "popup");
    // Stays popup when the configured text matches none of the names.
    showType_ = NoticeKind::popup;
    for (const Presentation& p : kPresentations)
        if (type == p.name) showType_ = p.kind;
}

std::vector<std::string> LoginRewardManager::Records() const {
    return GamePrefsStore::GetLoginGiveAnimationEveryDay().value_or(std::vector<std::string>{});
}

// With Num1 values 1, 2 and 4, asking for 2 gives the day with 4; asking for 4 or for an unknown
// number gives none.
std::optional<ActivityModel> LoginRewardManager::NextAfter(int num1) {
    const std::vector<ActivityModel>& days = AllRewards();
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i].Num1 == num1)
            return i + 1 < days.size() ? std::optional<ActivityModel>(days[i + 1]) : std::nullopt;
    return std::nullopt;
}

// Without receipts the first day is due at once. Otherwise the stored gap must have passed since
// the last readable receipt: with a gap of 2, one day later gives none, and two or more give the
// next day. Coming back late does not restart the series.
std::optional<ActivityModel> LoginRewardManager::DueDay(const std::vector<std::string>& records) {
    const std::vector<ActivityModel>& days = AllRewards();
    if (days.empty()) return std::nullopt;
    if (records.empty()) return days.front();
    // The newest record that reads; a damaged one is skipped with a line.
    std::optional<int> since;
    // Receipts are appended, so the walk starts at the end. Taking substr from 0 cannot throw on a
    // short record; the damaged text reaches the date reader instead.
    for (auto it = records.rbegin(); it != records.rend() && !since; ++it)
        since = RewardDate::DaysSinceStored(it->substr(0, 10), "LoginGiveAnimationEveryDay");
    // A clock set back, or the same date: not later than the last receipt.
    if (!since || *since <= 0) return std::nullopt;
    const int next = GamePrefsStore::GetNextLoginRewardDays();
    // Receive stores a gap of 0 after the last day, which ends the series here.
    if (next <= 0 || *since < next) return std::nullopt;
    return NextAfter(GamePrefsStore::GetLastLoginRewardDayNum());
}

// Sets the number a view needs to present the entry: the item id for items that are not
// executable, otherwise the resource or animation id behind the item.
void LoginRewardManager::FillValue(SignInRewardEntry& e) const {
    if (e.itemType != 2) {
        e.value = e.itemId;
        return;
    }
    const auto effect = [&] {
        auto item = RewardTables::Item(e.itemId);
        return item ? RewardTables::FirstId(item->effect).value_or(0) : 0;
    };
    switch (e.itemSubType) {
        case 3:
        case 4:
        case 6:
            // An effect that cannot be read gives 0, which CheckReward refuses when it is in the
            // first entry.
            e.value = effect();
            break;
        case 5: {
            // This sub-type has no effect cell to read, so the animation is chosen now and kept in
            // the entry; Receive must add the same one the view showed.
            const int anim = WinAnimListMgr::NextOrderRandomAnimId();
            if (anim < 1)
                KPLog::LogFatal(kDomain, "LoginRewardManager _setDropItemData error not get a animId");
            else e.value = anim;
            break;
        }
        default:
            break;
    }
}

std::optional<ActivityModel> LoginRewardManager::CheckReward(bool isOnlyCheck) {
    if (!GamePrefsStore::IsLoginGiveAnimation() || !NetworkTimeHelper::IsInternetReachable())
        return std::nullopt;
    const std::vector<std::string> records = Records();
    const int total = GamePrefsStore::GetLoginGiveAnimationTotalCount();
    if (total == -1 || static_cast<int>(records.size()) >= total) return std::nullopt;
    const std::string today = GetDateStr();
    // Receipts begin with the date as GetDateStr writes it, so a match means today's reward has
    // been taken.
    for (const std::string& r : records)
        if (r.find(today) != std::string::npos) return std::nullopt;

    std::optional<ActivityModel> day = DueDay(records);
    if (!day) return std::nullopt;
    // Kept for Receive and GetNextDaysFromToday, which work from this day and not from a new
    // check.
    todayActivityModel_ = day;
    received_ = false;

    std::vector<SignInRewardEntry> entries;
    const std::vector<int> dropIds = RewardTables::ParseIds(day->DropId);
    if (dropIds.empty())
        KPLog::LogWarning("login reward {0}: no drop id in \"{1}\"", {std::to_string(day->Id), day->DropId});
    // A drop id whose row is missing adds nothing, and the remaining ids are still read.
    for (int id : dropIds)
        if (auto list = DropManager::GetDropItemDatas(id))
            entries.insert(entries.end(), list->begin(), list->end());
    if (entries.empty()) return std::nullopt;
    for (SignInRewardEntry& e : entries) FillValue(e);
    todayDropRewards_ = entries;
    // The first entry's value is the one handed to the view, so without it there is nothing to
    // present.
    if (entries.front().value <= 0) return std::nullopt;

    // Counts, for each reward day, the checks that found it ready. With Num2 at 2, the first
    // counting check leaves 1 and no view opens; after the second, ShowLoginRewardPopup can open
    // it.
    const std::string checkKey = "RewardAnimationCheckTimes_" + std::to_string(day->Num1);
    if (isOnlyCheck) {
        GamePrefsStore::SetInt(checkKey, GamePrefsStore::GetInt(checkKey, 0) + 1);
        return day;
    }
    if (GamePrefsStore::GetInt(checkKey, 0) < day->Num2) return std::nullopt;
    UIViewManager::Instance().Open(ViewName(showType_),
                                   std::make_shared<LoginRewardParamClass>(entries.front().value),
                                   [](const std::string& name) {
                                       KPLog::LogWarning("login reward view " + name + " did not open");
                                       // A view that did not open will not report its closing, so
                                       // the waiting onClosed is released here.
                                       LoginRewardManager::Instance().OnRewardViewClosed();
                                   });
    return day;
}

bool LoginRewardManager::ShowLoginRewardPopup(std::function<void()> onClosed) {
    // Stored before the check so that it is already in place if opening the view fails during that
    // call.
    onViewClosed_ = std::move(onClosed);
    // On true, onClosed is left to the closing or failure of the view; on false it has run before
    // this returns.
    if (CheckReward(false)) return true;
    OnRewardViewClosed();
    return false;
}

void LoginRewardManager::OnRewardViewClosed() {
    // The member is emptied before the call, so a second close report does nothing and the
    // callback may itself set a new one.
    if (auto done = std::exchange(onViewClosed_, nullptr)) done();
}

void LoginRewardManager::Receive() {
    // Once per due day: a clip event that fires twice grants nothing more.
    if (!todayActivityModel_ || received_) return;
    // Set before the drops are rolled, so a repeated call during the grant is turned away as well.
    received_ = true;
    const ActivityModel day = *todayActivityModel_;
    for (int id : RewardTables::ParseIds(day.DropId)) DropManager::Drop(id);
    std::vector<std::string> records = Records();
    // The id here is the activity's, while CheckVersionCompatible reads the same place as an
    // animation id. Its one-time pass therefore has to come before the first receipt written here,
    // as Init ensures when it runs first.
    records.push_back(GetDateStr() + "-" + std::to_string(day.Id));
    GamePrefsStore::SetLoginGiveAnimationEveryDay(records);
    GamePrefsStore::SetLastLoginRewardDayNum(day.Num1);
    const std::optional<ActivityModel> next = NextAfter(day.Num1);
    // Going from Num1 3 to Num1 5 stores 2; after the last day 0 is stored.
    GamePrefsStore::SetNextLoginRewardDays(next ? next->Num1 - day.Num1 : 0);
    // A sub-type 6 animation is added by its item's own effect when the drop grants it. Sub-type 5
    // does nothing in ItemEffectExecutor, so the animation picked for it is added here.
    for (const SignInRewardEntry& e : todayDropRewards_) {
        if (!IsWinAnimReward(e)) continue;
        WinAnimListMgr::MarkTodayReceivedAnim(e.value);
        if (e.itemSubType == 5) WinAnimListMgr::AddNewWinAnim(e.value, ItemSource::LoginReward, -1);
    }
}

int LoginRewardManager::GetNextDaysFromToday() const {
    if (!todayActivityModel_) return 0;
    // A const method cannot call AllRewards to fill the cache, so the answer is 0 until something
    // else has filled it.
    const std::vector<ActivityModel>& days = allRewards_ ? *allRewards_ : std::vector<ActivityModel>{};
    // Writing i + 1 < size ends the loop before the last day, which has no successor, and avoids
    // the unsigned wrap that size - 1 would give on an empty list.
    for (size_t i = 0; i + 1 < days.size(); ++i)
        if (days[i].Num1 == todayActivityModel_->Num1) return days[i + 1].Num1 - days[i].Num1;
    return 0;
}

int LoginRewardManager::GetReceivedCount() const { return static_cast<int>(Records().size()); }

bool LoginRewardManager::CanPlayerUseRewaredAnimation() const {
    return GamePrefsStore::IsLoginGiveAnimation();
}

std::string LoginRewardManager::GetDateStr() const { return RewardDate::Today(); }

void LoginRewardManager::SetLoginRewardOpened(bool opened) {
    KPPreferences::SetInt(kOpenedKey, opened ? 1 : 0);
}
// With no stored value this answers true.
bool LoginRewardManager::IsLoginRewardOpened() const { return KPPreferences::GetInt(kOpenedKey, 1) == 1; }

// The same event goes to both features, each under its own action name.
void LoginRewardManager::OnLoginRewardViewed() {
    UIHooks::Get().Log("LoginRewardViewed", {{"kind", KindText(showType_)}});
    SolitaireAb::ABLogFeatureAction(kFeature1, "reward_page_viewed", 1);
    SolitaireAb::ABLogFeatureAction(kFeature2, "rewardpage_showed", 1);
}

void LoginRewardManager::OnLoginRewardReceived() {
    // received_count includes today's reward only if Receive has already stored it, so the order
    // of the two calls changes the logged number.
    UIHooks::Get().Log(
        "LoginRewardViewCollectClick",
        {{"kind", KindText(showType_)}, {"received_count", std::to_string(GetReceivedCount())}});
    SolitaireAb::ABLogFeatureAction(kFeature1, "reward_times", 1);
    SolitaireAb::ABLogFeatureAction(kFeature2, "reward_times", 1);
}

void LoginRewardManager::OnLoginRewardGetClicked() {
    UIHooks::Get().Log("LoginRewardGetClicked", {{"kind", KindText(showType_)}});
}

}  // namespace sol
