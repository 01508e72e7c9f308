/*
 * Chooses the id of the animation to play for a win and answers lookups about animation rows.
 * PickWinAnimId either returns a received or drawn id directly, or gathers a candidate list and
 * passes it to PickLoop or PickRandom, depending on the order that Init read from the
 * configuration. The play counter, the recent picks and the drawn sequence with its index are kept
 * in GamePrefsStore, not in the object. Rows and random numbers come through replaceable hooks
 * held in one static struct.
 */
#include "effects/win_anim_picker.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "effects/win_anim_list_mgr.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// An empty member means the default: ConfigRows for rows, DefaultRandom for random, and "no" for
// the two source questions.
struct Hooks {
    WinAnimPicker::RowsSource rows;
    WinAnimPicker::Random01 random;
    std::function<bool()> loginReward;
    std::function<bool()> signIn;
};
Hooks& H() {
    static Hooks h;
    return h;
}

// A missing connection and a failed read both end as an empty list, so callers see "no rows" and
// no exception derived from std::exception leaves here.
std::vector<WinAnimModel> ConfigRows() {
    try {
        auto db = KPQuillon::GetReadOnlySqLiteConnection();
        if (!db) return {};
        return TableMapping<WinAnimModel>::List(*db);
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "WinAnimModel read failed: {0}",
                        std::string(e.what()));
        return {};
    }
}

// The generator is static so that it is seeded once and later calls continue the same stream.
float DefaultRandom() {
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.f, 1.f)(gen);
}

// floor(r × m), with r = 1 taking the last.
size_t IndexOf(float r, size_t m) {
    // With r = 0.5 and m = 5 this gives floor(2.5) = 2; r = 1 gives 5, which the next line lowers
    // to 4. m must be at least 1, because m - 1 wraps around for 0.
    const auto i = static_cast<size_t>(std::floor(std::clamp(r, 0.f, 1.f) * static_cast<float>(m)));
    return std::min(i, m - 1);
}

// Keeps the first occurrence of an id and the order of the list: {3, 1, 3, 2} becomes {3, 1, 2}. A
// repeated id would otherwise get extra turns in the loop and extra weight in a draw.
std::vector<int> Distinct(const std::vector<int>& ids) {
    std::vector<int> out;
    for (int id : ids)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}

std::optional<std::vector<int32_t>> StoredSequence() {
    return GamePrefsStore::GetIntList("FlyAnimsByOrderRandom", '_');
}
// The key and the separator must match those in StoredSequence, or the sequence cannot be read
// back.
void StoreSequence(const std::vector<int>& ids) {
    GamePrefsStore::SetIntList("FlyAnimsByOrderRandom", std::vector<int32_t>(ids.begin(), ids.end()), '_');
}

}  // namespace

WinAnimPicker& WinAnimPicker::Instance() {
    static WinAnimPicker picker;
    return picker;
}

void WinAnimPicker::SetRowsSource(RowsSource source) { H().rows = std::move(source); }
void WinAnimPicker::SetRandom(Random01 random) { H().random = std::move(random); }
void WinAnimPicker::SetAnimSourceHooks(std::function<bool()> loginReward, std::function<bool()> signIn) {
    H().loginReward = std::move(loginReward);
    H().signIn = std::move(signIn);
}
void WinAnimPicker::SetLoginRewardSourceHook(std::function<bool()> loginReward) {
    H().loginReward = std::move(loginReward);
}
void WinAnimPicker::SetSignInSourceHook(std::function<bool()> signIn) { H().signIn = std::move(signIn); }
// Clears the hooks and puts the play order back to the member's initial value; the counters and
// history in GamePrefsStore stay as they are.
void WinAnimPicker::ResetForTests() {
    H() = Hooks{};
    Instance().playOrder = PlayOrder::random;
}

// Nothing is cached here: without a hook, each call reads the table again, and so does each Row
// lookup.
std::vector<WinAnimModel> WinAnimPicker::Rows() const { return H().rows ? H().rows() : ConfigRows(); }

std::optional<WinAnimModel> WinAnimPicker::Row(int id) const {
    for (const WinAnimModel& r : Rows())
        if (r.id == id) return r;
    return std::nullopt;
}

float WinAnimPicker::Draw() const { return H().random ? H().random() : DefaultRandom(); }

// The order is loop for every configured value except "random". Until this runs, playOrder keeps
// its initial value, random.
void WinAnimPicker::Init() {
    playOrder = PlayOrder::loop;
    if (CoreServices::Config().GetString("flycard_play_rules", "loop") == "random")
        playOrder = PlayOrder::random;
}

