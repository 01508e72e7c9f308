#pragma once
// The two kits of the "GE" endpoint group: device information and ad events. Each record goes out
// alone, its JSON unchanged, with the request header "group"; both use GE_Secret.
//
// The producers build their map on the caller's thread and post it; they ask the native side for
// the advertising id, so they belong on the main thread (off it the id is sent empty).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/record/sl_record_kit_base.h"

namespace sol {

struct GEConsts {
    static constexpr int api_version = 1;
    // The engine setting that holds the day of the last device record.
    static constexpr const char* player_prefer_current_day = "player_prefer_current_day";
};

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

    // The device record, keys in the receiver's order.
    static nlohmann::ordered_json BuildDeviceInfo();
    static void Log_Device_Info();
    // One device record per local calendar day; true when this call recorded it.
    static bool Do_Daily_Upload();
    static bool Is_New_Day();
    static void SaveCurrentDay();
    // "yyyy_m_d" without leading zeros, of a local clock reading (KPClock::LocalNowMs).
    static std::string DayMarker(int64_t localMs);
    static std::string CurrentDayMarker();
};

class GEAdLogKit : public GEKitBase {
public:
    static constexpr const char* kId = "GEAdLogKit";
    std::string Id() const override { return kId; }
    std::string Url() const override;

    // What an ad event says about its ad; the kinds below add their properties. A text left
    // unset is written as null.
    struct Event_Meta {
        virtual ~Event_Meta() = default;
        // The properties in order, as the nested "event_meta" object.
        virtual nlohmann::ordered_json ToJson() const { return nlohmann::ordered_json::object(); }
    };
    struct AdChanceEventMeta : Event_Meta {
        std::optional<std::string> ad_chance_name, ad_format;
        int64_t start_time = 0;
        nlohmann::ordered_json ToJson() const override;
    };
    struct AdRequestItem {
        std::optional<std::string> vendor, ad_format, id, load_result;
        int64_t start_time = 0;
        int64_t end_time = 0;
    };
    struct AdRequestEventMeta : Event_Meta {
        std::vector<AdRequestItem> request_list;
        nlohmann::ordered_json ToJson() const override;
    };
    // The properties shared by the impression, click, return and reward metas.
    struct AdShowEventMeta : Event_Meta {
        std::optional<std::string> ad_chance_name, ad_format, vendor, id;
        int64_t duration = 0;
        nlohmann::ordered_json ToJson() const override;
    };
    struct AdImpressionEventMeta : AdShowEventMeta {};
    struct AdClickEventMeta : AdShowEventMeta {};
    struct AdReturnEventMeta : AdShowEventMeta {};
    struct AdRewardEventMeta : AdShowEventMeta {
        int ad_finish = 0;
        nlohmann::ordered_json ToJson() const override;
    };

    struct GEAdLogModal {
        std::optional<std::string> gdpr_status;
        std::optional<int64_t> event_time;
        std::optional<std::string> uuid, gaid, idfa, imei, event_name;
        int64_t event_type = 0;
        std::optional<std::string> request_id;
        std::optional<int64_t> apiv;
        std::optional<std::string> network_type, placement_name, app_version_name;
        std::optional<int64_t> app_version_code;
        std::optional<std::string> app_sub_version, app_bundle, app_id, country, platform;
        std::shared_ptr<Event_Meta> event_meta = std::make_shared<Event_Meta>();

        // The record: absent longs as null, idfa and app_id only when present, the meta nested
        // (an empty object when the meta was taken away).
        nlohmann::ordered_json ToMap() const;
    };

    // Each validates the event, fills the common properties, names and times it and posts it;
    // false (a fatal line, nothing recorded) when a required property is missing.
    static bool Log_Request_Summary(GEAdLogModal& event, int64_t time);
    static bool Log_Ad_Chance(GEAdLogModal& event, int64_t time);
    static bool Log_Ad_Impression(GEAdLogModal& event, int64_t time);
    static bool Log_Ad_Click(GEAdLogModal& event, int64_t time);
    static bool Log_Ad_Return(GEAdLogModal& event, int64_t time);
    static bool Log_Ad_Reward(GEAdLogModal& event, int64_t time);

    static bool ValidateModelForAd(const GEAdLogModal& event);
    // The required properties without a value (unset, or an empty text), meta ones as "meta.<name>".
    static std::vector<std::string> CheckPropertiesFromAd(const GEAdLogModal& event,
                                                          const std::vector<std::string>& eventProperties,
                                                          const std::vector<std::string>& metaProperties);
    static void SetCommonProperties(GEAdLogModal& event);
    // The advertising id from the native application class; empty when there is none or the call
    // is not on the main thread.
    static std::string GetGaid();

private:
    static bool LogAdEvent(GEAdLogModal& event, int64_t time, const char* name, int64_t type);
};

}  // namespace sol
