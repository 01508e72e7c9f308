#pragma once
// The ad service on desktop: no real ads. `none` (the shipped default) fills nothing and draws
// nothing; `fill` fills every request and shows a labelled placeholder for a set time; `fail`
// fills, but every interstitial or video fails to show and every banner fails to load.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "analytics/ads/ad_mediation.h"
#include "engine/scene/object.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace sol {

enum class DevAdsMode { None, Fill, Fail };

class DesktopAdMediation : public IAdMediation {
public:
    static constexpr const char* kModeSetting = "dev_ads_mode";
    static constexpr double kAnswerSeconds = 0.3;
    static constexpr float kBannerHeight = 150;  // 50 units at the canvas's 3 pixels per unit
    static constexpr const char* kPlaceholderPath = "ui/AdPlaceholder.prefab";

    DesktopAdMediation(DevAdsMode mode, int adSeconds);
    ~DesktopAdMediation() override;

    static std::optional<DevAdsMode> ParseMode(std::string_view text);
    static const char* ModeName(DevAdsMode mode);

    void Initialize(const AdSdkConfiguration& config) override;
    bool IsSdkInitialized() const override { return initialized_; }
    void LoadPluginsForAdUnits(AdFormat, const std::vector<std::string>&) override {}
    std::string StandInUnit(AdFormat format) const override;

    void RequestBanner(const std::string& unit, int position, int maxSize) override;
    void ShowBanner(const std::string& unit, bool show) override;
    void DestroyBanner(const std::string& unit) override;

    bool IsInterstitialReady(const std::string& unit) const override {
        return readyInterstitials_.count(unit) > 0;
    }
    void RequestInterstitial(const std::string& unit, const std::string&, const std::string&) override;
    void ShowInterstitial(const std::string& unit) override;

    bool HasRewardedVideo(const std::string& unit) const override { return readyVideos_.count(unit) > 0; }
    void RequestRewardedVideo(const std::string& unit, const RewardedVideoRequest& request) override;
    void ShowRewardedVideo(const std::string& unit, const std::string& customData) override;

    DevAdsMode mode() const { return mode_; }
    // The full-screen placeholder now up (tests and screenshots), or null.
    engine::Node* Placeholder() const { return placeholder_.get(); }
    // Closes the placeholder as its close button does.
    void ClosePlaceholder();

private:
    struct Showing {
        std::string unit;
        bool rewarded = false;
        int secondsLeft = 0;
    };
    void Later(std::function<void()> action, double seconds = kAnswerSeconds);
    bool OpenPlaceholder(const std::string& unit, bool rewarded);
    void Tick();
    void RefreshCountdown();
    engine::Node* BuildBanner();

    DevAdsMode mode_;
    int adSeconds_;
    bool initialized_ = false;
    std::set<std::string> readyInterstitials_;
    std::set<std::string> readyVideos_;
    std::set<std::string> loadedBanners_;
    engine::Ref<engine::Node> placeholder_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Node> banner_;
    std::optional<Showing> showing_;
    uint64_t tickTimer_ = 0;
};

}  // namespace sol
