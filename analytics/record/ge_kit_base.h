#pragma once
// The two kits of the "GE" endpoint group: device information and ad events. Each record goes out
// alone, its JSON unchanged, with the request header "group"; both use GE_Secret.
#include <string>

#include "foundation/record/sl_record_kit_base.h"

namespace sol {

class GEKitBase : public SLRecordKitBase {
public:
    int RecordEstimateSize() const override { return 1024; }
    int MaxRecordCount() const override { return 30000; }
    // The first record's content; empty (the batch is dropped) when it does not read.
    std::string CombineBatch(const std::vector<std::string>& records) override;
    std::optional<std::map<std::string, std::string>> RequestHeaderDict() const override;
    std::string Key() const override;
    bool ShouldRecord() const override { return true; }
    int BatchCount() const override { return 1; }
};

class GEDeviceInfoKit : public GEKitBase {
public:
    static constexpr const char* kId = "GEDeviceInfoKit";
    std::string Id() const override { return kId; }
    std::string Url() const override;
};

class GEAdLogKit : public GEKitBase {
public:
    static constexpr const char* kId = "GEAdLogKit";
    std::string Id() const override { return kId; }
    std::string Url() const override;
};

}  // namespace sol
