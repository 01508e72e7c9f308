#pragma once
// What the props need of the ads module: a rewarded video for their dialogs. The ads module
// registers its implementation at start-up (Services); until then no ad ever fills.
#include <functional>
#include <string>

namespace sol {

class NoRewardedVideo;

class IRewardedVideo {
public:
    using Default = NoRewardedVideo;
    using UnitCallback = std::function<void(const std::string& unit)>;
    virtual ~IRewardedVideo() = default;
    // Prepares an ad for the unit; a second call while one is pending asks for nothing more.
    virtual void Load(const std::string& unit) = 0;
    // onResult runs once per Show: true when the reward was received, false when no ad could be
    // shown, the play failed or the player closed it early.
    virtual void Show(const std::string& unit, std::function<void(bool earned)> onResult) = 0;
    // Each setter replaces the previous callback: the last prop dialog to set it is told.
    virtual void SetOnShown(UnitCallback cb) = 0;
    virtual void SetOnClicked(UnitCallback cb) = 0;
    virtual void SetOnClosed(UnitCallback cb) = 0;
};

class NoRewardedVideo : public IRewardedVideo {
public:
    void Load(const std::string&) override {}
    void Show(const std::string&, std::function<void(bool)> onResult) override {
        if (onResult) onResult(false);
    }
    void SetOnShown(UnitCallback) override {}
    void SetOnClicked(UnitCallback) override {}
    void SetOnClosed(UnitCallback) override {}
};

}  // namespace sol
