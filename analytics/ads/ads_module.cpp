/*
 * Turns launch arguments into AdsOptions and wires the ads into the game. Configure stores the
 * options in per-process state; Install reads them to build the mediation service, and the launch
 * step reads them again when it runs. Configure therefore has to come before Install, or the
 * service is built with the default options.
 */
#include "analytics/ads/ads_module.h"

#include <cstdlib>
#include <memory>

#include "analytics/ads/ad_config_manager.h"
#include "analytics/ads/banner_view_time_tracker.h"
#include "analytics/ads/kp_mopub_init_manager.h"
#include "analytics/ads/rewarded_video_helper.h"
#include "analytics/ads/solitaire_interstitial_ad_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "engine/core/process_state.h"
#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/services.h"

namespace sol {
namespace {

struct AdsState {
    AdsOptions options;
};
AdsState& State() { return engine::ProcessState::Get<AdsState>(); }

}  // namespace

AdsModule::Arg AdsModule::TakeArgument(int argc, char** argv, int* at, AdsOptions* options,
                                       std::string* why) {
    // The caller guarantees that *at is below argc; only the value after it is checked here.
    const std::string arg = argv[*at];
    if (arg == "--ads-now") {
        options->now = true;
        return Arg::Taken;
    }
    if (arg != "--ads" && arg != "--ad-seconds") return Arg::NotOurs;
    if (*at + 1 >= argc) {
        *why = arg + " needs a value";
        return Arg::Bad;
    }
    const std::string value = argv[++*at];
    if (arg == "--ads") {
        // The parse result goes straight into the options, so a wrong word also clears a mode set
        // by an earlier argument.
        options->mode = DesktopAdMediation::ParseMode(value);
        if (!options->mode) *why = "--ads takes none, fill or fail";
        return options->mode ? Arg::Taken : Arg::Bad;
    }
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // The whole text has to be a number: "12x" stops at the x and is refused. A number too large
    // for long comes back as the largest or smallest long, which the range test refuses too.
    if (value.empty() || *end != '\0' || n < 1 || n > kMaxAdSeconds) {
        *why = "--ad-seconds needs a whole number of seconds from 1 to " + std::to_string(kMaxAdSeconds);
        return Arg::Bad;
    }
    options->adSeconds = static_cast<int>(n);
    return Arg::Taken;
}

// A mode from the command line wins over the stored setting. An unknown stored word is logged and
// means no ads, so a bad setting does not stop the start-up.
DevAdsMode AdsModule::ChosenMode(const AdsOptions& options) {
    if (options.mode) return *options.mode;
    const std::string stored =
        engine::Settings::Instance().GetString(DesktopAdMediation::kModeSetting, "none");
    if (auto mode = DesktopAdMediation::ParseMode(stored)) return *mode;
    KPLog::LogWarning(std::string("setting ") + DesktopAdMediation::kModeSetting + " \"" + stored +
                      "\" is no ads mode; no ads");
    return DevAdsMode::None;
}

void AdsModule::Configure(const AdsOptions& options) { State().options = options; }

void AdsModule::Install() {
    const AdsOptions& o = State().options;
    Services::Register<IAdMediation>(std::make_shared<DesktopAdMediation>(ChosenMode(o), o.adSeconds));
    TableServices::SetAds(std::make_shared<TableInterstitialAds>());
    BannerAds::Set(std::make_shared<MenuBannerAds>());
    Services::Lend<IRewardedVideo>(&RewardedVideoHelper::Instance());
    // The table gets a function instead of a value because each call takes the time since the last
    // one.
    SolitaireGameTableInfo::SetBannerShowTimeSource(
        [] { return BannerViewTimeTracker::Instance().TakeShownMs(); });
    if (o.now) SolitaireInterstitialAdManager::SetForegroundThresholdOverride(0);
}

std::vector<LaunchStep> AdsModule::RefreshAdsSteps() {
    return {{"AdConfigManager.Init",
             [] {
                 AdConfigManager& cfg = AdConfigManager::Instance();
                 cfg.Init();
                 // Has to follow Init, which clears the rows and would drop the forced switch.
                 if (State().options.now) cfg.ForceSwitchOn("gamestart");
             },
             {}},
            {"KPMoPubInitManager.InitMoPub", [] { KPMoPubInitManager::InitMoPub(); }, {}}};
}

}  // namespace sol
