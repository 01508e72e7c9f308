#pragma once
// What the event-service kits share: rings of 30000 slots of 1024 bytes, the endpoint
// ES_Report_Url under ES_Secret, and batches of {head..., "events": [newest, ..., oldest]} whose
// head describes the install and the device (read on the main thread when the kit starts).
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/record/sl_record_kit_base.h"

namespace sol {

class EventServiceKit : public SLRecordKitBase {
public:
    void Init() override;
    int RecordEstimateSize() const override { return 1024; }
    int MaxRecordCount() const override { return 30000; }
    std::string CombineBatch(const std::vector<std::string>& records) override;
    std::optional<std::map<std::string, std::string>> RequestHeaderDict() const override {
        return std::nullopt;
    }
    std::string Url() const override;
    std::string Key() const override;
    bool ShouldRecord() const override { return true; }

    const nlohmann::ordered_json& Head() const { return head_; }
    static nlohmann::ordered_json BuildBatchHead();

private:
    nlohmann::ordered_json head_;
};

}  // namespace sol
