/*
 * Declares the singleton through which interstitials are loaded, shown and listened to, with one
 * map from ad unit to callback chain for each kind of event. Listeners hear only about the unit
 * they registered for. Because of that, both the unit and the token are needed to remove a
 * callback.
 */
#pragma once
// The service's interstitials with callback chains per ad unit.
#include <map>
#include <string>

#include "analytics/ads/ad_callback_chain.h"
#include "foundation/singleton.h"

namespace sol {

class KPInterstitialAd : public Singleton<KPInterstitialAd> {
public:
    using Action = AdCallbackChain<>;
    using FailedAction = AdCallbackChain<const std::string&>;

    KPInterstitialAd();
    ~KPInterstitialAd();

    // Each Add returns a token for the matching Remove; 0 (nothing added) for an empty unit.
    int AddAdShowEvent(const std::string& unit, Action::Callback cb);
    // Runs when the service reports the ad as shown, whereas an AddAdShowEvent callback runs after
    // ShowAd's call into the service has returned.
    int AddAdShownEvent(const std::string& unit, Action::Callback cb);
    int AddAdLoadedEvent(const std::string& unit, Action::Callback cb);
    int AddAdClickEvent(const std::string& unit, Action::Callback cb);
    int AddAdCloseEvent(const std::string& unit, Action::Callback cb);
    int AddAdFailedEvent(const std::string& unit, FailedAction::Callback cb);
    void RemoveAdShowEvent(const std::string& unit, int token);
    void RemoveAdShownEvent(const std::string& unit, int token);
    void RemoveAdLoadedEvent(const std::string& unit, int token);
    void RemoveAdClickEvent(const std::string& unit, int token);
    void RemoveAdCloseEvent(const std::string& unit, int token);
    void RemoveAdFailedEvent(const std::string& unit, int token);

    void ShowAd(const std::string& unit);
    void ForceLoadAd(const std::string& unit);
    void LoadAd(const std::string& unit);

private:
    // Static and given the map as an argument, so the same code serves the five maps whose
    // callbacks take no arguments.
    static int AddTo(std::map<std::string, Action>& map, const std::string& unit, Action::Callback cb);
    static void RemoveFrom(std::map<std::string, Action>& map, const std::string& unit, int token);
    static void Run(const std::map<std::string, Action>& map, const std::string& unit);
    void RunFailed(const std::string& unit, const std::string& error) const;
    void Request(const std::string& unit);

    // The one map that no service event runs; ShowAd runs it directly.
    std::map<std::string, Action> _adShowActions;
    std::map<std::string, Action> _adShownActions;
    std::map<std::string, Action> _adLoadedActions;
    std::map<std::string, Action> _adClickActions;
    std::map<std::string, Action> _adCloseActions;
    // Callbacks here receive the error text but not the unit, which they already know from
    // registering.
    std::map<std::string, FailedAction> _adFailedActions;
};

}  // namespace sol
