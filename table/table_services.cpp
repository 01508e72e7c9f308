/*
 * Passes the table's requests for ads, the win animation and effects to the Services registry;
 * nothing is cached here, so each getter asks the registry anew.
 */
#include "table/table_services.h"

#include "foundation/services.h"

namespace sol {

IInterstitialAds& TableServices::Ads() { return Services::Get<IInterstitialAds>(); }
IWinAnimPlayer& TableServices::WinAnim() { return Services::Get<IWinAnimPlayer>(); }

void TableServices::SetAds(std::shared_ptr<IInterstitialAds> ads) { Services::Register(std::move(ads)); }
// Takes a plain pointer, where the other two setters take shared ownership.
void TableServices::SetWinAnim(IWinAnimPlayer* player) { Services::Lend(player); }

ITableEffects& TableServices::Effects() { return Services::Get<ITableEffects>(); }
void TableServices::SetEffects(std::shared_ptr<ITableEffects> effects) {
    Services::Register(std::move(effects));
}

void TableServices::ResetForTests() {
    SetAds(nullptr);
    SetWinAnim(nullptr);
    SetEffects(nullptr);
}

}  // namespace sol
