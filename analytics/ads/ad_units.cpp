/*
 * Picks the ad unit id for each format, treating an unset configuration value as empty and asking
 * the mediation service for its unit in that case.
 */
#include "analytics/ads/ad_units.h"

#include "analytics/ads/ad_mediation.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"

namespace sol {
namespace {

std::string Or(const std::string& configured, AdFormat format) {
    // Asked on each call, so a service has to be registered before the fallback can matter.
    return configured.empty() ? IAdMediation::Get().StandInUnit(format) : configured;
}

}  // namespace

std::string AdUnits::Banner() {
    return Or(KPAppCnfManager::GetInstance().Ad_Banner_Id().value_or(""), AdFormat::Banner);
}
std::string AdUnits::Interstitial() {
    return Or(KPAppCnfManager::GetInstance().Ad_Interstitial_Id().value_or(""), AdFormat::Interstitial);
}
std::string AdUnits::Rewarded() {
    return Or(KPAppCnfManager::GetInstance().Ad_Reward_Id().value_or(""), AdFormat::RewardedVideo);
}

}  // namespace sol
