/*
 * Runs the daily sign-in: it works out which day of the round can be claimed, opens the board for
 * it, and records and grants the claim. The position (round, day, waiting days and past claims)
 * lives in the preferences, while curRoundRewards_ holds the current round's rewards by day and is
 * rebuilt when the round changes. CheckSignIn asks GetTodaySignDay, which builds that map when
 * needed; ClaimDay then uses the map and does nothing without it. Activities, drops, today's date
 * and the board are reached through Sources(), whose entries can be replaced.
 */
#include "rewards/sign_in_reward_manager.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "effects/win_anim_list_mgr.h"
#include "effects/win_anim_picker.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/services.h"
#include "rewards/activity_mgr.h"
#include "rewards/drop_manager.h"
#include "rewards/item_inventory.h"
#include "rewards/reward_date.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

using Prefs = GamePrefsStore;

// The first "|"-separated part of a text as a number; none when it is not one.
std::optional<int> FirstNumber(const std::string& text) {
    const std::string part = text.substr(0, text.find('|'));
    int v = 0;
    const char* end = part.data() + part.size();
    auto [p, ec] = std::from_chars(part.data(), end, v);
    // The number has to fill the whole part: "12|7" gives 12, while "12x", " 12" and a value too
    // large for an int give none.
    if (ec != std::errc() || p != end || part.empty()) return std::nullopt;
    return v;
}

std::optional<int> ItemEffectFirst(int itemId) {
    auto& src = SignInRewardManager::Sources();
    std::optional<ItemModel> item = src.item ? src.item(itemId) : std::nullopt;
    if (!item) return std::nullopt;
    return FirstNumber(item->effect);
}

struct Claim {
    int day = 0;  // day number of the claim's date
    std::string text;
};

// The stored claims that read as dates, oldest first; the others are reported once a run.
std::vector<Claim> StoredClaims() {
    std::vector<Claim> out;
    auto records = Prefs::GetSignRewardEveryDay();
    if (!records) return out;
    for (const std::string& r : *records) {
        std::optional<int> day = SignInRewardManager::DayNumber(r);
        if (!day) {
            KPLog::LogWarning("sign-in record skipped, not a date: \"" + r + "\"");
            continue;
        }
        // Records keep their stored order and RecordSignIn appends, so the newest claim comes
        // last, which GetTodaySignDay relies on.
        out.push_back({*day, r});
    }
    return out;
}

void ToJson(const SignInRewardManager::DayMap& map) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [day, list] : map) {
        nlohmann::json a = nlohmann::json::array();
        for (const SignInRewardEntry& e : list)
            a.push_back({{"dropId", e.dropId},
                         {"itemId", e.itemId},
                         {"count", e.count},
                         {"itemType", e.itemType},
                         {"itemSubType", e.itemSubType},
                         {"value", e.value}});
        j[std::to_string(day)] = std::move(a);
    }
    // Even an empty map is written as "{}", so after a build the stored text is no longer empty;
    // InitCurRoundRewards takes an empty text as the sign of a fresh round.
    Prefs::SetCurRoundSignInRewards(j.dump());
}

// refreshPropCounts is not filled here; ClaimDay tests it before the call.
SignInSources DefaultSources() {
    SignInSources s;
    s.activities = [] {
        return ActivityMgr::Instance().GetActivityModelsByType(SignInRewardManager::kSevenDayLogin);
    };
    s.dropEntries = [](int dropId) { return DropManager::GetDropItemDatas(dropId); };
    s.drop = [](int dropId) { return DropManager::Drop(dropId); };
    s.item = [](int id) { return ItemInventory::FindItemModel(id); };
    s.todayText = [] { return RewardDate::Today(); };
    s.internetReachable = [] { return NetworkTimeHelper::IsInternetReachable(); };
    s.isNewUser = [] { return KPFAppInfo::IsNewUser(); };
    // A board that cannot open lets the start-up popups go on.
    s.openBoard = [](int day) {
        UIViewManager::Instance().Open(SignInRewardManager::kViewName, std::make_shared<IntViewMessage>(day),
                                       [](const std::string&) { UIHooks::Get().ShowNextStartupPopup(); });
    };
    return s;
}

struct SourcesHolder {
    SignInSources sources = DefaultSources();
};

}  // namespace

