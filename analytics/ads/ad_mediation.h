#pragma once
// The ad-mediation service the ad wrappers talk to: start-up, banner, interstitial and rewarded
// video, with the service's events. Every operation and event is on the main thread; events
// always arrive after the call that caused them has returned. On desktop the stand-in
// (desktop_ad_mediation.h) answers; tests register a recording fake.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/services.h"

namespace sol {

// A list of listeners of one event; a listener may remove itself (or others) while it runs.
template <class... Args>
class AdEvent {
public:
    using Listener = std::function<void(Args...)>;
    int Add(Listener l) {
        listeners_.emplace_back(++nextId_, std::move(l));
        return nextId_;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
    }
    void Fire(Args... args) const {
        const auto copy = listeners_;
        for (const auto& [id, l] : copy)
            if (l && Contains(id)) l(args...);
    }
    size_t Count() const { return listeners_.size(); }

private:
    bool Contains(int id) const {
        for (const auto& e : listeners_)
            if (e.first == id) return true;
        return false;
    }
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

using AdSettings = std::map<std::string, std::string>;

struct MediatedNetwork {
    std::string name;
    AdSettings settings;
};

struct AdSdkConfiguration {
    std::string adUnitId;
    std::vector<MediatedNetwork> networks;
};

struct RewardedVideoRequest {
    std::vector<AdSettings> mediationSettings;
    std::string keywords;
    std::string userDataKeywords;
    double latitude = 99999;
    double longitude = 99999;
    std::string customerId;
};

enum class AdFormat { Banner, Interstitial, RewardedVideo };

struct AdMediationEvents {
    AdEvent<const std::string&> initialized;

    AdEvent<const std::string&, float> bannerLoaded;
    AdEvent<const std::string&, const std::string&> bannerFailed;
    AdEvent<const std::string&> bannerClicked;
    AdEvent<const std::string&> bannerExpanded;
    AdEvent<const std::string&> bannerCollapsed;

    AdEvent<const std::string&> interstitialLoaded;
    AdEvent<const std::string&, const std::string&> interstitialFailed;
    AdEvent<const std::string&> interstitialShown;
    AdEvent<const std::string&> interstitialClicked;
    AdEvent<const std::string&> interstitialDismissed;
    AdEvent<const std::string&> interstitialExpired;

    AdEvent<const std::string&> rewardedLoaded;
    AdEvent<const std::string&, const std::string&> rewardedLoadFailed;
    AdEvent<const std::string&> rewardedShown;
    AdEvent<const std::string&> rewardedClicked;
    AdEvent<const std::string&> rewardedClosed;
    AdEvent<const std::string&, const std::string&, float> rewardedReceivedReward;
    AdEvent<const std::string&, const std::string&> rewardedFailedToPlay;
    AdEvent<const std::string&> rewardedExpired;
};

class NoFillAdMediation;

class IAdMediation {
public:
    using Default = NoFillAdMediation;
    virtual ~IAdMediation() = default;

    virtual void Initialize(const AdSdkConfiguration& config) = 0;
    virtual bool IsSdkInitialized() const = 0;
    virtual void LoadPluginsForAdUnits(AdFormat format, const std::vector<std::string>& units) = 0;
    // The unit to use when the application configuration names none (empty: none, ads of that
    // format fail at once).
    virtual std::string StandInUnit(AdFormat) const { return {}; }

    virtual void RequestBanner(const std::string& unit, int position, int maxSize) = 0;
    virtual void ShowBanner(const std::string& unit, bool show) = 0;
    virtual void DestroyBanner(const std::string& unit) = 0;

    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void RequestInterstitial(const std::string& unit, const std::string& keywords,
                                     const std::string& userDataKeywords) = 0;
    // May throw when the ad cannot be shown.
    virtual void ShowInterstitial(const std::string& unit) = 0;

    virtual bool HasRewardedVideo(const std::string& unit) const = 0;
    virtual void RequestRewardedVideo(const std::string& unit, const RewardedVideoRequest& request) = 0;
    virtual void ShowRewardedVideo(const std::string& unit, const std::string& customData) = 0;

    AdMediationEvents& Events() { return events_; }

    static IAdMediation& Get() { return Services::Get<IAdMediation>(); }

private:
    AdMediationEvents events_;
};

// What answers before the ads module registers its service: started, and nothing ever loads.
class NoFillAdMediation : public IAdMediation {
public:
    void Initialize(const AdSdkConfiguration&) override { initialized_ = true; }
    bool IsSdkInitialized() const override { return initialized_; }
    void LoadPluginsForAdUnits(AdFormat, const std::vector<std::string>&) override {}
    void RequestBanner(const std::string&, int, int) override {}
    void ShowBanner(const std::string&, bool) override {}
    void DestroyBanner(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void RequestInterstitial(const std::string&, const std::string&, const std::string&) override {}
    void ShowInterstitial(const std::string&) override {}
    bool HasRewardedVideo(const std::string&) const override { return false; }
    void RequestRewardedVideo(const std::string&, const RewardedVideoRequest&) override {}
    void ShowRewardedVideo(const std::string&, const std::string&) override {}

private:
    bool initialized_ = false;
};

}  // namespace sol
