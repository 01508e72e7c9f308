/*
 * Forwards A/B kits and records to the shared SLLoopThread, skipping a null kit because
 * AbRecordKit dereferences its kit unchecked.
 */
#include "analytics/record/ab_record_kit.h"

#include "foundation/record/sl_loop_thread.h"

namespace sol {

void AbLoopPipeline::AddKit(std::shared_ptr<AbActionKit> kit) {
    if (kit) SLLoopThread::Instance().AddKit(std::make_shared<AbRecordKit>(std::move(kit)));
}

void AbLoopPipeline::AddRecordMsg(const std::string& moduleName, const OrderedJson& record) {
    SLLoopThread::Instance().AddRecordMsg(moduleName, record);
}

}  // namespace sol
