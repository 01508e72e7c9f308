#pragma once
// The parts of the A/B request that describe the player, the device and the app; the first
// three are also the header of the A/B action batches.
#include <string>

#include "config/abtest/ab_models.h"

namespace sol {

class AbRequestParams {
public:
    static OrderedJson GetAbtestProperty();
    // "DeviceType", "DeviceBrand", "DeviceModel" and "OSVersion" are left out when "unknown".
    static OrderedJson GetDeviceProperty();
    static OrderedJson GetAppProperty();
    static OrderedJson GetUserProperty();
    static OrderedJson GetActionUserProperty();
    // The stored segment 0..98, drawn once.
    static int GetApSegment();
    static std::string GetXabVersion();
    static bool GetIsSampleUser() { return true; }
    // The whole request body: the four property objects and "AbtestData" (feature id -> comb id).
    static OrderedJson GetRequestParams(const FeatureList& startingAssignment);
};

}  // namespace sol
