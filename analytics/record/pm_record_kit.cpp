/*
 * Completes the caller's params with the action and the current network type and posts them to the
 * loop thread under the kit's id.
 */
#include "analytics/record/pm_record_kit.h"

#include "engine/core/log.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/record/sl_loop_thread.h"

namespace sol {

bool PmRecordKit::Log(const std::string& action, nlohmann::ordered_json params) {
    if (params.is_null()) params = nlohmann::ordered_json::object();
    // A text, number or array is refused as well, since the two keys can be added to an object
    // alone. Null was turned into an empty object above.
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

int PmRecordKit::BatchCount() const { return KPAppCnfManager::GetInstance().ES_Batch_Count(); }

}  // namespace sol
