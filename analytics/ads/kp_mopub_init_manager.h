#pragma once
// Starts the ad service once per run with the rewarded unit and the two mediated networks.

namespace sol {

class KPMoPubInitManager {
public:
    static void InitMoPub();
};

}  // namespace sol