SignInSources& SignInRewardManager::Sources() { return engine::ProcessState::Get<SourcesHolder>().sources; }

void SignInRewardManager::ResetSourcesForTests() { engine::ProcessState::Reset<SourcesHolder>(); }

// Takes longer texts too: the claim record "1970-01-02-57" gives 1, the day of its first ten
// characters.
std::optional<int> SignInRewardManager::DayNumber(const std::string& text) {
    if (text.size() < 10) return std::nullopt;
    std::optional<int64_t> day = RewardDate::DayNumber(std::string_view(text).substr(0, 10));
    if (!day) return std::nullopt;
    return static_cast<int>(*day);
}

// With the switch at 0 participation is taken back; otherwise a new user joins, and a player who
// already takes part stays in. The final call counts this start for the day and opens nothing.
void SignInRewardManager::Init() {
    if (CoreServices::Config().GetInt("sign_in_bonus_switch", 0) == 0) {
        Prefs::SetSignInReward(0);
    } else if (!IsParticipating() && Sources().isNewUser && Sources().isNewUser()) {
        Prefs::SetSignInReward(1);
    }
    CheckSignIn(true);
}

bool SignInRewardManager::IsParticipating() const { return Prefs::IsSignInReward(); }

int SignInRewardManager::GetRoundCount() { return CoreServices::Config().GetInt("login_bonus_rounds", 2); }

std::string SignInRewardManager::GetTodayDateText() const {
    return Sources().todayText ? Sources().todayText() : std::string();
}

bool SignInRewardManager::HasSignedToday() const {
    const std::string today = GetTodayDateText();
    // An empty text would be found in every record and count as signed.
    if (today.empty()) return false;
    auto records = Prefs::GetSignRewardEveryDay();
    if (!records) return false;
    return std::any_of(records->begin(), records->end(),
                       [&](const std::string& r) { return r.find(today) != std::string::npos; });
}

std::optional<ActivityModel> SignInRewardManager::GetSignInActivity(int round, int day) const {
    if (!Sources().activities) return std::nullopt;
    for (ActivityModel& a : Sources().activities())
        if (a.Type == kSevenDayLogin && a.Round == round && a.Num1 == day) return std::move(a);
    return std::nullopt;
}

// Empties the stored text and not the map in memory. That stays until GetTodaySignDay notices the
// new round, so ClaimDay can go on reading its list.
void SignInRewardManager::ClearCurRoundRewards() { Prefs::SetCurRoundSignInRewards(""); }

// With countOnly the check adds one to the day's counter. Without it the board opens once that
// counter has reached the activity's Num2, so with Num2 = 2 one counted check is not enough. Both
// ways need a claimable day, a connection and a round within the limit.
bool SignInRewardManager::CheckSignIn(bool countOnly) {
    if (!IsParticipating()) return false;
    if (!Sources().internetReachable || !Sources().internetReachable()) return false;
    const int round = Prefs::GetCurSignRound();
    if (GetRoundCount() < round || HasSignedToday()) return false;
    // Must come before the map is tested, because this call builds it. -1 means no claim today.
    const int day = GetTodaySignDay();
    if (day < 1 || !curRoundRewards_ || !curRoundRewards_->count(day)) return false;
    std::optional<ActivityModel> activity = GetSignInActivity(round, day);
    if (!activity) return false;
    if (countOnly) {
        Prefs::IncSignInOnedayCheckTimes(round, day);
        return true;
    }
    if (Prefs::GetSignInOnedayCheckTimes(round, day) < activity->Num2) return false;
    if (!Sources().openBoard) return false;
    Sources().openBoard(day);
    return true;
}

// With days 1, 2 and 4 in the map, 3 gives 4 and 5 gives none.
std::optional<int> SignInRewardManager::ClaimableDayFrom(int day) const {
    if (!curRoundRewards_) return std::nullopt;
    auto it = curRoundRewards_->lower_bound(day);
    if (it == curRoundRewards_->end()) return std::nullopt;
    return it->first;
}

bool SignInRewardManager::IsLastDayOfRound(int day) const {
    return curRoundRewards_ && !curRoundRewards_->empty() && curRoundRewards_->rbegin()->first == day;
}

