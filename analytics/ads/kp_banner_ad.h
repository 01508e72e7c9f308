/*
 * Declares the banner wrapper, the enums for its position and size, and the manager that runs the
 * game's own banner through it. Callers subscribe on KPBannerAd with an Add method and keep the
 * returned token for the matching Remove. Chains are kept per event and not per unit, so a
 * listener that cares about one unit must compare the unit it is given.
 */
#pragma once
// The service's banner with one callback chain per banner event.
#include <string>

#include "analytics/ads/ad_callback_chain.h"
#include "foundation/singleton.h"

namespace sol {

// The number itself is handed to the ad service, so renumbering an entry changes what the service
// receives.
enum class KPBannerAdPosition : int {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    BottomLeft = 4,
    BottomCenter = 5,
    BottomRight = 6
};

// As with the position, the service sees only the number; keep each existing value tied to its
// name when adding a size.
enum class KPBannerMaxSixe : int {
    Width300Height50 = 0,
    Width300Height250 = 1,
    Width320Height50 = 2,
    Width336Height280 = 3,
    Width468Height60 = 4,
    Width728Height90 = 5,
    Width970Height90 = 6,
    Width970Height250 = 7,
    ScreenWidthHeight50 = 8,
    ScreenWidthHeight90 = 9,
    ScreenWidthHeight250 = 10,
    ScreenWidthHeight280 = 11
};

class KPBannerAd : public Singleton<KPBannerAd> {
public:
    using UnitChain = AdCallbackChain<const std::string&>;
    using ErrorChain = AdCallbackChain<const std::string&, const std::string&>;

    KPBannerAd();

    void RequestBanner(const std::string& unit, KPBannerAdPosition position, KPBannerMaxSixe maxSize);
    void ShowBanner(const std::string& unit, bool show);
    void DestroyBanner(const std::string& unit);

    // A token belongs to the chain that issued it, so it must go back through the Remove method of
    // the same event.
    int AddAdLoadedEvent(UnitChain::Callback cb) { return _onAdLoadedEvent.Add(std::move(cb)); }
    void RemoveAdLoadedEvent(int token) { _onAdLoadedEvent.Remove(token); }
    // Failure callbacks take two strings: the unit first, then the error text.
    int AddAdFailedEvent(ErrorChain::Callback cb) { return _onAdFailedEvent.Add(std::move(cb)); }
    void RemoveAdFailedEvent(int token) { _onAdFailedEvent.Remove(token); }
    int AddAdClickEvent(UnitChain::Callback cb) { return _onAdClickEvent.Add(std::move(cb)); }
    void RemoveAdClickEvent(int token) { _onAdClickEvent.Remove(token); }
    int AddAdExpandedEvent(UnitChain::Callback cb) { return _onAdExpandedEvent.Add(std::move(cb)); }
    void RemoveAdExpandedEvent(int token) { _onAdExpandedEvent.Remove(token); }
    int AddAdCollapsedEvent(UnitChain::Callback cb) { return _onAdCollapsedEvent.Add(std::move(cb)); }
    void RemoveAdCollapsedEvent(int token) { _onAdCollapsedEvent.Remove(token); }

private:
    UnitChain _onAdLoadedEvent;
    ErrorChain _onAdFailedEvent;
    UnitChain _onAdClickEvent;
    UnitChain _onAdExpandedEvent;
    UnitChain _onAdCollapsedEvent;
};

// The game's banner: requested and shown only while the "banner" placement is on.
class SolitaireBannerAdManager : public Singleton<SolitaireBannerAdManager> {
public:
    bool IsBannerAdEnable() const;
    // Gives the same answer as IsBannerAdEnable, so one switch rules both requesting and showing.
    bool IsBannerAdShowEnable() const { return IsBannerAdEnable(); }
    void RequestBannerAdIfEnable();
    void ShowBannerAdIfEnable();
    void HideBannerAdIfEnable();
    void DestroyBannerAdIfEnable();
};

}  // namespace sol