// Returns -1 when there is nothing to play. The drawn sequence is consulted only outside the owned
// system, and a draw that yields no positive id falls back to the "flycard_rule" list.
int WinAnimPicker::PickWinAnimId() {
    std::vector<int> candidates = CoreServices::Config().GetIntList("flycard_rule", {});
    if (WinAnimListMgr::IsUseNewWinAnimSys()) {
        candidates = WinAnimListMgr::GetOwnedAnimIdArray();
        if (WinAnimListMgr::HasUnusedTodayReceivedAnim()) {
            // Consuming comes before the check, so a result of 0 or less falls through to the
            // owned list.
            const int today = WinAnimListMgr::ConsumeTodayReceivedAnim();
            if (today > 0) return today;
        }
    } else if (CoreServices::Config().GetString("flycard_sequence_type", "flycard_rule") == "flycard_draw") {
        const int drawn = NextDrawAnimId();
        if (drawn > 0) return drawn;
    }
    if (candidates.empty()) return -1;
    candidates = Distinct(candidates);
    return playOrder == PlayOrder::loop ? PickLoop(candidates) : PickRandom(candidates);
}

// Plays each candidate k times in a row before moving on, using a stored counter that runs from 0
// to k × m - 1.
int WinAnimPicker::PickLoop(const std::vector<int>& candidates) {
    const int m = static_cast<int>(candidates.size());
    if (m == 0) return -1;
    // A count below 1 would divide by zero: it plays each id once.
    const int k = std::max(1, CoreServices::Config().GetInt("flycard_single_anmi_conti_times", 1));
    // A damaged negative counter starts the loop again.
    const int n = std::max(0, GamePrefsStore::GetFlyAnimationUseCount());
    // With k = 2 and three ids the cycle is 6: counters 0 and 1 play the first id, 2 and 3 the
    // second, 4 and 5 the third, and after 5 the counter is stored as 0.
    const int c = k * m;
    GamePrefsStore::SetFlyAnimationUseCount(n + 1 < c ? n + 1 : 0);
    // The modulo matters when the list or k has shrunk since the counter was stored: a counter of
    // 7 with a cycle of 4 and k = 2 gives index 1.
    int index = (n % c) / k;
    if (index >= m) index = 0;
    return candidates[static_cast<size_t>(index)];
}

// Draws a candidate, redraws while the recent history makes it too repetitive, then records the
// choice. The candidates must not be empty.
int WinAnimPicker::PickRandom(const std::vector<int>& candidates) {
    const size_t m = candidates.size();
    auto stored = GamePrefsStore::GetLast5RoundRandomFlyAnimations();
    std::vector<int> h = stored ? std::vector<int>(stored->begin(), stored->end()) : std::vector<int>{};
    int candidate = candidates[IndexOf(Draw(), m)];
    // With a single candidate there is no alternative to redraw, so the checks are skipped.
    if (!h.empty() && h.size() >= 2 && m >= 2) {
        auto rejected = [&](int c) {
            // No id may come three times running: after {7, 9, 9} another 9 is rejected, while
            // after {9, 7} a 9 passes.
            if (h[h.size() - 1] == h[h.size() - 2] && c == h.back()) return true;
            // From four recorded picks on, and with more than five candidates, the recent picks
            // plus the new one must hold at least three different ids. After {7, 9, 7, 9}, both 7
            // and 9 are rejected and 3 passes.
            if (h.size() + 1 > 4 && m > 5) {
                std::vector<int> last(h.end() - static_cast<std::ptrdiff_t>(std::min<size_t>(5, h.size())),
                                      h.end());
                last.push_back(c);
                if (Distinct(last).size() <= 2) return true;
            }
            return false;
        };
        int redraws = 0;
        while (rejected(candidate) && redraws < MaxRandomRedraws) {
            candidate = candidates[IndexOf(Draw(), m)];
            ++redraws;
        }
        // Unlucky draws must not hang the win: any candidate but the last pick will do.
        if (rejected(candidate)) {
            for (int c : candidates)
                if (c != h.back()) {
                    candidate = c;
                    break;
                }
        }
    }
    // The final choice is recorded even when it came from the fallback, since the next call judges
    // repetition by what was really picked.
    h.push_back(candidate);
    if (h.size() > 5) h.erase(h.begin());
    GamePrefsStore::SetLast5RoundRandomFlyAnimations(std::vector<int32_t>(h.begin(), h.end()));
    return candidate;
}

