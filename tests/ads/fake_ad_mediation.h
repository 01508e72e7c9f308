/*
 * Plays the ad service without doing anything by itself: its methods write down the call and fire
 * no event. A test fills the ready sets, lets the code under test ask for an ad, and then fires
 * the loaded, shown or closed events through Events() in the order it wants to try. Showing an ad
 * uses it up, so the unit has to be put back into its set before it is ready again.
 */
#pragma once
// A scripted ad service: records every call, answers readiness from sets the test fills, fires
// whatever event the test asks for, and can make the next interstitial show throw.
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/ads/ad_mediation.h"

namespace sol::ads_test {

class FakeAdMediation : public IAdMediation {
public:
    std::vector<std::string> calls;
    std::set<std::string> readyInterstitials;
    std::set<std::string> readyVideos;
    // Up from the start, so tests need no Initialize. Clearing it plays a service that is not
    // ready yet, and a call to Initialize does not set it again.
    bool initialized = true;
    // Stays in force until the test clears it.
    bool throwOnShow = false;
    // The units the fake hands out where the configuration names none; empty: no unit.
    std::string bannerUnit = "banner-1";
    std::string interstitialUnit = "inter-1";
    std::string rewardedUnit = "reward-1";
    AdSdkConfiguration config;

    // Registers the fake under the interface and returns the same object, so the test and the code
    // under test share it.
    static std::shared_ptr<FakeAdMediation> Install() {
        auto fake = std::make_shared<FakeAdMediation>();
        Services::Register<IAdMediation>(fake);
        return fake;
    }

    // Compares whole entries, arguments included: "RequestBanner" alone does not count
    // "RequestBanner banner-1 5 8".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    void Initialize(const AdSdkConfiguration& c) override {
        config = c;
        calls.push_back("Initialize " + c.adUnitId);
    }
    bool IsSdkInitialized() const override { return initialized; }
    void LoadPluginsForAdUnits(AdFormat f, const std::vector<std::string>& units) override {
        // Notes the format as its enum number and just the first unit. With no units the entry
        // ends in a space.
        calls.push_back("LoadPlugins " + std::to_string(static_cast<int>(f)) + " " +
                        (units.empty() ? "" : units[0]));
    }
    std::string StandInUnit(AdFormat f) const override {
        // A format that is neither banner nor interstitial gets the rewarded unit.
        return f == AdFormat::Banner         ? bannerUnit
               : f == AdFormat::Interstitial ? interstitialUnit
                                             : rewardedUnit;
    }

    void RequestBanner(const std::string& unit, int pos, int size) override {
        calls.push_back("RequestBanner " + unit + " " + std::to_string(pos) + " " + std::to_string(size));
    }
    void ShowBanner(const std::string& unit, bool show) override {
        calls.push_back(std::string(show ? "ShowBanner " : "HideBanner ") + unit);
    }
    void DestroyBanner(const std::string& unit) override { calls.push_back("DestroyBanner " + unit); }

    bool IsInterstitialReady(const std::string& unit) const override {
        return readyInterstitials.count(unit) > 0;
    }
    void RequestInterstitial(const std::string& unit, const std::string&, const std::string&) override {
        calls.push_back("RequestInterstitial " + unit);
    }
    void ShowInterstitial(const std::string& unit) override {
        calls.push_back("ShowInterstitial " + unit);
        // The throw comes after the call is noted and before the unit is used up, so a failed show
        // is on record and the unit stays ready.
        if (throwOnShow) throw std::runtime_error("player gone");
        readyInterstitials.erase(unit);
    }

    bool HasRewardedVideo(const std::string& unit) const override { return readyVideos.count(unit) > 0; }
    void RequestRewardedVideo(const std::string& unit, const RewardedVideoRequest& r) override {
        // The cast drops the fraction: a latitude of 12.7 is noted as 12.
        calls.push_back("RequestRewardedVideo " + unit + " " + std::to_string(static_cast<int>(r.latitude)));
    }
    void ShowRewardedVideo(const std::string& unit, const std::string&) override {
        calls.push_back("ShowRewardedVideo " + unit);
        readyVideos.erase(unit);
    }
};

}  // namespace sol::ads_test
