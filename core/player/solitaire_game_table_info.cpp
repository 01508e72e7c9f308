/*
 * Keeps the counters of the game on the table: hints, undos, steps, think time and ad figures.
 * Think time grows in stretches, each measured from the last mark to now, and the marks are
 * dropped between sessions so that time away does not count. For saving, every counter becomes
 * text in an entity that is written as JSON; InitWithMemoryText reads the same keys back and
 * starts a new stretch. Start connects the object to the session events that close and reopen the
 * stretches.
 */
#include "core/player/solitaire_game_table_info.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "config/rows/user_rows.h"
#include "core/cards/card_view.h"
#include "core/game/game_session_data.h"
#include "core/services/core_services.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {

namespace {

std::function<int64_t()>& BannerSource() {
    static std::function<int64_t()> source;
    return source;
}

// The spelling must match ParseFlag exactly: "true" in lower case is refused there.
std::string Flag(bool v) { return v ? "True" : "False"; }

bool ParseFlag(const std::string& text) {
    if (text == "True") return true;
    if (text == "False") return false;
    throw std::invalid_argument("not a flag: " + text);
}

// The whole text has to be one number that fits T. Empty text, "12x", " 12" and "+5" all throw,
// and so does "3000000000" when T is a 32-bit int.
template <class T>
T ParseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) throw std::invalid_argument("not a number: " + text);
    return value;
}

}  // namespace

nlohmann::ordered_json GameTableInfoEntity::ToJson() const {
    // An ordered object keeps the keys in the order written here. InitWithMemoryText demands each
    // of these keys as a string, so a key renamed or dropped here must change there as well.
    nlohmann::ordered_json j;
    j["isClickAutoComplete"] = isClickAutoComplete;
    j["isShowAutoComplete"] = isShowAutoComplete;
    j["thinkTime"] = thinkTime;
    j["effectiveStep"] = effectiveStep;
    j["hintCount"] = hintCount;
    j["autoHintCount"] = autoHintCount;
    j["undoCount"] = undoCount;
    j["flycardAnimationTime"] = flycardAnimationTime;
    j["isSkipFlycardAnimation"] = isSkipFlycardAnimation;
    j["lastUnShowingCardCount"] = lastUnShowingCardCount;
    j["bannerViewedCount"] = bannerViewedCount;
    j["bannerShowDuration"] = bannerShowDuration;
    j["bannerRequestTimes"] = bannerRequestTimes;
    j["bannerClickTimes"] = bannerClickTimes;
    j["interstitialChanceCount"] = interstitialChanceCount;
    j["interstitialViewedCount"] = interstitialViewedCount;
    j["interstitialClickedCount"] = interstitialClickedCount;
    j["interstitialRequestCount"] = interstitialRequestCount;
    return j;
}

std::string GameTableInfoEntity::ToJSONStr() const { return ToJson().dump(); }

void SolitaireGameTableInfo::SetBannerShowTimeSource(std::function<int64_t()> source) {
    BannerSource() = std::move(source);
}

int64_t SolitaireGameTableInfo::NowTicks() {
    // One millisecond is 10,000 ticks, so 1,500 ms become 15,000,000.
    const int64_t ticks = KPClock::MonotonicMs() * 10'000;
    return ticks < 1 ? 1 : ticks;  // 0 means "no mark"
}

int SolitaireGameTableInfo::TicksToSeconds(int64_t ticks) {
    // With the default rounding mode a half goes to the even neighbour: 2.5 seconds give 2, and
    // 3.5 give 4.
    return static_cast<int>(std::nearbyint(static_cast<double>(ticks) / static_cast<double>(TicksPerSecond)));
}

void SolitaireGameTableInfo::UpdateThinkTime() {
    const GamePlayState state = GameSessionData::Instance().PlayState();
    // Before play has begun, neither the total nor the mark changes.
    if (state == GamePlayState::INITIAL || state == GamePlayState::STARTING) return;
    const int64_t now = NowTicks();
    // Without a mark there is nothing to measure from, so the first call only sets one. With a
    // mark at 50,000,000 and now at 80,000,000, the total grows by 30,000,000 and the mark moves
    // up, so no stretch is counted twice.
    if (lastThinkTicks != 0) thinkTime += now - lastThinkTicks;
    lastThinkTicks = now;
}