int SignInRewardManager::GetTodaySignDay() {
    if (!curRoundRewards_ || mapRound_ != Prefs::GetCurSignRound()) InitCurRoundRewards();
    if (!curRoundRewards_) return -1;
    // A stored day whose drop went bad since (or a damaged key) moves on to the next one that can
    // be claimed, so the sign-in never waits on a day it cannot give.
    const int stored = Prefs::GetCurSignDay();
    // Starting at 1 or later replaces a stored 0 or negative day. With no day left the stored one
    // stays, and CheckSignIn turns it down because the map lacks it.
    if (std::optional<int> next = ClaimableDayFrom(std::max(stored, 1)); next && *next != stored) {
        KPLog::LogWarning("sign-in day " + std::to_string(stored) + " cannot be claimed; day " +
                          std::to_string(*next) + " is next");
        Prefs::SetCurSignDay(*next);
    }
    const std::vector<Claim> claims = StoredClaims();
    if (claims.empty()) return Prefs::GetCurSignDay();
    std::optional<int> today = DayNumber(GetTodayDateText());
    if (!today) return -1;
    const int last = claims.back().day;
    // Covers a second claim on the same date and a clock set back before the last claim, even when
    // the waiting time is 0.
    if (*today <= last) return -1;
    // Last claim on day 100 with 3 days to wait: 102 is refused, 103 is accepted.
    if (*today - last < Prefs::GetNextSignInRewardDays()) return -1;
    return Prefs::GetCurSignDay();
}

void SignInRewardManager::InitCurRoundRewards() {
    const int round = Prefs::GetCurSignRound();
    if (GetRoundCount() < round) return;
    if (!curRoundRewards_) curRoundRewards_ = std::make_unique<DayMap>();
    if (mapRound_ != round) curRoundRewards_->clear();
    mapRound_ = round;
    // Read before ToJson fills the text at the end. It keeps a rebuild after a restart from
    // calling AddPreGetWinAnim again for the same round.
    const bool fresh = Prefs::GetCurRoundSignInRewards().empty();
    std::vector<ActivityModel> rows =
        Sources().activities ? Sources().activities() : std::vector<ActivityModel>{};
    rows.erase(
        std::remove_if(rows.begin(), rows.end(),
                       [&](const ActivityModel& a) { return a.Type != kSevenDayLogin || a.Round != round; }),
        rows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ActivityModel& a, const ActivityModel& b) { return a.Num1 < b.Num1; });
    for (const ActivityModel& a : rows) {
        std::optional<int> dropId = FirstNumber(a.DropId);
        std::optional<std::vector<SignInRewardEntry>> entries;
        if (dropId && *dropId > 0 && Sources().dropEntries) entries = Sources().dropEntries(*dropId);
        // No key is added for such a day, which is how ClaimableDayFrom comes to pass over it.
        if (!entries || entries->empty()) {
            KPLog::LogWarning("sign-in round " + std::to_string(round) + " day " + std::to_string(a.Num1) +
                              " skipped: its drop \"" + a.DropId + "\" gives no rewards");
            continue;
        }
        std::vector<SignInRewardEntry> list;
        for (SignInRewardEntry e : *entries) {
            // value is the id that the views show: backgrounds and card backs take it from the
            // item's effect, animations get a drawn or configured one, and rewards outside type 2
            // use the item id.
            if (e.itemType == 2 && (e.itemSubType == 3 || e.itemSubType == 4)) {
                e.value = ItemEffectFirst(e.itemId).value_or(0);
            } else if (e.itemType == 2 && e.itemSubType == 5) {
                const int anim = WinAnimListMgr::NextOrderRandomAnimId();
                if (anim < 1) {
                    KPLog::LogFatal(KPErrorDomain::HandledExeption,
                                    "signIn InitCurRoundRewards error WinAnim_Random not get a animId");
                    // Drops this entry alone; the day survives if another reward is left.
                    continue;
                }
                e.value = anim;
                if (fresh) WinAnimListMgr::AddPreGetWinAnim(anim, ItemSource::NewPlayerGive);
            } else if (e.itemType == 2 && e.itemSubType == 6) {
                std::optional<int> anim = ItemEffectFirst(e.itemId);
                e.value = anim.value_or(0);
                if (anim && fresh) WinAnimListMgr::AddPreGetWinAnim(*anim, ItemSource::NewPlayerGive);
            } else if (e.itemType != 2) {
                e.value = e.itemId;
            }
            list.push_back(e);
        }
        if (list.empty()) {
            KPLog::LogWarning("sign-in round " + std::to_string(round) + " day " + std::to_string(a.Num1) +
                              " skipped: none of its rewards can be given");
            continue;
        }
        (*curRoundRewards_)[a.Num1] = std::move(list);
    }
    ToJson(*curRoundRewards_);
}

