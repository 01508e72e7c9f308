/*
 * Builds the device record and the ad event records of the GE endpoints as ordered JSON and hands
 * them to the loop thread. A device record is put together from scratch and limited by a day
 * marker in the engine settings. An ad event starts as a struct the caller has partly filled; it
 * is checked, completed with the device and app properties, stamped with name, type and time, and
 * turned into a map. Both kits share the base's secret, header and batch text. The check comes
 * before the stamping, so a refused event leaves the caller's struct as it was.
 */
#include "analytics/record/ge_kit_base.h"

#include "engine/platform/app_identity.h"
#include "engine/platform/device_info.h"
#include "engine/platform/settings.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/native/kp_native_bridge.h"
#include "foundation/record/sl_loop_thread.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

using Json = nlohmann::ordered_json;

// Turns an unset optional into JSON null, so that the key stays in the record. Where a key should
// vanish instead, the code below tests the optional and skips the assignment.
template <class T>
Json Opt(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// A property is absent when its key is not there, when it is null or when it is an empty text. The
// number 0 and an empty object count as present. The type is tested before get_ref, which must not
// be asked for a string on another type.
bool Absent(const Json& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty());
}

}  // namespace

// Reads the front record alone, which is the whole batch while BatchCount is 1; with a larger
// count the other records would be left out here.
std::string GEKitBase::CombineBatch(const std::vector<std::string>& records) {
    if (records.empty()) return "";
    auto item = SLRecordItem::FromJson(records.front());
    if (!item) {
        KPLog::Log("sumpline-这一条有问题:" + records.front());
        return "";
    }
    return item->content;
}

// The configuration is read at the call. Without a group name the header entry is still there,
// with an empty value.
std::optional<std::map<std::string, std::string>> GEKitBase::RequestHeaderDict() const {
    return std::map<std::string, std::string>{
        {"group", KPAppCnfManager::GetInstance().GE_Group_Name().value_or("")}};
}

std::string GEKitBase::Key() const { return KPAppCnfManager::GetInstance().GE_Secret().value_or(""); }

// ---- device information -----------------------------------------------------------------------

std::string GEDeviceInfoKit::Url() const {
    return KPAppCnfManager::GetInstance().GE_Device_Url().value_or("");
}

// The ordered JSON type keeps the keys in the order of these assignments, so moving a line changes
// the text that is sent.
Json GEDeviceInfoKit::BuildDeviceInfo() {
    Json record = Json::object();
    record["gdpr_status"] = "0";
    // idfa, like carrier below, is left out when there is none; no null or empty text stands in
    // for it.
    if (auto idfa = KPFAppInfo::GetIdfa()) record["idfa"] = *idfa;
    record["gaid"] = GEAdLogKit::GetGaid();
    record["cpu_model"] = engine::platform::ProcessorType();
    record["imei"] = KPFAppInfo::GetImei_v2();
    if (auto carrier = KPFAppInfo::GetCarrier()) record["carrier"] = *carrier;
    // The unit is part of the text: 4096 becomes "4096MB". The screen is written in the same way,
    // 1080 by 2400 as "1080x2400".
    record["ram"] = std::to_string(engine::platform::SystemMemoryMB()) + "MB";
    const auto screen = engine::platform::Screen();
    record["screen"] = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    record["user_agent"] = KPFAppInfo::GetUserAgent();
    record["os_version"] = KPFAppInfo::GetOSVersion();
    // GetCountryCode_v2 fills this through its reference parameter, so the country has to be asked
    // for before country_source is written.
    std::string countrySource;
    record["country"] = KPFAppInfo::GetCountryCode_v2(countrySource);
    record["country_source"] = countrySource;
    record["platform"] = "Android";
    record["device_type"] = KPFAppInfo::GetDeviceType();
    record["device_band"] = KPFAppInfo::GetDeviceBrand();
    record["device_model"] = KPFAppInfo::GetDeviceModel();
    record["language"] = KPFAppInfo::GetSystemLanguage();
    record["sdk_int"] = engine::platform::OperatingSystem();
    record["uuid"] = KPFAppInfo::GetUUid();
    record["time_zone"] = static_cast<int64_t>(KPFAppInfo::GetTimeZoneOffset());
    record["apiv"] = GEConsts::api_version;
    record["app_bundle"] = KPFAppInfo::GetIdentifier();
    record["app_version_name"] = KPFAppInfo::GetAppVer();
    record["app_version_code"] = KPFAppInfo::GetVersionCode_v2();
    return record;
}

void GEDeviceInfoKit::Log_Device_Info() { SLLoopThread::Instance().AddRecordMsg(kId, BuildDeviceInfo()); }

