/*
 * Supplies the batch format, address and key for kits that report to the event service. Init
 * builds the head once and CombineBatch puts that same head on each batch, so Init must run first
 * and later changes to the app info show only after another Init.
 */
#include "analytics/record/event_service_kit.h"

#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/record/sl_utils.h"

namespace sol {

nlohmann::ordered_json EventServiceKit::BuildBatchHead() {
    nlohmann::ordered_json head;
    std::string source;
    // This call also fills source, so it has to come before source is stored in the head.
    auto country = KPFAppInfo::GetCountryCode(source);
    head["product_name"] = KPFAppInfo::GetAppBundle();
    head["uid"] = KPFAppInfo::GetUUid();
    head["device_type"] = KPFAppInfo::GetMobileDeviceType();
    head["device_model"] = KPFAppInfo::GetDeviceModel();
    head["device_brand"] = KPFAppInfo::GetDeviceBrand();
    head["os_version"] = KPFAppInfo::GetOSVersion();
    head["country_source"] = source;
    // A missing and an empty country code both become "xx".
    head["country"] = country && !country->empty() ? *country : "xx";
    head["app_version"] = KPFAppInfo::GetAppVer();
    head["first_login_time"] = KPFAppInfo::GetFirstLoginTime();
    head["first_login_app_version"] = KPFAppInfo::GetFirstLoginAppVer();
    head["system_language"] = KPFAppInfo::GetSystemLanguage();
    head["user_segment"] = KPFAppInfo::GetUserSegment();
    head["platform"] = KPFAppInfo::GetSystem();
    head["time_zone"] = KPFAppInfo::GetTimeZone();
    return head;
}

void EventServiceKit::Init() {
    SLRecordKitBase::Init();
    head_ = BuildBatchHead();
}

std::string EventServiceKit::CombineBatch(const std::vector<std::string>& records) {
    return SLUtils::CombineRecords(head_, "events", records);
}

// A missing setting becomes an empty text, as it does for the key below.
std::string EventServiceKit::Url() const {
    return KPAppCnfManager::GetInstance().ES_Report_Url().value_or("");
}
std::string EventServiceKit::Key() const { return KPAppCnfManager::GetInstance().ES_Secret().value_or(""); }

}  // namespace sol
