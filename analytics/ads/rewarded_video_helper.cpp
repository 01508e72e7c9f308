/*
 * Gives a caller one result for a rewarded video by joining several KPRewardAd events. Load and
 * Show each subscribe on first use, with flags so that repeated calls do not add the same handlers
 * again. The outcomes meet in Report, which hands the result over and forgets the callback.
 */
#include "analytics/ads/rewarded_video_helper.h"

#include "analytics/ads/kp_reward_ad.h"
#include "analytics/ads/solitaire_interstitial_ad_manager.h"
#include "foundation/log/kp_log.h"

namespace sol {

void RewardedVideoHelper::Load(const std::string& unit) {
    KPRewardAd& ads = KPRewardAd::Instance();
    if (!subscribedShowEvents_) {
        subscribedShowEvents_ = true;
        ads.AddAdClickEvent([this](const std::string& u) {
            if (onClicked_) onClicked_(u);
        });
        ads.AddAdShownEvent([this](const std::string& u) {
            // The interstitial pacing keeps its distance from the last rewarded video.
            SolitaireInterstitialAdManager::Instance().OnArtAdShow(AdType::SearchReward);
            if (onShown_) onShown_(u);
        });
        ads.AddAdCloseEvent([this](const std::string& u) {
            if (onClosed_) onClosed_(u);
        });
    }
    // Comes after the show subscriptions, so clicks, shows and closes are heard even when an ad
    // was ready on the first call.
    if (ads.HasRewardedAd(unit) || loadPending_) return;
    if (!subscribedLoadFailed_) {
        subscribedLoadFailed_ = true;
        ads.AddAdLoadFailedEvent([this](const std::string&, const std::string&) {
            loadPending_ = false;
            // A failed load also ends a show result still waiting; with none waiting, Report does
            // nothing.
            Report(false);
        });
        ads.AddAdLoadedEvent([this](const std::string&) { loadPending_ = false; });
    }
    // Pending only while a request is out: a load refused before the service is up must not block
    // every later one.
    loadPending_ = ads.LoadAd(unit);
}

void RewardedVideoHelper::Show(const std::string& unit, std::function<void(bool)> onResult) {
    // Set before anything can report, since an immediate failure below must reach this callback
    // and not an earlier one.
    result_ = std::move(onResult);
    rewarded_ = false;
    KPRewardAd& ads = KPRewardAd::Instance();
    if (!subscribedResultEvents_) {
        subscribedResultEvents_ = true;
        ads.AddAdRewardReceivedEvent([this](const std::string&, const std::string&, float) {
            rewarded_ = true;
            Report(true);
        });
        ads.AddAdDisplayFailedEvent([this](const std::string&, const std::string& error) {
            KPLog::Log("-->>reward ad failed to play: " + error);
            Report(false);
        });
        ads.AddAdCloseEvent([this](const std::string&) {
            // After a reward, Report(true) has already emptied result_, so the close that follows
            // ends here.
            if (!result_ || rewarded_) return;
            KPLog::Log("-->>reward ad closed without a reward");
            Report(false);
        });
    }
    if (ads.HasRewardedAd(unit)) {
        ads.ShowAd(unit);
    } else {
        Report(false);
    }
}

// The callback is moved out and result_ cleared before the call, so a callback that starts another
// Show keeps its new result_ from being wiped.
void RewardedVideoHelper::Report(bool earned) {
    auto cb = std::move(result_);
    result_ = nullptr;
    if (cb) cb(earned);
}

}  // namespace sol
