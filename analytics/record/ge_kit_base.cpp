#include "analytics/record/ge_kit_base.h"

#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/log/kp_log.h"

namespace sol {

std::string GEKitBase::CombineBatch(const std::vector<std::string>& records) {
    if (records.empty()) return "";
    auto item = SLRecordItem::FromJson(records.front());
    if (!item) {
        KPLog::Log("sumpline-这一条有问题:" + records.front());
        return "";
    }
    return item->content;
}

std::optional<std::map<std::string, std::string>> GEKitBase::RequestHeaderDict() const {
    return std::map<std::string, std::string>{
        {"group", KPAppCnfManager::GetInstance().GE_Group_Name().value_or("")}};
}

std::string GEKitBase::Key() const { return KPAppCnfManager::GetInstance().GE_Secret().value_or(""); }

std::string GEDeviceInfoKit::Url() const {
    return KPAppCnfManager::GetInstance().GE_Device_Url().value_or("");
}
std::string GEAdLogKit::Url() const { return KPAppCnfManager::GetInstance().GE_Event_Url().value_or(""); }

}  // namespace sol
