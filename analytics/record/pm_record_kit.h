#pragma once
// The event-service kit "PmKit": the game's events and the launcher's step reports, batched by
// the app configuration's ES_Batch_Count.
#include <string>

#include "analytics/record/event_service_kit.h"

namespace sol {

class PmRecordKit : public EventServiceKit {
public:
    static constexpr const char* kId = "PmKit";

    // Any thread: the params with "action" and "network_state" added, posted for the kit. Params
    // that hold either key already are refused (false, error line). Serialised on the loop thread.
    static bool Log(const std::string& action, nlohmann::ordered_json params = nullptr);
    static void UploadImmediately();

    std::string Id() const override { return kId; }
    int BatchCount() const override;
};

}  // namespace sol
