/*
 * Decides when an interstitial may appear, shows it, and records when ads were last shown. The
 * gate combines the placement switches, the played time and the distance from the last
 * interstitial and the last rewarded video. Shown events write the time stamps through
 * OnArtAdShow, and the next gate check reads them back from the settings. TableInterstitialAds
 * adapts this to the table, making sure that a refused ad still ends the table's wait when it gave
 * a failed handler.
 */
#include "analytics/ads/solitaire_interstitial_ad_manager.h"

#include <charconv>
#include <string>

#include "analytics/ads/ad_config_manager.h"
#include "analytics/ads/ad_units.h"
#include "analytics/ads/kp_interstitial_ad.h"
#include "config/quillon/kp_quillon.h"
#include "core/game_define.h"
#include "core/player/solitaire_game_table_info.h"
#include "engine/core/process_state.h"
#include "engine/platform/settings.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"
#include "table/modes/game_mode_prefs.h"

namespace sol {
namespace {

// Replacements for the gate's inputs. An empty played function means the session manager's total
// is used, and a negative threshold means the configured one applies; 0 is a real override that
// lifts the wait.
struct GateSources {
    std::function<int64_t()> played;
    int thresholdOverride = -1;
};
GateSources& Sources() { return engine::ProcessState::Get<GateSources>(); }

int64_t PlayedMs() {
    if (Sources().played) return Sources().played();
    return KPFSessionMgr::Instance().GetTotalSessionTime();
}

}  // namespace

// The source must count in milliseconds, as the gate compares it with the threshold times 1000.
// Passing an empty function goes back to the session total.
void SolitaireInterstitialAdManager::SetPlayedTimeSource(std::function<int64_t()> source) {
    Sources().played = std::move(source);
}

void SolitaireInterstitialAdManager::SetForegroundThresholdOverride(int seconds) {
    Sources().thresholdOverride = seconds;
}

int64_t SolitaireInterstitialAdManager::GetCurrentTimeStamp() { return KPClock::LocalNowMs(); }

// The whole text must be a number that fits: an empty string, "12x" and an overflowing value all
// give 0 with a warning. A missing key reads as "0" and gives 0 without one. To the gate, 0 is a
// show long ago.
int64_t SolitaireInterstitialAdManager::StoredTime(const char* key) {
    const std::string text = engine::Settings::Instance().GetString(key, "0");
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        KPLog::LogWarning(std::string(key) + " holds no time (\"" + text + "\"); read as 0");
        return 0;
    }
    return value;
}

bool SolitaireInterstitialAdManager::IsInterstitialAdEnable() const {
    const bool on = AdConfigManager::Instance().GetSwitch("interstitial", "switch", 0) != 0;
    KPLog::Log(std::string("-->>interstitial 配置为 : ") + (on ? "True" : "False"));
    return on;
}

// The checks run in turn and the first refusal ends them: interstitial switch, played time,
// opportunity, game start switch, then the two distances. Nothing is shown or stored here, so it
// can be asked repeatedly.
bool SolitaireInterstitialAdManager::IsInterstitialAdShowEnable(int opportunity) const {
    if (!IsInterstitialAdEnable()) return false;
    const int64_t now = GetCurrentTimeStamp();
    const int64_t played = PlayedMs();
    const int threshold = Sources().thresholdOverride >= 0
                              ? Sources().thresholdOverride
                              : KPQuillon::GameConfigIntValue("ad_interstitial_app_time", 300);
    // The threshold is in seconds and the played time in milliseconds: with 300, a played time of
    // 299999 is refused and 300000 passes. Widening before the multiplication keeps a large
    // threshold from overflowing an int.
    if (played < static_cast<int64_t>(threshold) * 1000) {
        KPLog::Log("-->>app 累计激活时间短： " + std::to_string(played));
        return false;
    }
    // GAME_START is the only opportunity accepted, so a new one needs its own branch and settings
    // here.
    if (opportunity != static_cast<int>(InterstitialOpportunity::GAME_START)) {
        KPLog::Log("-->>未知的广告时机");
        return false;
    }
    const AdConfigManager& cfg = AdConfigManager::Instance();
    if (cfg.GetSwitch("gamestart", "switch", 0) == 0) {
        KPLog::Log(std::string("-->>广告时机 ") + "gamestart" + " 的配置为 false");
        return false;
    }
    const int gap = cfg.GetInt("gamestart", "InterstitialInterval", 30);
    const int64_t last = StoredTime(INTERSTITIAL_AD_LAST_SHOW_TIME);
    KPLog::Log("-->> last show time " + std::to_string(last));
    // A last show in the future (clock turned back) gives a negative gap: refused until the clock
    // has passed it by the interval.
    const int64_t since = now - last;
    // With an interval of 30, a difference of 29999 ms is refused and 30000 ms passes.
    if (since < static_cast<int64_t>(gap) * 1000) {
        KPLog::Log("-->>距离上次interstitial时间" + std::to_string(since) + "小于 " + std::to_string(gap));
        return false;
    }
    // The reward stamp is written when RewardedVideoHelper hears that a video was shown. It is
    // measured against the same now as the interstitial stamp.
    const int rgap = cfg.GetInt("gamestart", "RewardInterval", 30);
    if (now - StoredTime(REWARD_AD_LAST_SHOW_TIME) >= static_cast<int64_t>(rgap) * 1000) return true;
    KPLog::Log("-->>距离上次reward时间小于 " + std::to_string(rgap));
    return false;
}

