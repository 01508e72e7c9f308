#pragma once
// The ad unit ids: the application configuration's, or the service's stand-in unit where the
// configuration names none.
#include <string>

namespace sol {

struct AdUnits {
    static std::string Banner();
    static std::string Interstitial();
    static std::string Rewarded();
};

}  // namespace sol
