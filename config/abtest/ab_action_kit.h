#pragma once
// The record kit of the A/B action log and what it needs of the record pipeline.
//
// AbActionKit holds the kit's values (id "AbTestKit", 1024-byte slots, room for 30000 records,
// batches of 20 or 10 with Runtime_Debug, the A/B report address and secret, no extra headers)
// and the common header of its batches, built once at start-up. It hands each action record to
// the registered IAbRecordPipeline. Until the record pipeline registers itself, AbRecordStandIn
// takes the records and writes them as JSON lines to "SLFileLog/AbTestKit.jsonl" in the data
// folder.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/abtest/ab_models.h"

namespace sol {

class AbActionKit {
public:
    static constexpr const char* ModuleName = "AbTestKit";

    // Builds the common header: "AbtestProperty", "DeviceProperty", "AppProperty", "UserProperty"
    // and an empty "AbeventMeta", with the values of this moment.
    void Init();

    std::string Id() const { return ModuleName; }
    int RecordEstimateSize() const { return 1024; }
    int MaxRecordCount() const { return 30000; }
    // The batch as uploaded: the header's members, then "Actions" with the records newest first,
    // each the stored record's "content" with "event_id" and "log_time" added. `records` are the
    // stored texts {"logtime": ..., "content": {...}}, oldest first; unreadable ones are left out.
    std::string CombineBatch(const std::vector<std::string>& records) const;
    std::optional<std::map<std::string, std::string>> RequestHeaderDict() const { return std::nullopt; }
    std::string Url() const;
    std::string Key() const;
    bool ShouldRecord() const { return true; }
    int BatchCount() const;
    const OrderedJson& CommonHeader() const { return _abTestCommonHeader; }

    // Hands one action record to the pipeline; a record above 4 KB is refused with a log line.
    void LogAction(const OrderedJson& record);

private:
    OrderedJson _abTestCommonHeader = OrderedJson::object();
};

// The record pipeline as the A/B action log uses it.
class IAbRecordPipeline {
public:
    virtual ~IAbRecordPipeline() = default;
    // Once per run, at start-up.
    virtual void AddKit(std::shared_ptr<AbActionKit> kit) = 0;
    // One record of the kit registered under `moduleName`; returns at once.
    virtual void AddRecordMsg(const std::string& moduleName, const OrderedJson& record) = 0;
};

// The JSON-lines stand-in: one line {"logtime": UTC "yyyy-MM-dd'T'HH:mm:ss'Z'", "content": record}
// per record, appended on the calling thread. Like the pipeline it drops records of an unknown
// kit, and records while the kit has no report address.
class AbRecordStandIn : public IAbRecordPipeline {
public:
    static constexpr const char* FileName = "SLFileLog/AbTestKit.jsonl";
    static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

    void AddKit(std::shared_ptr<AbActionKit> kit) override;
    void AddRecordMsg(const std::string& moduleName, const OrderedJson& record) override;

private:
    std::map<std::string, std::shared_ptr<AbActionKit>> _kits;
    bool _fullReported = false;
};

// The registered pipeline: the stand-in until another is set.
class AbRecordPipeline {
public:
    static IAbRecordPipeline& Get();
    static void Set(std::shared_ptr<IAbRecordPipeline> pipeline);
    static void ResetForTests();
};

// The UTC time as the records carry it: "yyyy-MM-dd'T'HH:mm:ss'Z'".
std::string AbRecordLogTime();

}  // namespace sol
