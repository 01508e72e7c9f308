#pragma once
// The props' use of the rewarded video: the unit, and the ad's shown, clicked and closed events
// reported under the prop whose dialog asked for the video.
#include <functional>
#include <string>

namespace sol {

enum class PropKind { Shuffle, MagicBond };

class PropRewardedVideo {
public:
    // The rewarded-video unit of the app configuration.
    static std::string Unit();
    static void Load();
    // The ad's events go to this prop's event names from now on.
    static void Watch(PropKind kind);
    // Watch, then show; onResult runs once (true: the reward was earned).
    static void Show(PropKind kind, std::function<void(bool earned)> onResult);
};

}  // namespace sol
