/*
 * Declares the singleton for rewarded videos, with one callback chain for each event and thin Add
 * and Remove methods over them. The chains are shared by all units, and callbacks get the unit as
 * their first argument. Some Remove methods are named differently from their Add, so match them by
 * the chain they touch.
 */
#pragma once
// The service's rewarded videos with one callback chain per event.
#include <string>

#include "analytics/ads/ad_callback_chain.h"
#include "foundation/singleton.h"

namespace sol {

class KPRewardAd : public Singleton<KPRewardAd> {
public:
    using UnitChain = AdCallbackChain<const std::string&>;
    using ErrorChain = AdCallbackChain<const std::string&, const std::string&>;
    using RewardChain = AdCallbackChain<const std::string&, const std::string&, float>;

    KPRewardAd();

    int AddAdLoadedEvent(UnitChain::Callback cb) { return _onAdLoadedEvent.Add(std::move(cb)); }
    void RemoveAdLoadedEvent(int token) { _onAdLoadedEvent.Remove(token); }
    int AddAdLoadFailedEvent(ErrorChain::Callback cb) { return _onAdLoadFailedEvent.Add(std::move(cb)); }
    // Takes tokens from AddAdLoadFailedEvent; those from AddAdLoadedEvent belong to
    // RemoveAdLoadedEvent.
    void RemoveAdLoadEvent(int token) { _onAdLoadFailedEvent.Remove(token); }
    int AddAdShownEvent(UnitChain::Callback cb) { return _onAdShownEvent.Add(std::move(cb)); }
    void RemoveAdShownEvent(int token) { _onAdShownEvent.Remove(token); }
    int AddAdClickEvent(UnitChain::Callback cb) { return _onAdClickEvent.Add(std::move(cb)); }
    void RemoveAdClickEvent(int token) { _onAdClickEvent.Remove(token); }
    // Another name for AddAdClickEvent: both add to the same chain, so a callback added through
    // both runs twice for one click.
    int AddRewardClickEvent(UnitChain::Callback cb) { return AddAdClickEvent(std::move(cb)); }
    void RemoveRewardClickEvent(int token) { RemoveAdClickEvent(token); }
    int AddAdDisplayFailedEvent(ErrorChain::Callback cb) {
        return _onAdDisplayFailedEvent.Add(std::move(cb));
    }
    // Pairs with AddAdDisplayFailedEvent and has no effect on the load-failed chain.
    void RemoveAdFailedEvent(int token) { _onAdDisplayFailedEvent.Remove(token); }
    int AddAdCloseEvent(UnitChain::Callback cb) { return _onAdCloseEvent.Add(std::move(cb)); }
    void RemoveAdCloseEvent(int token) { _onAdCloseEvent.Remove(token); }
    // The callback gets the unit, the reward's name and its amount, in that order.
    int AddAdRewardReceivedEvent(RewardChain::Callback cb) {
        return _onAdReceivedRewardEvent.Add(std::move(cb));
    }
    void RemoveAdRewardReceivedEvent(int token) { _onAdReceivedRewardEvent.Remove(token); }

    // Asks the service each time; nothing is cached here, so the answer can change between two
    // calls.
    bool HasRewardedAd(const std::string& unit) const;
    // True when a request went out.
    bool LoadAd(const std::string& unit);
    void ForceLoadAd(const std::string& unit);
    void ShowAd(const std::string& unit);

private:
    void Request(const std::string& unit);

    UnitChain _onAdLoadedEvent;
    ErrorChain _onAdLoadFailedEvent;
    UnitChain _onAdShownEvent;
    UnitChain _onAdClickEvent;
    ErrorChain _onAdDisplayFailedEvent;
    UnitChain _onAdCloseEvent;
    RewardChain _onAdReceivedRewardEvent;
};

}  // namespace sol
