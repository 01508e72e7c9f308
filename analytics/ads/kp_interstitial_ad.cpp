/*
 * Turns the ad service's interstitial events into callbacks filed by ad unit, and guards the load
 * and show calls with readiness checks. Events come in through the handlers set up in the
 * constructor, are logged, and then run the chain stored for that unit. ShowAd reports its own
 * failures through the same failed chain that the service's failure event uses, so a listener has
 * one place to hear about both.
 */
#include "analytics/ads/kp_interstitial_ad.h"

#include <exception>

#include "analytics/ads/ad_mediation.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// Adds no space between the two parts, so the text passed in starts with one: unit "u1" with " is
// shown" ends in "id u1 is shown".
std::string UnitLine(const std::string& unit, const std::string& what) {
    return "-->>interstitial with unit id " + unit + what;
}

}  // namespace

// The handlers hold this and are not removed again, so the object must live as long as the service
// can raise events.
KPInterstitialAd::KPInterstitialAd() {
    AdMediationEvents& e = IAdMediation::Get().Events();
    e.interstitialLoaded.Add([this](const std::string& unit) {
        KPLog::Log(UnitLine(unit, " load success"));
        Run(_adLoadedActions, unit);
    });
    e.interstitialFailed.Add([this](const std::string& unit, const std::string& error) {
        KPLog::Log(UnitLine(unit, " is failed , error : " + error));
        RunFailed(unit, error);
    });
    e.interstitialShown.Add([this](const std::string& unit) {
        KPLog::Log(UnitLine(unit, " is shown"));
        Run(_adShownActions, unit);
    });
    e.interstitialClicked.Add([this](const std::string& unit) {
        KPLog::Log(UnitLine(unit, " is clicked"));
        Run(_adClickActions, unit);
    });
    e.interstitialDismissed.Add([this](const std::string& unit) {
        KPLog::Log(UnitLine(unit, " is dismissed"));
        Run(_adCloseActions, unit);
    });
    // Expiry has no callback chain: it is logged, and no new load is started from here.
    e.interstitialExpired.Add([](const std::string& unit) { KPLog::Log(UnitLine(unit, " is expired")); });
}

KPInterstitialAd::~KPInterstitialAd() = default;

// The first callback for a unit creates its chain through operator[]. The empty unit is turned
// away first, so it never gets an entry.
int KPInterstitialAd::AddTo(std::map<std::string, Action>& map, const std::string& unit,
                            Action::Callback cb) {
    if (unit.empty()) return 0;
    return map[unit].Add(std::move(cb));
}

// An unknown unit is ignored. The chain stays in the map even when its last callback goes, so a
// listener that removes itself during Run does not erase the entry being run.
void KPInterstitialAd::RemoveFrom(std::map<std::string, Action>& map, const std::string& unit, int token) {
    if (unit.empty()) return;
    if (auto it = map.find(unit); it != map.end()) it->second.Remove(token);
}

// Looks the unit up with find, so an event for a unit without listeners adds no entry. Map
// iterators survive insertions, so a callback may register for another unit while this one runs.
void KPInterstitialAd::Run(const std::map<std::string, Action>& map, const std::string& unit) {
    if (auto it = map.find(unit); it != map.end()) it->second.Invoke();
}

// Fed from three places: the service's failure event, ShowAd without a ready ad, and an exception
// thrown by the show call.
void KPInterstitialAd::RunFailed(const std::string& unit, const std::string& error) const {
    if (auto it = _adFailedActions.find(unit); it != _adFailedActions.end()) it->second.Invoke(error);
}

int KPInterstitialAd::AddAdShowEvent(const std::string& unit, Action::Callback cb) {
    return AddTo(_adShowActions, unit, std::move(cb));
}
int KPInterstitialAd::AddAdShownEvent(const std::string& unit, Action::Callback cb) {
    return AddTo(_adShownActions, unit, std::move(cb));
}
int KPInterstitialAd::AddAdLoadedEvent(const std::string& unit, Action::Callback cb) {
    return AddTo(_adLoadedActions, unit, std::move(cb));
}
int KPInterstitialAd::AddAdClickEvent(const std::string& unit, Action::Callback cb) {
    return AddTo(_adClickActions, unit, std::move(cb));
}
int KPInterstitialAd::AddAdCloseEvent(const std::string& unit, Action::Callback cb) {
    return AddTo(_adCloseActions, unit, std::move(cb));
}
// The failed chains carry an error string and so have another type than Action; AddTo cannot take
// their map, and its empty-unit rule is repeated here.
int KPInterstitialAd::AddAdFailedEvent(const std::string& unit, FailedAction::Callback cb) {
    if (unit.empty()) return 0;
    return _adFailedActions[unit].Add(std::move(cb));
}
void KPInterstitialAd::RemoveAdShowEvent(const std::string& unit, int token) {
    RemoveFrom(_adShowActions, unit, token);
}
void KPInterstitialAd::RemoveAdShownEvent(const std::string& unit, int token) {
    RemoveFrom(_adShownActions, unit, token);
}
void KPInterstitialAd::RemoveAdLoadedEvent(const std::string& unit, int token) {
    RemoveFrom(_adLoadedActions, unit, token);
}
void KPInterstitialAd::RemoveAdClickEvent(const std::string& unit, int token) {
    RemoveFrom(_adClickActions, unit, token);
}
void KPInterstitialAd::RemoveAdCloseEvent(const std::string& unit, int token) {
    RemoveFrom(_adCloseActions, unit, token);
}
void KPInterstitialAd::RemoveAdFailedEvent(const std::string& unit, int token) {
    if (unit.empty()) return;
    if (auto it = _adFailedActions.find(unit); it != _adFailedActions.end()) it->second.Remove(token);
}

// With no ad ready, or when the service throws, the failed callbacks run before this returns. The
// show callbacks run only when the show call came back without an exception.
void KPInterstitialAd::ShowAd(const std::string& unit) {
    IAdMediation& service = IAdMediation::Get();
    if (!service.IsInterstitialReady(unit)) {
        RunFailed(unit, "no loaded ad");
        KPLog::Log("-->>no valid interstitial ad in cache pool");
        return;
    }
    try {
        service.ShowInterstitial(unit);
    } catch (const std::exception& e) {
        RunFailed(unit, "interstitial show error");
        KPLog::Log(std::string("-->>interstitial show error : ") + e.what());
        return;
    }
    // Kept outside the try block, so an exception from a listener is not reported as a show error.
    Run(_adShowActions, unit);
}

// Still sends nothing while the service is not initialized or an ad is ready; unlike LoadAd, it
// writes no log line when it declines.
void KPInterstitialAd::ForceLoadAd(const std::string& unit) {
    IAdMediation& service = IAdMediation::Get();
    if (!service.IsSdkInitialized() || service.IsInterstitialReady(unit)) return;
    KPLog::Log("force load interstitial ad with unit id " + unit);
    Request(unit);
}

// Sends a request only once the service is initialized and while no ad is ready for the unit;
// callers get no return value telling which case applied.
void KPInterstitialAd::LoadAd(const std::string& unit) {
    IAdMediation& service = IAdMediation::Get();
    if (!service.IsSdkInitialized() || service.IsInterstitialReady(unit)) {
        KPLog::Log("-->> already has interstitial ad with unit id " + unit + " in cache pool");
        return;
    }
    KPLog::Log("-->>start load interstitial ad with unit id " + unit);
    Request(unit);
}

void KPInterstitialAd::Request(const std::string& unit) {
    IAdMediation::Get().RequestInterstitial(unit, "", "");
}

}  // namespace sol
