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

void TableServices::ResetForTests() {
    SetAds(nullptr);
    SetWinAnim(nullptr);
}

}  // namespace sol