// The marker is saved before the record is posted, so the day is used up at that point; a further
// call on the same day returns false whatever becomes of the record.
bool GEDeviceInfoKit::Do_Daily_Upload() {
    if (!Is_New_Day()) return false;
    SaveCurrentDay();
    Log_Device_Info();
    return true;
}

// A first run has no marker and counts as a new day. The test is for a different day, not a later
// one, so a clock set back to yesterday also gives a new record.
bool GEDeviceInfoKit::Is_New_Day() {
    auto& settings = engine::Settings::Instance();
    return !settings.HasKey(GEConsts::player_prefer_current_day) ||
           settings.GetString(GEConsts::player_prefer_current_day) != CurrentDayMarker();
}

void GEDeviceInfoKit::SaveCurrentDay() {
    engine::Settings::Instance().SetString(GEConsts::player_prefer_current_day, CurrentDayMarker());
}

// 5 March 2024 gives "2024_3_5". Since there are no leading zeros, the underscores are what keeps
// 11 January ("2024_1_11") and 1 November ("2024_11_1") apart.
std::string GEDeviceInfoKit::DayMarker(int64_t localMs) {
    const CivilDay d = CivilDayOfMs(localMs);
    return std::to_string(d.year) + "_" + std::to_string(d.month) + "_" + std::to_string(d.day);
}

// The player's own calendar day: a device record a day as the player lives it.
std::string GEDeviceInfoKit::CurrentDayMarker() { return DayMarker(KPClock::LocalNowMs()); }

// ---- ad events --------------------------------------------------------------------------------

std::string GEAdLogKit::Url() const { return KPAppCnfManager::GetInstance().GE_Event_Url().value_or(""); }

Json GEAdLogKit::AdChanceEventMeta::ToJson() const {
    return Json{
        {"ad_chance_name", Opt(ad_chance_name)}, {"ad_format", Opt(ad_format)}, {"start_time", start_time}};
}

// The items keep the order of the vector, and an empty request_list gives an empty array, not
// null.
Json GEAdLogKit::AdRequestEventMeta::ToJson() const {
    Json list = Json::array();
    for (const auto& item : request_list) {
        list.push_back(Json{{"vendor", Opt(item.vendor)},
                            {"ad_format", Opt(item.ad_format)},
                            {"id", Opt(item.id)},
                            {"load_result", Opt(item.load_result)},
                            {"start_time", item.start_time},
                            {"end_time", item.end_time}});
    }
    return Json{{"request_list", std::move(list)}};
}

Json GEAdLogKit::AdShowEventMeta::ToJson() const {
    return Json{{"ad_chance_name", Opt(ad_chance_name)},
                {"ad_format", Opt(ad_format)},
                {"vendor", Opt(vendor)},
                {"id", Opt(id)},
                {"duration", duration}};
}

// Starts from the parent's object, so ad_finish follows the shared properties; a key added to
// AdShowEventMeta appears here as well.
Json GEAdLogKit::AdRewardEventMeta::ToJson() const {
    Json json = AdShowEventMeta::ToJson();
    json["ad_finish"] = ad_finish;
    return json;
}

// Runs twice for an event that is recorded: on the unstamped struct for the check of required
// properties, then on the completed one for the record. The keys written here are the names that
// check understands.
Json GEAdLogKit::GEAdLogModal::ToMap() const {
    Json map = Json::object();
    map["gdpr_status"] = Opt(gdpr_status);
    map["event_time"] = Opt(event_time);
    map["uuid"] = Opt(uuid);
    map["gaid"] = Opt(gaid);
    map["imei"] = Opt(imei);
    map["event_name"] = Opt(event_name);
    map["event_type"] = event_type;
    map["request_id"] = Opt(request_id);
    map["apiv"] = Opt(apiv);
    map["network_type"] = Opt(network_type);
    map["placement_name"] = Opt(placement_name);
    map["app_version_name"] = Opt(app_version_name);
    map["app_version_code"] = Opt(app_version_code);
    map["app_sub_version"] = Opt(app_sub_version);
    map["app_bundle"] = Opt(app_bundle);
    map["country"] = Opt(country);
    map["platform"] = Opt(platform);
    map["event_meta"] = event_meta ? event_meta->ToJson() : Json::object();
    if (idfa) map["idfa"] = *idfa;
    if (app_id) map["app_id"] = *app_id;
    return map;
}

