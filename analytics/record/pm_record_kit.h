#pragma once
// The event-service kit "PmKit": the game's events and the launcher's step reports. Records are
// batched by the app configuration's ES_Batch_Count under a head that describes the install and
// the device, sent as {head..., "events": [newest, ..., oldest]} to ES_Report_Url under ES_Secret.
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/record/sl_record_kit_base.h"

namespace sol {

class PmRecordKit : public SLRecordKitBase {
public:
    static constexpr const char* kId = "PmKit";

    // Any thread: the params with "action" and "network_state" added, posted for the kit. Params
    // that hold either key already are refused (false, error line). Serialised on the loop thread.
    static bool Log(const std::string& action, nlohmann::ordered_json params = nullptr);
    static void UploadImmediately();

    void Init() override;
    std::string Id() const override { return kId; }
    int RecordEstimateSize() const override { return 1024; }
    int MaxRecordCount() const override { return 30000; }
    std::string CombineBatch(const std::vector<std::string>& records) override;
    std::optional<std::map<std::string, std::string>> RequestHeaderDict() const override { return std::nullopt; }
    std::string Url() const override;
    std::string Key() const override;
    bool ShouldRecord() const override { return true; }
    int BatchCount() const override;

    const nlohmann::ordered_json& Head() const { return head_; }

    // The head of the event-service batches, read on the main thread when a kit starts.
    static nlohmann::ordered_json BuildBatchHead();

private:
    nlohmann::ordered_json head_;
};

}  // namespace sol