void SignInRewardManager::ClaimDay(int day) {
    if (!curRoundRewards_) return;
    auto it = curRoundRewards_->find(day);
    if (it == curRoundRewards_->end() || it->second.empty()) return;
    const std::vector<SignInRewardEntry>& list = it->second;
    const int dropId = list[0].dropId;
    // Recorded first, so the day already counts as claimed when the rewards are granted. list
    // stays valid, because RecordSignIn changes preferences and not the map.
    RecordSignIn(dropId);
    if (Sources().drop) Sources().drop(dropId);
    int anim = 0;
    for (const SignInRewardEntry& e : list) {
        if (!IsWinAnimReward(e)) continue;
        anim = e.value;
        // Subtype 5 is added with the id drawn when the map was built. If a day has several
        // animations, the last one is marked as today's.
        if (e.itemSubType == 5) WinAnimListMgr::AddNewWinAnim(anim, ItemSource::SignIn, -1);
    }
    if (anim > 0) WinAnimListMgr::MarkTodayReceivedAnim(anim);
    if (Sources().refreshPropCounts) Sources().refreshPropCounts();
}

void SignInRewardManager::RecordSignIn(int dropId) {
    std::vector<std::string> records = Prefs::GetSignRewardEveryDay().value_or(std::vector<std::string>{});
    // Gives "2024-03-01-57" for drop 57, the form that HasSignedToday and DayNumber read.
    records.push_back(GetTodayDateText() + "-" + std::to_string(dropId));
    Prefs::SetSignRewardEveryDay(records);
    const int claimed = Prefs::GetCurSignDay();
    // With days 1, 2 and 4, claiming 2 leads to 4 with a wait of 1; claiming 4 starts the next
    // round at day 1 with the configured wait.
    if (!ClaimableDayFrom(claimed + 1)) {
        Prefs::SetCurSignRound(Prefs::GetCurSignRound() + 1);
        ClearCurRoundRewards();
        Prefs::SetNextSignInRewardDays(CoreServices::Config().GetInt("login_bonus_days_between", 0));
        Prefs::SetCurSignDay(1);
    } else {
        Prefs::SetNextSignInRewardDays(1);
        Prefs::SetCurSignDay(*ClaimableDayFrom(claimed + 1));
    }
}

// Needs the value that InitCurRoundRewards filled in, except for the two props with fixed icons; 0
// means no icon.
int SignInRewardManager::GetRewardIconResId(const SignInRewardEntry& e) {
    if (e.itemType == 3 && e.itemSubType == 3) return kMagicBondIcon;
    if (e.itemType == 3 && e.itemSubType == 4) return kShuffleIcon;
    if (IsBackgroundReward(e) || IsCardBackReward(e)) return e.value;
    if (IsWinAnimReward(e)) return WinAnimPicker::Instance().GetThumbnail(e.value);
    return 0;
}

bool SignInRewardManager::IsPropReward(const SignInRewardEntry& e) {
    return e.itemType == 3 && (e.itemSubType == 3 || e.itemSubType == 4);
}
bool SignInRewardManager::IsBackgroundReward(const SignInRewardEntry& e) {
    return e.itemType == 2 && e.itemSubType == 3;
}
bool SignInRewardManager::IsCardBackReward(const SignInRewardEntry& e) {
    return e.itemType == 2 && e.itemSubType == 4;
}
bool SignInRewardManager::IsWinAnimReward(const SignInRewardEntry& e) {
    return e.itemType == 2 && (e.itemSubType == 5 || e.itemSubType == 6);
}
// The earlier tests stop the evaluation, so the picker is asked just for animation entries with an
// item id of 1 or more.
bool SignInRewardManager::Is3dWinAnimReward(const SignInRewardEntry& e) {
    return IsWinAnimReward(e) && e.itemId >= 1 && WinAnimPicker::Instance().Is3dAnim(e.value);
}

}  // namespace sol
