/*
 * Keeps the player's win animations as rows in the user database, and the reward of the day and
 * the draw sequence in the preferences. Ownership is read afresh from the database on each query,
 * so nothing is cached here. The initial gift goes through the same AddNewWinAnim as later gains,
 * which makes a repeated gift harmless.
 */
#include "effects/win_anim_list_mgr.h"

#include <algorithm>

#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "effects/win_anim_picker.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// None means the database is not ready, while an empty list means it has no rows; GiveInitialAnims
// depends on the difference.
std::optional<std::vector<WinAnimDataModel>> AllRows() {
    auto& db = UserDataDB::Instance();
    if (!db.IsInitialised()) return std::nullopt;
    return db.GetAllWinAnims();
}

}  // namespace

void WinAnimListMgr::InitNewWinAnimSysFlag() {
    // The switch is only ever turned on here, and only for new users; players who already have it
    // on still pass through the gift below.
    if (!GamePrefsStore::IsUseNewWinAnimSys() && KPFAppInfo::IsNewUser())
        GamePrefsStore::SetUseNewWinAnimSys(1);
    if (IsUseNewWinAnimSys()) GiveInitialAnims();
}

bool WinAnimListMgr::IsUseNewWinAnimSys() { return GamePrefsStore::IsUseNewWinAnimSys(); }

void WinAnimListMgr::GiveInitialAnims() {
    if (GamePrefsStore::GetInt(InitialGivenKey, 0) == 1) return;
    if (!AllRows()) return;  // tried again at the next start
    std::vector<WinAnimModel> rows = WinAnimPicker::Instance().Rows();
    // AddNewWinAnim numbers the animations in the order they are added, so the sort decides the
    // play order. Initial rows with orders 10 and 20 become 1 and 2 for a player who owns nothing.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const WinAnimModel& a, const WinAnimModel& b) { return a.order < b.order; });
    for (const WinAnimModel& r : rows)
        if (r.initial == 1) AddNewWinAnim(r.id, ItemSource::NewPlayerGive);
    // Written after the loop, so a start that returned early above does not count as given.
    GamePrefsStore::SetInt(InitialGivenKey, 1);
}

std::vector<int> WinAnimListMgr::GetOwnedAnimIdArray() {
    auto rows = AllRows();
    if (!rows) return {};
    std::vector<WinAnimDataModel> owned;
    for (const auto& r : *rows)
        if (r.isGet == 1) owned.push_back(r);
    std::stable_sort(owned.begin(), owned.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    std::vector<int> ids;
    for (const auto& r : owned) ids.push_back(r.animId);
    return ids;
}

void WinAnimListMgr::AddNewWinAnim(int id, ItemSource way, int order) {
    if (id < 1) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimListMgr AddNewWinAnim animId is 0");
        return;
    }
    const auto owned = GetOwnedAnimIdArray();
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) return;
    // The default places the animation last by count: with three owned it gets order 4.
    if (order == -1) order = static_cast<int>(owned.size()) + 1;
    UserDataDB::Instance().AddWinAnim(id, static_cast<int>(way), 0, 1, order);
}

void WinAnimListMgr::AddPreGetWinAnim(int id, ItemSource way) {
    // A promise of something the player has already must not take it away.
    const auto owned = GetOwnedAnimIdArray();
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) return;
    UserDataDB::Instance().AddWinAnim(id, static_cast<int>(way), 1, 0, PromisedOrder);
}

void WinAnimListMgr::MarkTodayReceivedAnim(int id) {
    // The three values belong together, as HasUnusedTodayReceivedAnim tests all of them. A second
    // call replaces an animation not yet used.
    GamePrefsStore::SetTodayReceiveAnimation(1);
    GamePrefsStore::SetTodayUseReceiveAnimation(0);
    GamePrefsStore::SetTodayReceiveNewAnimationId(id);
}

bool WinAnimListMgr::HasUnusedTodayReceivedAnim() {
    return GamePrefsStore::GetTodayReceiveNewAnimationId() > 0 && GamePrefsStore::IsTodayReceiveAnimation() &&
           !GamePrefsStore::IsTodayUseReceiveAnimation();
}

int WinAnimListMgr::ConsumeTodayReceivedAnim() {
    const int id = GamePrefsStore::GetTodayReceiveNewAnimationId();
    // The writes below make this test fail from then on, so one reward is handed out once and the
    // next call gives -1.
    if (id < 1 || !HasUnusedTodayReceivedAnim()) return -1;
    GamePrefsStore::SetTodayReceiveAnimation(0);
    GamePrefsStore::SetTodayUseReceiveAnimation(1);
    GamePrefsStore::SetTodayReceiveNewAnimationId(0);
    GamePrefsStore::ResetLoginRewardAnimationUse();
    return id;
}

// Walks a stored sequence with a stored index, so the draw continues across starts. With five ids,
// indices 0 to 4 return them in turn; at index 5 a fresh sequence is built and the index returns
// to 0.
int WinAnimListMgr::NextOrderRandomAnimId() {
    auto rows = AllRows();
    // Any row counts as known, including one that is not owned; without a ready database no id is
    // known.
    auto known = [&rows](int id) {
        if (!rows) return false;
        return std::any_of(rows->begin(), rows->end(),
                           [id](const WinAnimDataModel& r) { return r.animId == id; });
    };
    auto build = [&] { return WinAnimPicker::Instance().BuildDrawSequence(known); };
    auto stored = GamePrefsStore::GetIntList("FlyAnimsByOrderRandom", '_');
    std::vector<int> ids = stored ? std::vector<int>(stored->begin(), stored->end()) : std::vector<int>{};
    auto store = [](const std::vector<int>& l) {
        GamePrefsStore::SetIntList("FlyAnimsByOrderRandom", std::vector<int32_t>(l.begin(), l.end()), '_');
    };
    if (ids.empty()) {
        ids = build();
        if (!ids.empty()) store(ids);
    }
    if (ids.empty()) return -1;
    // A negative index would turn into a huge one in the cast below.
    int b = std::max(0, GamePrefsStore::GetInt("FlyAnimPlayIndexByOrderRandom", 0));
    // Index 0 is excluded because 0 % n is 0 too and would rebuild a sequence that has not been
    // started.
    if (b > 0 && b % static_cast<int>(ids.size()) == 0) {
        auto fresh = build();
        // Leaves the old sequence and index as they were, so the next call tries to build again.
        if (fresh.empty()) return -1;
        GamePrefsStore::SetInt("FlyAnimPlayIndexByOrderRandom", 0);
        store(fresh);
        ids = std::move(fresh);
        b = 0;
    }
    const int result = ids[static_cast<size_t>(b) % ids.size()];
    if (result < 1) return -1;
    GamePrefsStore::SetInt("FlyAnimPlayIndexByOrderRandom", b + 1);
    return result;
}

}  // namespace sol