// Refuses only when all three hold: challenge mode, a result that unlocked a chapter, and a
// chapter switch of 0. The show gate does not include this check, so IsInterstitialDue asks it
// separately.
bool SolitaireInterstitialAdManager::CheckShowAdInThisRound() const {
    if (GameModePrefs::Instance().IsChallengeMode() &&
        SolitaireGameTableInfo::Instance().LevelModeProcessResult ==
            static_cast<int>(UnlockKind::UnlockChapter) &&
        KPQuillon::GameConfigIntValue("unlock_chapter_ad_switch", 0) == 0)
        return false;
    return true;
}

// True means that the gate let the show through, not that an ad appeared; a show that fails is
// reported through the interstitial's failed callbacks.
bool SolitaireInterstitialAdManager::ShowInterstitialAdIfEnable(int opportunity) {
    const std::string unit = AdUnits::Interstitial();
    if (!IsInterstitialAdShowEnable(opportunity)) return false;
    KPInterstitialAd& ads = KPInterstitialAd::Instance();
    // Added once, because a second listener would write the stamp twice for each show. It is in
    // place before ShowAd so that the first show is recorded too.
    if (!_isAdShowListenerAdded) {
        _isAdShowListenerAdded = true;
        ads.AddAdShownEvent(unit, [this] { OnArtAdShow(AdType::Interstitial); });
    }
    ads.ShowAd(unit);
    // Asks for the next ad straight away, also when the show failed for lack of one. It does
    // nothing while an ad is still ready.
    ads.ForceLoadAd(unit);
    return true;
}

void SolitaireInterstitialAdManager::LoadInterstitialAdIfEnable() {
    if (IsInterstitialAdEnable()) KPInterstitialAd::Instance().LoadAd(AdUnits::Interstitial());
}

// Every type other than Interstitial is stamped as a reward. The time is stored as decimal text,
// the form StoredTime parses.
void SolitaireInterstitialAdManager::OnArtAdShow(AdType type) {
    const std::string stamp = std::to_string(GetCurrentTimeStamp());
    engine::Settings& settings = engine::Settings::Instance();
    if (type == AdType::Interstitial) {
        settings.SetString(INTERSTITIAL_AD_LAST_SHOW_TIME, stamp);
        KPLog::Log("-->>interstitial last show time: " + stamp);
    } else {
        settings.SetString(REWARD_AD_LAST_SHOW_TIME, stamp);
        KPLog::Log("-->>reward last show time: " + stamp);
    }
}

// ---- the table's seam ----------------------------------------------------------------------

bool TableInterstitialAds::IsInterstitialDue(std::string_view) {
    // The round check comes first, so a round that must stay without an ad skips the gate and its
    // log lines. The string argument is not used.
    SolitaireInterstitialAdManager& m = SolitaireInterstitialAdManager::Instance();
    return m.CheckShowAdInThisRound() &&
           m.IsInterstitialAdShowEnable(static_cast<int>(InterstitialOpportunity::GAME_START));
}

void TableInterstitialAds::ShowInterstitial(std::string_view, const InterstitialHandlers& handlers) {
    // Must run before unit_ changes, since the old tokens are filed under the old unit. It also
    // keeps the handlers of an earlier show from running for this one.
    RemoveHandlers();
    unit_ = AdUnits::Interstitial();
    // Without a unit the wrapper would drop every handler and the deal would wait for nothing.
    if (unit_.empty()) {
        KPLog::Log("-->>no interstitial ad unit id; the game starts without an ad");
        if (handlers.failed) handlers.failed();
        return;
    }
    KPInterstitialAd& ads = KPInterstitialAd::Instance();
    // Handlers are registered before the show because ShowAd can fail at once and would then find
    // no one to tell.
    if (handlers.shown) shownToken_ = ads.AddAdShownEvent(unit_, handlers.shown);
    if (handlers.failed)
        failedToken_ = ads.AddAdFailedEvent(unit_, [f = handlers.failed](const std::string&) { f(); });
    if (handlers.clicked) clickToken_ = ads.AddAdClickEvent(unit_, handlers.clicked);
    // The table asked the gate a moment ago; a refusal now still has to end the wait.
    if (!SolitaireInterstitialAdManager::Instance().ShowInterstitialAdIfEnable(
            static_cast<int>(InterstitialOpportunity::GAME_START)) &&
        handlers.failed)
        handlers.failed();
}

// An empty unit_ means that nothing has been registered. Clearing the tokens afterwards keeps a
// second call from passing the old ones again.
void TableInterstitialAds::RemoveHandlers() {
    if (unit_.empty()) return;
    KPInterstitialAd& ads = KPInterstitialAd::Instance();
    ads.RemoveAdShownEvent(unit_, shownToken_);
    ads.RemoveAdFailedEvent(unit_, failedToken_);
    ads.RemoveAdClickEvent(unit_, clickToken_);
    shownToken_ = failedToken_ = clickToken_ = 0;
}

}  // namespace sol
