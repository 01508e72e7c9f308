#include "table/table_services.h"

namespace sol {
namespace {

std::shared_ptr<IInterstitialAds>& AdsSlot() {
    static std::shared_ptr<IInterstitialAds> ads = std::make_shared<NoInterstitialAds>();
    return ads;
}

IWinAnimPlayer*& WinSlot() {
    static IWinAnimPlayer* player = nullptr;
    return player;
}

std::shared_ptr<ITableEffects>& EffectsSlot() {
    static std::shared_ptr<ITableEffects> effects = std::make_shared<ITableEffects>();
    return effects;
}

}  // namespace

IInterstitialAds& TableServices::Ads() { return *AdsSlot(); }

IWinAnimPlayer& TableServices::WinAnim() {
    static ImmediateWinAnim immediate;
    return WinSlot() ? *WinSlot() : immediate;
}

void TableServices::SetAds(std::shared_ptr<IInterstitialAds> ads) {
    AdsSlot() = ads ? std::move(ads) : std::make_shared<NoInterstitialAds>();
}

void TableServices::SetWinAnim(IWinAnimPlayer* player) { WinSlot() = player; }

ITableEffects& TableServices::Effects() { return *EffectsSlot(); }

void TableServices::SetEffects(std::shared_ptr<ITableEffects> effects) {
    EffectsSlot() = effects ? std::move(effects) : std::make_shared<ITableEffects>();
}

void TableServices::ResetForTests() {
    SetAds(nullptr);
    SetWinAnim(nullptr);
    SetEffects(nullptr);
}

}  // namespace sol
