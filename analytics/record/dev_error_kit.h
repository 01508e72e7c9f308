#pragma once
// Error reports as records: DevErrorKit sends each report at once (a batch of one) to the
// event-service endpoint, under the same head as the game's events. DevRecordBase holds what the
// developer kits share; only DevErrorKit is registered.
#include <string>

#include "analytics/record/event_service_kit.h"
#include "foundation/log/error_report_log.h"

namespace sol {

class DevRecordBase : public EventServiceKit {
public:
    std::string Id() const override { return "DevReportKit"; }
    int BatchCount() const override { return 20; }
};

class DevErrorKit : public DevRecordBase {
public:
    static constexpr const char* kId = "DevErrorKit";

    // Any thread (an ErrorReportLog handler): the report with "code" = the domain as text.
    static void RecordError(int code, const ErrorReport& error);

    std::string Id() const override { return kId; }
    int BatchCount() const override { return 1; }
};

}  // namespace sol
