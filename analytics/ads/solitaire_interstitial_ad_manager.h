#pragma once
// Whether an interstitial may be shown at a new game (switches, the player's foreground time,
// pacing against the last interstitial and the last rewarded video), and showing it.
#include <cstdint>
#include <functional>
#include <string_view>

#include "foundation/singleton.h"
#include "table/table_services.h"

namespace sol {

enum class AdType : int { SearchReward = 0, Interstitial = 1 };
enum class InterstitialOpportunity : int { GAME_START = 0 };

class SolitaireInterstitialAdManager : public Singleton<SolitaireInterstitialAdManager> {
public:
    static constexpr const char* INTERSTITIAL_AD_LAST_SHOW_TIME = "interstitial_ad_last_show_time";
    static constexpr const char* REWARD_AD_LAST_SHOW_TIME = "reward_ad_last_show_time";

    bool IsInterstitialAdEnable() const;
    bool IsInterstitialAdShowEnable(int opportunity) const;
    bool CheckShowAdInThisRound() const;
    // False when the gate refused, so the caller knows no shown or failed will follow.
    bool ShowInterstitialAdIfEnable(int opportunity);
    void LoadInterstitialAdIfEnable();
    void OnArtAdShow(AdType type);
    static int64_t GetCurrentTimeStamp();
    static int64_t StoredTime(const char* key);

    // The player's total foreground time in ms; the session manager's unless a test sets it.
    static void SetPlayedTimeSource(std::function<int64_t()> source);
    // `--ads-now`: no foreground threshold for this run.
    static void SetForegroundThresholdOverride(int seconds);

private:
    bool _isAdShowListenerAdded = false;
};

// The table's interstitial: the manager's gate, with the table's handlers on the wrapper's
// chains of the interstitial unit while one is awaited.
class TableInterstitialAds : public IInterstitialAds {
public:
    bool IsInterstitialDue(std::string_view opportunity) override;
    void ShowInterstitial(std::string_view opportunity, const InterstitialHandlers& handlers) override;
    void RemoveHandlers() override;

private:
    std::string unit_;
    int shownToken_ = 0;
    int failedToken_ = 0;
    int clickToken_ = 0;
};

}  // namespace sol
