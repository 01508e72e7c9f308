/*
 * Configures and starts the ad service, and holds back the per-format work until the service
 * reports that it is initialized. The one-time handler then loads the plugins for the three
 * formats and asks for the first interstitial, which LoadAd would refuse any earlier.
 */
#include "analytics/ads/kp_mopub_init_manager.h"

#include <memory>

#include "analytics/ads/ad_mediation.h"
#include "analytics/ads/ad_units.h"
#include "analytics/ads/solitaire_interstitial_ad_manager.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"

namespace sol {

void KPMoPubInitManager::InitMoPub() {
    IAdMediation& service = IAdMediation::Get();
    AdSdkConfiguration config;
    config.adUnitId = AdUnits::Rewarded();
    config.networks = {
        {"AppLovin", {{"sdk_key", KPAppCnfManager::GetInstance().Applovin_Id().value_or("")}}},
        {"AdMob", {{"npa", "1"}}},
    };
    // The handler needs its own token to remove itself, but Add returns it only after the lambda
    // is built; the shared int bridges that. It is filled before Initialize is called.
    auto token = std::make_shared<int>(0);
    *token = service.Events().initialized.Add([token](const std::string&) {
        IAdMediation& s = IAdMediation::Get();
        s.Events().initialized.Remove(*token);
        s.LoadPluginsForAdUnits(AdFormat::Banner, {AdUnits::Banner()});
        s.LoadPluginsForAdUnits(AdFormat::Interstitial, {AdUnits::Interstitial()});
        s.LoadPluginsForAdUnits(AdFormat::RewardedVideo, {AdUnits::Rewarded()});
        SolitaireInterstitialAdManager::Instance().LoadInterstitialAdIfEnable();
    });
    service.Initialize(config);
}

}  // namespace sol
