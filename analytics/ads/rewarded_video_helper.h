#pragma once
// The prop dialogs' rewarded video: load one for a unit, show it with one result per show.
#include <functional>
#include <string>

#include "foundation/singleton.h"
#include "rewards/rewarded_video.h"

namespace sol {

class RewardedVideoHelper : public IRewardedVideo, public Singleton<RewardedVideoHelper> {
public:
    void Load(const std::string& unit) override;
    // The result runs once: true when the reward came, false when no ad was there, the play
    // failed or the ad was closed without a reward. It is dropped once it has run, so a dialog
    // long closed is not called by a later failure; dialogs still capture themselves weakly.
    void Show(const std::string& unit, std::function<void(bool earned)> onResult) override;
    void SetOnShown(UnitCallback cb) override { onShown_ = std::move(cb); }
    void SetOnClicked(UnitCallback cb) override { onClicked_ = std::move(cb); }
    void SetOnClosed(UnitCallback cb) override { onClosed_ = std::move(cb); }

    bool IsLoadPending() const { return loadPending_; }

private:
    void Report(bool earned);

    std::function<void(bool)> result_;
    bool rewarded_ = false;
    UnitCallback onShown_;
    UnitCallback onClicked_;
    UnitCallback onClosed_;
    bool loadPending_ = false;
    bool subscribedShowEvents_ = false;
    bool subscribedLoadFailed_ = false;
    bool subscribedResultEvents_ = false;
};

}  // namespace sol
