/*
 * Ties the ads module's one set of event callbacks to the prop that uses the video. Show calls
 * Watch first, so the callbacks carry that prop's event names before the ad can report, and then
 * passes the result callback on.
 */
#include "rewards/prop_rewarded_video.h"

#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/services.h"
#include "rewards/rewarded_video.h"
#include "ui/ui_hooks.h"

namespace sol {
namespace {

IRewardedVideo& Video() { return Services::Get<IRewardedVideo>(); }

IRewardedVideo::UnitCallback Report(const char* event) {
    // The unit is compared when the event fires, so events of other units are not logged. Just the
    // pointer to the name is captured, so the text must outlive the callback, as the string
    // literals in Watch do.
    return [event](const std::string& unit) {
        if (unit == PropRewardedVideo::Unit()) UIHooks::Get().Log(event);
    };
}

}  // namespace

std::string PropRewardedVideo::Unit() { return KPAppCnfManager::GetInstance().Ad_Reward_Id().value_or(""); }

void PropRewardedVideo::Load() { Video().Load(Unit()); }

void PropRewardedVideo::Watch(PropKind kind) {
    const bool shuffle = kind == PropKind::Shuffle;
    Video().SetOnShown(Report(shuffle ? "ShufflePropAdInterstitialViewed" : "MagicCardAdInterstitialViewed"));
    Video().SetOnClicked(
        Report(shuffle ? "ShufflePropAdInterstitialClicked" : "MagicCardAdInterstitialClicked"));
    Video().SetOnClosed(Report(shuffle ? "ShufflePropAdInterstitialClosed" : "MagicCardAdInterstitialEnded"));
}

void PropRewardedVideo::Show(PropKind kind, std::function<void(bool earned)> onResult) {
    Watch(kind);
    Video().Show(Unit(), std::move(onResult));
}

}  // namespace sol
