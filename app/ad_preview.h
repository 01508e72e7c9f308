#pragma once
// The test drive behind --ad-preview banner|interstitial|rewarded (screenshots of the desktop ad
// stand-in): with the hint drive entering free play, once the deal rests it closes the new
// player's tip and then leaves the banner under the closed menu, deals again (the interstitial
// of --ads-now) or plays a rewarded video as a prop dialog would.
#include <string>

namespace sol {

class AdPreview {
public:
    static bool IsKind(const std::string& kind);
    static void Start(const std::string& kind);
};

}  // namespace sol
