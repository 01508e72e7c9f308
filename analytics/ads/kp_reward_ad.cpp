/*
 * Passes the ad service's rewarded video events on to callback chains and wraps its load and show
 * calls with readiness checks. Each service event maps to one chain, and ShowAd also feeds the
 * display-failed chain itself when no ad is ready.
 */
#include "analytics/ads/kp_reward_ad.h"

#include "analytics/ads/ad_mediation.h"
#include "foundation/log/kp_log.h"

namespace sol {

KPRewardAd::KPRewardAd() {
    AdMediationEvents& e = IAdMediation::Get().Events();
    e.rewardedLoaded.Add([this](const std::string& unit) { _onAdLoadedEvent.Invoke(unit); });
    e.rewardedLoadFailed.Add([this](const std::string& unit, const std::string& error) {
        _onAdLoadFailedEvent.Invoke(unit, error);
    });
    e.rewardedShown.Add([this](const std::string& unit) { _onAdShownEvent.Invoke(unit); });
    e.rewardedClicked.Add([this](const std::string& unit) { _onAdClickEvent.Invoke(unit); });
    e.rewardedClosed.Add([this](const std::string& unit) { _onAdCloseEvent.Invoke(unit); });
    e.rewardedReceivedReward.Add([this](const std::string& unit, const std::string& name, float amount) {
        _onAdReceivedRewardEvent.Invoke(unit, name, amount);
    });
    // A failure to play goes to a different chain from a failure to load, so a listener can tell a
    // broken show from a missing ad.
    e.rewardedFailedToPlay.Add([this](const std::string& unit, const std::string& error) {
        _onAdDisplayFailedEvent.Invoke(unit, error);
    });
}

bool KPRewardAd::HasRewardedAd(const std::string& unit) const {
    return IAdMediation::Get().HasRewardedVideo(unit);
}

// False covers two cases, a service that is not initialized and an ad that is already there. A
// caller waiting for a loaded event must not wait after false, as no request was sent.
bool KPRewardAd::LoadAd(const std::string& unit) {
    if (!IAdMediation::Get().IsSdkInitialized()) {
        KPLog::Log("-->>load reward ad with unit id" + unit + " failed, mopub not init");
        return false;
    }
    if (HasRewardedAd(unit)) {
        KPLog::Log("-->> already has reward ad with unit id" + unit + " in cache pool");
        return false;
    }
    KPLog::Log("start load reward ad with unit id " + unit);
    Request(unit);
    return true;
}

// Makes the same two checks as LoadAd, but declines without a log line or a result.
void KPRewardAd::ForceLoadAd(const std::string& unit) {
    if (!IAdMediation::Get().IsSdkInitialized() || HasRewardedAd(unit)) return;
    KPLog::Log("force load reward ad with unit id " + unit);
    Request(unit);
}

// Without a ready ad the display-failed callbacks run before this returns, so a caller must have
// its own state set up before calling.
void KPRewardAd::ShowAd(const std::string& unit) {
    if (HasRewardedAd(unit)) {
        IAdMediation::Get().ShowRewardedVideo(unit, "");
        return;
    }
    _onAdDisplayFailedEvent.Invoke(unit, "no loaded ad");
    KPLog::Log("---->>>> reward cancel show, no valid ad 5622");
}

void KPRewardAd::Request(const std::string& unit) {
    IAdMediation::Get().RequestRewardedVideo(unit, RewardedVideoRequest{});
}

}  // namespace sol