// Plays the stored sequence one id per call and builds one first if none is stored. Returns -1,
// leaving the index unchanged, when no sequence can be built.
int WinAnimPicker::NextDrawAnimId() {
    auto list = StoredSequence();
    std::vector<int> ids = list ? std::vector<int>(list->begin(), list->end()) : std::vector<int>{};
    if (ids.empty()) {
        ids = BuildDrawSequence();
        if (!ids.empty()) StoreSequence(ids);
    }
    if (ids.empty()) return -1;
    const int b = std::max(0, GamePrefsStore::GetInt("FlyAnimPlayIndexByOrderRandom", 0));
    // The index keeps growing, so a multiple of the length means a full pass is over: with six
    // ids, b = 6 triggers a new draw. If that draw is empty, the old sequence plays again.
    if (b > 0 && b % static_cast<int>(ids.size()) == 0) {
        auto fresh = BuildDrawSequence();
        if (!fresh.empty()) {
            StoreSequence(fresh);
            ids = std::move(fresh);
        }
    }
    // Taken after the possible swap, so the index fits the length of the new sequence.
    const size_t index = static_cast<size_t>(b) % ids.size();
    GamePrefsStore::SetInt("FlyAnimPlayIndexByOrderRandom", b + 1);
    return ids[index];
}

// Entry i of the counts says how many ids to draw for entry i of the types. The defaults ask for 1
// + 2 + 1 + 1 + 1 = 6 ids; a type with too few rows contributes fewer.
std::vector<int> WinAnimPicker::BuildDrawSequence(const std::function<bool(int)>& exclude) const {
    const auto types = CoreServices::Config().GetIntList("flycard_draw_editor_sequence", {2, 1, 11, 4, 3});
    const auto counts = CoreServices::Config().GetIntList("flycard_draw_amni_numbers", {1, 2, 1, 1, 1});
    std::vector<int> out;
    // Lists of different lengths cannot be paired, so the result is empty and NextDrawAnimId
    // treats it as no sequence.
    if (types.size() != counts.size() || types.empty()) return out;
    for (size_t i = 0; i < types.size(); ++i) {
        auto ids = PickIdsOfType(types[i], counts[i], exclude);
        out.insert(out.end(), ids.begin(), ids.end());
    }
    return out;
}

std::vector<int> WinAnimPicker::PickIdsOfType(int type, int n,
                                              const std::function<bool(int)>& exclude) const {
    if (n <= 0 || type <= 0) return {};
    std::vector<int> ofType;
    for (const WinAnimModel& r : Rows())
        if (r.type == type && !(exclude && exclude(r.id))) ofType.push_back(r.id);
    ofType = Distinct(ofType);
    if (ofType.empty()) return {};
    n = std::min(n, static_cast<int>(ofType.size()));
    std::vector<int> picked;
    // Repeats are discarded and drawn again, up to 100 tries per wanted id. n was capped at the
    // number of distinct ids, so the fill below can complete the list.
    for (int tries = 0; static_cast<int>(picked.size()) < n && tries < 100 * n; ++tries) {
        const int id = ofType[IndexOf(Draw(), ofType.size())];
        if (std::find(picked.begin(), picked.end(), id) == picked.end()) picked.push_back(id);
    }
    // A source that keeps drawing the same ids must not hang the win: the rest in table order.
    for (int id : ofType)
        if (static_cast<int>(picked.size()) < n &&
            std::find(picked.begin(), picked.end(), id) == picked.end())
            picked.push_back(id);
    return picked;
}

int WinAnimPicker::GetThumbnail(int id) const {
    if (id <= 0) return -1;
    auto r = Row(id);
    return r ? r->thumbnail : -1;
}

// Unlike GetThumbnail, logs a positive id that has no row; ids of 0 or less return false without a
// log entry.
bool WinAnimPicker::Is3dAnim(int id) const {
    if (id <= 0) return false;
    auto r = Row(id);
    if (!r) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_QRemoteConfig,
                        "Is3dAnim WinAnimModel error: no ID: {0}.", id);
        return false;
    }
    return r->type == 11;
}

int WinAnimPicker::GetCardBack(int id) const {
    if (id <= 0) return 0;
    auto r = Row(id);
    if (!r) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_QRemoteConfig,
                        "Is3dAnim WinAnimModel error: no ID: {0}.", id);
        return 0;
    }
    return r->cardback;
}

std::string WinAnimPicker::GetPlayRuleName() const {
    switch (playOrder) {
        case PlayOrder::loop:
            return "loop" +
                   std::to_string(CoreServices::Config().GetInt("flycard_single_anmi_conti_times", 1));
        case PlayOrder::random:
            return "random";
    }
    return "oldLoop";
}

// The login reward is asked first, so it wins when both hooks answer true.
std::string WinAnimPicker::GetAnimSourceName() const {
    if (H().loginReward && H().loginReward()) return "login_reward";
    if (H().signIn && H().signIn()) return "sign_in";
    return "default";
}

}  // namespace sol