int SolitaireGameTableInfo::CalcThinkTime() const { return TicksToSeconds(thinkTime); }

int SolitaireGameTableInfo::CalcFlycardAnimationTime() const { return TicksToSeconds(flycardAnimationTime); }

int SolitaireGameTableInfo::CalcLastUnShowingCardCount() {
    int count = 0;
    for (const CardView* view : GameSessionData::Instance().AllCardViews()) {
        // Empty places in the list are skipped. The count is also kept in the field, which is the
        // value a save writes.
        if (view != nullptr && view->isShowingBack) ++count;
    }
    lastUnShowingCardCount = count;
    return count;
}

void SolitaireGameTableInfo::InitOnStartNewGame() {
    IsClickAutoComplete = false;
    IsShowAutoComplete = false;
    IsSkipFlycardAnimation = false;
    thinkTime = 0;
    // Clearing the mark keeps time from the previous game out of the new total. The interstitial
    // counts are not reset here; InitInterstitialAs does that.
    lastThinkTicks = 0;
    EffectiveStep = 0;
    HintCount = 0;
    AutoHintCount = 0;
    UndoCount = 0;
    flycardAnimationTime = 0;
    lastUnShowingCardCount = 0;
    BannerViewedCount = 0;
    BannerShowDuration = 0;
    BannerRequestTimes = 0;
    BannerClickTimes = 0;
    RefreshPosition();
}

void SolitaireGameTableInfo::InitInterstitialAs() {
    InterstitialChanceCount = 0;
    InterstitialViewedCount = 0;
    InterstitialClickedCount = 0;
    InterstitialRequestCount = 0;
}

// One field serves twice: from begin to end it holds the starting mark, afterwards the length. A
// begin at 50,000,000 and an end at 62,000,000 leave 12,000,000.
void SolitaireGameTableInfo::OnFlycardAnimationBegin() { flycardAnimationTime = NowTicks(); }

void SolitaireGameTableInfo::OnFlycardAnimationEnd() {
    // NowTicks never returns less than 1, so 0 here means that no animation began, and the value
    // stays 0.
    if (flycardAnimationTime >= 1) flycardAnimationTime = NowTicks() - flycardAnimationTime;
}

void SolitaireGameTableInfo::OnGameWin() {
    // Closes the running stretch, so that CalcThinkTime covers the game up to its end.
    UpdateThinkTime();
    RefreshAdShowDuration();
}

void SolitaireGameTableInfo::OnGameFail() {
    UpdateThinkTime();
    RefreshAdShowDuration();
}

void SolitaireGameTableInfo::OnGameGiveUp() {
    UpdateThinkTime();
    RefreshAdShowDuration();
}

void SolitaireGameTableInfo::RefreshAdShowDuration() {
    // The source's value is added, not stored in place of the old one: 30 and then 20 make 50.
    // Without a source the total stays as it is.
    if (BannerSource()) BannerShowDuration += BannerSource()();
}

void SolitaireGameTableInfo::RefreshPosition() {
    position = CoreServices::Table().GetGameMode() == GameModeType::stage
                   ? StagePositionSource::CurrentPosition()
                   : StageProgressId::FreePlay();
}

GameTableInfoEntity SolitaireGameTableInfo::GetSaveToMemory() {
    // This call is why saving is not const: it adds the running stretch to the total. The mark
    // itself is not saved.
    UpdateThinkTime();
    GameTableInfoEntity e;
    e.isClickAutoComplete = Flag(IsClickAutoComplete);
    e.isShowAutoComplete = Flag(IsShowAutoComplete);
    e.thinkTime = std::to_string(thinkTime);
    e.effectiveStep = std::to_string(EffectiveStep);
    e.hintCount = std::to_string(HintCount);
    e.autoHintCount = std::to_string(AutoHintCount);
    e.undoCount = std::to_string(UndoCount);
    e.flycardAnimationTime = std::to_string(flycardAnimationTime);
    e.isSkipFlycardAnimation = Flag(IsSkipFlycardAnimation);
    e.lastUnShowingCardCount = std::to_string(lastUnShowingCardCount);
    e.bannerViewedCount = std::to_string(BannerViewedCount);
    e.bannerShowDuration = std::to_string(BannerShowDuration);
    e.bannerRequestTimes = std::to_string(BannerRequestTimes);
    e.bannerClickTimes = std::to_string(BannerClickTimes);
    e.interstitialChanceCount = std::to_string(InterstitialChanceCount);
    e.interstitialViewedCount = std::to_string(InterstitialViewedCount);
    e.interstitialClickedCount = std::to_string(InterstitialClickedCount);
    e.interstitialRequestCount = std::to_string(InterstitialRequestCount);
    return e;
}

