#pragma once
// The A/B action log on the record pipeline: AbRecordKit gives the loop thread the values of
// AbActionKit, and AbLoopPipeline is what the A/B manager hands its kit and records to once the
// pipeline runs (in place of the JSON-lines stand-in).
#include <memory>

#include "config/abtest/ab_action_kit.h"
#include "foundation/record/sl_record_kit_base.h"

namespace sol {

class AbRecordKit : public SLRecordKitBase {
public:
    explicit AbRecordKit(std::shared_ptr<AbActionKit> kit) : kit_(std::move(kit)) {}

    std::string Id() const override { return kit_->Id(); }
    int RecordEstimateSize() const override { return kit_->RecordEstimateSize(); }
    int MaxRecordCount() const override { return kit_->MaxRecordCount(); }
    std::string CombineBatch(const std::vector<std::string>& records) override {
        return kit_->CombineBatch(records);
    }
    std::optional<std::map<std::string, std::string>> RequestHeaderDict() const override {
        return kit_->RequestHeaderDict();
    }
    std::string Url() const override { return kit_->Url(); }
    std::string Key() const override { return kit_->Key(); }
    bool ShouldRecord() const override { return kit_->ShouldRecord(); }
    int BatchCount() const override { return kit_->BatchCount(); }

private:
    std::shared_ptr<AbActionKit> kit_;
};

class AbLoopPipeline : public IAbRecordPipeline {
public:
    void AddKit(std::shared_ptr<AbActionKit> kit) override;
    void AddRecordMsg(const std::string& moduleName, const OrderedJson& record) override;
};

}  // namespace sol
