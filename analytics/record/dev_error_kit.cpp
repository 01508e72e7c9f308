#include "analytics/record/dev_error_kit.h"

#include "analytics/record/pm_record_kit.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/record/sl_loop_thread.h"
#include "foundation/record/sl_utils.h"

namespace sol {

void DevRecordBase::Init() {
    SLRecordKitBase::Init();
    head_ = PmRecordKit::BuildBatchHead();
}

std::string DevRecordBase::CombineBatch(const std::vector<std::string>& records) {
    return SLUtils::CombineRecords(head_, "events", records);
}

std::string DevRecordBase::Url() const { return KPAppCnfManager::GetInstance().ES_Report_Url().value_or(""); }
std::string DevRecordBase::Key() const { return KPAppCnfManager::GetInstance().ES_Secret().value_or(""); }

void DevErrorKit::RecordError(int code, const ErrorReport& error) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (const auto& [key, value] : error) record[key] = value;
    record["code"] = std::to_string(code);
    SLLoopThread::Instance().AddRecordMsg(kId, std::move(record));
}

}  // namespace sol
