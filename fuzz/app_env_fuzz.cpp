// The decrypted app-environment table: loading, every property and the start-up dump.
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/csv/kp_csv_util.h"
#include "fuzz_support.h"

// Resets the shared manager so that no input sees the values of the last, then loads the text; a
// CsvError is an accepted refusal, while other exceptions escape and fail the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    sol::KPAppCnfManager::ResetForTests();
    auto& cnf = sol::KPAppCnfManager::GetInstance();
    try {
        cnf.LoadAppEnv(fuzz::Text(data, size));
    } catch (const sol::CsvError&) {
        return 0;
    }
    (void)cnf.Remote_Config_Url();
    (void)cnf._GetValueForKey("ad_banner_id");
    cnf.PrintInfos();
    return 0;
}
