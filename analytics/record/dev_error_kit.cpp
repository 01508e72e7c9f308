/*
 * Turns an error report into a record and queues it on SLLoopThread.
 */
#include "analytics/record/dev_error_kit.h"

#include "foundation/record/sl_loop_thread.h"

namespace sol {

void DevErrorKit::RecordError(int code, const ErrorReport& error) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (const auto& [key, value] : error) record[key] = value;
    // Written last, so it replaces any "code" entry of the report.
    record["code"] = std::to_string(code);
    SLLoopThread::Instance().AddRecordMsg(kId, std::move(record));
}

}  // namespace sol
