#include "analytics/record/pm_record_kit.h"

#include "engine/core/log.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/record/sl_loop_thread.h"
#include "foundation/record/sl_utils.h"

namespace sol {

nlohmann::ordered_json PmRecordKit::BuildBatchHead() {
    nlohmann::ordered_json head;
    std::string source;
    auto country = KPFAppInfo::GetCountryCode(source);
    head["product_name"] = KPFAppInfo::GetAppBundle();
    head["uid"] = KPFAppInfo::GetUUid();
    head["device_type"] = KPFAppInfo::GetMobileDeviceType();
    head["device_model"] = KPFAppInfo::GetDeviceModel();
    head["device_brand"] = KPFAppInfo::GetDeviceBrand();
    head["os_version"] = KPFAppInfo::GetOSVersion();
    head["country_source"] = source;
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

bool PmRecordKit::Log(const std::string& action, nlohmann::ordered_json params) {
    if (params.is_null()) params = nlohmann::ordered_json::object();
    if (!params.is_object() || params.contains("action") || params.contains("network_state")) {
        engine::LogError("temp_error PmRecordKit.Log: the params of " + action +
                         " must be a map without \"action\" and \"network_state\"; not recorded");
        return false;
    }
    params["action"] = action;
    params["network_state"] = KPFAppInfo::GetNetworkType_v2();
    SLLoopThread::Instance().AddRecordMsg(kId, std::move(params));
    return true;
}

void PmRecordKit::UploadImmediately() { SLLoopThread::Instance().UploadImmediately(kId); }

void PmRecordKit::Init() {
    SLRecordKitBase::Init();
    head_ = BuildBatchHead();
}

std::string PmRecordKit::CombineBatch(const std::vector<std::string>& records) {
    return SLUtils::CombineRecords(head_, "events", records);
}

std::string PmRecordKit::Url() const { return KPAppCnfManager::GetInstance().ES_Report_Url().value_or(""); }
std::string PmRecordKit::Key() const { return KPAppCnfManager::GetInstance().ES_Secret().value_or(""); }
int PmRecordKit::BatchCount() const { return KPAppCnfManager::GetInstance().ES_Batch_Count(); }

}  // namespace sol
