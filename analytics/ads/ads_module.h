#pragma once
// The ads at start-up: the service (the desktop stand-in in the mode asked for), the table's
// interstitial and banner, the props' rewarded video, and the launcher's ads refresh steps.
#include <optional>
#include <string>
#include <vector>

#include "analytics/ads/desktop_ad_mediation.h"
#include "foundation/launcher/solitaire_launcher.h"

namespace sol {

struct AdsOptions {
    // None: the setting "dev_ads_mode", else no ads.
    std::optional<DevAdsMode> mode;
    int adSeconds = 5;
    // "gamestart" on and no foreground threshold for this run.
    bool now = false;
};

class AdsModule {
public:
    static constexpr int kMaxAdSeconds = 600;
    enum class Arg { NotOurs, Taken, Bad };
    // "--ads MODE", "--ad-seconds N" or "--ads-now" at argv[*at] (a value moves *at on); Bad with a
    // reason for a missing or wrong value.
    static Arg TakeArgument(int argc, char** argv, int* at, AdsOptions* options, std::string* why);
    static DevAdsMode ChosenMode(const AdsOptions& options);

    static void Configure(const AdsOptions& options);
    // Registers the services (once per process state).
    static void Install();
    static std::vector<LaunchStep> RefreshAdsSteps();
};

}  // namespace sol
