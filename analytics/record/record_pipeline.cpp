/*
 * Gives the loop thread its kits, sends error reports to DevErrorKit and puts a loop pipeline
 * behind the A/B log; the reset takes these connections down again.
 */
#include "analytics/record/record_pipeline.h"

#include "analytics/record/ab_record_kit.h"
#include "analytics/record/dev_error_kit.h"
#include "analytics/record/ge_kit_base.h"
#include "analytics/record/pm_record_kit.h"
#include "foundation/record/sl_loop_thread.h"

namespace sol {
namespace {

// The id of the added report handler; 0 means none.
int g_reportHandler = 0;

}  // namespace

void RecordPipeline::Start() {
    SLLoopThread::Instance().Init({std::make_shared<PmRecordKit>(), std::make_shared<DevErrorKit>(),
                                   std::make_shared<GEDeviceInfoKit>(), std::make_shared<GEAdLogKit>()});
    // Guarded so that a repeated Start does not record an error twice.
    if (g_reportHandler == 0) g_reportHandler = ErrorReportLog::AddReportHandler(&DevErrorKit::RecordError);
    // The A/B manager starts later in the launch and registers its kit here.
    AbRecordPipeline::Set(std::make_shared<AbLoopPipeline>());
}

void RecordPipeline::ResetForTests() {
    if (g_reportHandler != 0) ErrorReportLog::RemoveReportHandler(g_reportHandler);
    g_reportHandler = 0;
    AbRecordPipeline::ResetForTests();
    SLLoopThread::ResetForTests();
}

}  // namespace sol