bool GEAdLogKit::Log_Request_Summary(GEAdLogModal& event, int64_t time) {
    return LogAdEvent(event, time, "request_summary", 0);
}
bool GEAdLogKit::Log_Ad_Chance(GEAdLogModal& event, int64_t time) {
    return LogAdEvent(event, time, "ad_chance", 1);
}
bool GEAdLogKit::Log_Ad_Impression(GEAdLogModal& event, int64_t time) {
    return LogAdEvent(event, time, "ad_impression", 2);
}
bool GEAdLogKit::Log_Ad_Click(GEAdLogModal& event, int64_t time) {
    return LogAdEvent(event, time, "ad_click", 3);
}
bool GEAdLogKit::Log_Ad_Return(GEAdLogModal& event, int64_t time) {
    return LogAdEvent(event, time, "ad_return", 4);
}
bool GEAdLogKit::Log_Ad_Reward(GEAdLogModal& event, int64_t time) {
    return LogAdEvent(event, time, "ad_reward", 5);
}

// The common body of the six methods above, which differ in the name and its number, from
// "request_summary" with 0 to "ad_reward" with 5. The caller's struct is changed: after true it
// holds the common properties and this event's stamp, and reusing it for another event overwrites
// them. The map is built here, so later changes to the struct do not reach the record.
bool GEAdLogKit::LogAdEvent(GEAdLogModal& event, int64_t time, const char* name, int64_t type) {
    if (!ValidateModelForAd(event)) return false;
    SetCommonProperties(event);
    event.event_name = name;
    event.event_type = type;
    event.event_time = time;
    SLLoopThread::Instance().AddRecordMsg(kId, event.ToMap());
    return true;
}

// placement_name is the one required property; the meta list is empty. A name added here must be a
// key of ToMap and not one that SetCommonProperties fills, because those are still unset when this
// runs.
bool GEAdLogKit::ValidateModelForAd(const GEAdLogModal& event) {
    static const std::vector<std::string> kEventProperties = {"placement_name"};
    static const std::vector<std::string> kMetaProperties = {};
    const auto missing = CheckPropertiesFromAd(event, kEventProperties, kMetaProperties);
    if (missing.empty()) return true;
    std::string names;
    // Joins the names with commas and no leading one: "a" and "b" give "a,b".
    for (const auto& name : missing) names += (names.empty() ? "" : ",") + name;
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Lib, "GE上传Ad忘记填写如下字段 : " + names);
    return false;
}

// Looks the names up in the event's JSON form, so one list of texts covers fields of different
// types.
std::vector<std::string> GEAdLogKit::CheckPropertiesFromAd(const GEAdLogModal& event,
                                                           const std::vector<std::string>& eventProperties,
                                                           const std::vector<std::string>& metaProperties) {
    std::vector<std::string> missing;
    const Json map = event.ToMap();
    for (const auto& name : eventProperties)
        if (Absent(map, name)) missing.push_back(name);
    // ToMap writes event_meta with or without a meta, so at() finds it.
    const Json& meta = map.at("event_meta");
    for (const auto& name : metaProperties)
        if (Absent(meta, name)) missing.push_back("meta." + name);
    return missing;
}

// Overwrites whatever the caller put into these fields. request_id, placement_name, app_id and
// event_meta stay as the caller set them.
void GEAdLogKit::SetCommonProperties(GEAdLogModal& event) {
    event.gdpr_status = "0";
    event.uuid = KPFAppInfo::GetUUid();
    event.gaid = GetGaid();
    // Assigned as an optional: without an id the field is cleared, and ToMap then leaves the key
    // out.
    event.idfa = KPFAppInfo::GetIdfa();
    event.imei = KPFAppInfo::GetImei_v2();
    event.apiv = GEConsts::api_version;
    event.network_type = KPFAppInfo::GetNetworkType_v2();
    event.app_version_name = KPFAppInfo::GetAppVer();
    event.app_version_code = KPFAppInfo::GetVersionCode_v2();
    event.app_sub_version = engine::platform::VersionName();
    event.app_bundle = KPFAppInfo::GetIdentifier();
    std::string countrySource;
    event.country = KPFAppInfo::GetCountryCode_v2(countrySource);
    event.platform = "Android";
}

// An exception from the native call must not cost the event or the device record, so it is logged
// and answered like a missing id.
std::string GEAdLogKit::GetGaid() {
    try {
        return KPNativeBridge::CallAndroidJavaStaticFunc<std::optional<std::string>>(
                   KPNativeBridge::BASE_APPLICATION_CLASS, "getGoogleAdvertisingId")
            .value_or("");
    } catch (const std::exception& e) {
        KPLog::LogError(std::string("GEAdLogKit.GetGaid: ") + e.what());
        return "";
    }
}

}  // namespace sol
