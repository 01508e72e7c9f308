#pragma once
// Error reports as records: DevErrorKit sends each report at once (a batch of one) to the
// event-service endpoint, under the same head as the game's events. DevRecordBase holds what the
// developer kits share; only DevErrorKit is registered.
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/log/error_report_log.h"
#include "foundation/record/sl_record_kit_base.h"

namespace sol {

class DevRecordBase : public SLRecordKitBase {
public:
    void Init() override;
    std::string Id() const override { return "DevReportKit"; }
    int RecordEstimateSize() const override { return 1024; }
    int MaxRecordCount() const override { return 30000; }
    std::string CombineBatch(const std::vector<std::string>& records) override;
    std::optional<std::map<std::string, std::string>> RequestHeaderDict() const override { return std::nullopt; }
    std::string Url() const override;
    std::string Key() const override;
    bool ShouldRecord() const override { return true; }
    int BatchCount() const override { return 20; }

private:
    nlohmann::ordered_json head_;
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
