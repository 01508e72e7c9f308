/*
 * Relays the ad service's banner events into the game's callback chains and passes banner requests
 * the other way. SolitaireBannerAdManager sits on top: it reads the banner switch, supplies the
 * unit, position and size, and drives KPBannerAd. Forwarding starts when KPBannerAd is
 * constructed, so banner events fired before that reach no listener.
 */
#include "analytics/ads/kp_banner_ad.h"

#include "analytics/ads/ad_config_manager.h"
#include "analytics/ads/ad_mediation.h"
#include "analytics/ads/ad_units.h"

namespace sol {

KPBannerAd::KPBannerAd() {
    AdMediationEvents& e = IAdMediation::Get().Events();
    // The service also hands over a float, which is dropped here; listeners get the unit alone.
    e.bannerLoaded.Add([this](const std::string& unit, float) { _onAdLoadedEvent.Invoke(unit); });
    e.bannerFailed.Add(
        [this](const std::string& unit, const std::string& error) { _onAdFailedEvent.Invoke(unit, error); });
    e.bannerClicked.Add([this](const std::string& unit) { _onAdClickEvent.Invoke(unit); });
    e.bannerExpanded.Add([this](const std::string& unit) { _onAdExpandedEvent.Invoke(unit); });
    e.bannerCollapsed.Add([this](const std::string& unit) { _onAdCollapsedEvent.Invoke(unit); });
}

void KPBannerAd::RequestBanner(const std::string& unit, KPBannerAdPosition position,
                               KPBannerMaxSixe maxSize) {
    // The enums travel as plain ints: the game's banner goes out as position 5 (BottomCenter) and
    // size 8 (ScreenWidthHeight50).
    IAdMediation::Get().RequestBanner(unit, static_cast<int>(position), static_cast<int>(maxSize));
}

void KPBannerAd::ShowBanner(const std::string& unit, bool show) {
    IAdMediation::Get().ShowBanner(unit, show);
}

void KPBannerAd::DestroyBanner(const std::string& unit) { IAdMediation::Get().DestroyBanner(unit); }

bool SolitaireBannerAdManager::IsBannerAdEnable() const {
    return AdConfigManager::Instance().GetSwitch("banner", "switch", 0) != 0;
}

void SolitaireBannerAdManager::RequestBannerAdIfEnable() {
    if (IsBannerAdEnable())
        KPBannerAd::Instance().RequestBanner(AdUnits::Banner(), KPBannerAdPosition::BottomCenter,
                                             KPBannerMaxSixe::ScreenWidthHeight50);
}

void SolitaireBannerAdManager::ShowBannerAdIfEnable() {
    if (IsBannerAdShowEnable()) KPBannerAd::Instance().ShowBanner(AdUnits::Banner(), true);
}

// The switch is not read here, so a banner shown while it was on can still be hidden after it goes
// off.
void SolitaireBannerAdManager::HideBannerAdIfEnable() {
    KPBannerAd::Instance().ShowBanner(AdUnits::Banner(), false);
}

void SolitaireBannerAdManager::DestroyBannerAdIfEnable() {
    KPBannerAd::Instance().DestroyBanner(AdUnits::Banner());
}

}  // namespace sol