void SolitaireGameTableInfo::InitWithMemory(const std::optional<CardTableModel>& row) {
    // Without a row or its text, the counters keep their present values.
    if (!row || row->AdditionalInfo.empty()) return;
    InitWithMemoryText(row->AdditionalInfo);
}

bool SolitaireGameTableInfo::InitWithMemoryText(const std::string& additionalInfo) {
    try {
        const nlohmann::json j = nlohmann::json::parse(additionalInfo);
        auto text = [&](const char* key) -> std::string {
            // The key is tested first because reading a missing key from a const JSON object is
            // undefined. Text that is valid JSON but not an object fails here too, and the throw
            // ends in the catch below.
            if (!j.contains(key) || !j[key].is_string())
                throw std::invalid_argument(std::string("missing ") + key);
            return j[key].get<std::string>();
        };
        IsClickAutoComplete = ParseFlag(text("isClickAutoComplete"));
        IsShowAutoComplete = ParseFlag(text("isShowAutoComplete"));
        thinkTime = ParseNumber<int64_t>(text("thinkTime"));
        EffectiveStep = ParseNumber<int>(text("effectiveStep"));
        HintCount = ParseNumber<int>(text("hintCount"));
        AutoHintCount = ParseNumber<int>(text("autoHintCount"));
        UndoCount = ParseNumber<int>(text("undoCount"));
        flycardAnimationTime = ParseNumber<int64_t>(text("flycardAnimationTime"));
        IsSkipFlycardAnimation = ParseFlag(text("isSkipFlycardAnimation"));
        lastUnShowingCardCount = ParseNumber<int>(text("lastUnShowingCardCount"));
        BannerViewedCount = ParseNumber<int>(text("bannerViewedCount"));
        BannerShowDuration = ParseNumber<int64_t>(text("bannerShowDuration"));
        BannerRequestTimes = ParseNumber<int>(text("bannerRequestTimes"));
        BannerClickTimes = ParseNumber<int>(text("bannerClickTimes"));
        InterstitialChanceCount = ParseNumber<int>(text("interstitialChanceCount"));
        InterstitialViewedCount = ParseNumber<int>(text("interstitialViewedCount"));
        InterstitialClickedCount = ParseNumber<int>(text("interstitialClickedCount"));
        InterstitialRequestCount = ParseNumber<int>(text("interstitialRequestCount"));
        // The last mark belongs to the earlier run; start counting afresh from now.
        lastThinkTicks = 0;
        // With the mark at 0 this adds nothing to the restored total; it only sets a new mark,
        // provided play is past INITIAL and STARTING.
        UpdateThinkTime();
        // The saved text holds no position, so it is taken from the table's current mode.
        RefreshPosition();
        return true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, e.what());
        return false;
    }
}

// The session end has already counted time up to its own moment. Dropping the mark means the pause
// between the two sessions is not added by the next update.
void SolitaireGameTableInfo::sessionstart(int /*count*/) { lastThinkTicks = 0; }

void SolitaireGameTableInfo::sessionend(int64_t /*durationMs*/) {
    UpdateThinkTime();
    RefreshAdShowDuration();
}

void SolitaireGameTableInfo::Start() {
    KPFSessionMgr& mgr = KPFSessionMgr::Instance();
    // A token of 0 means not registered, so repeated calls add no second listener. The listeners
    // hold a plain pointer to this object, which therefore has to live as long as they can be
    // called.
    if (startToken_ == 0) startToken_ = mgr.AddSessionStartListener([this](int c) { sessionstart(c); });
    if (endToken_ == 0) endToken_ = mgr.AddSessionEndListener([this](int64_t d) { sessionend(d); });
}

}  // namespace sol
