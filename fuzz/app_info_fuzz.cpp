// The app-info asset: typed fields, enums and their ranges.
#include <stdexcept>

#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "fuzz_support.h"

// Loads the text into a freshly reset manager, then checks that a refusal keeps the defaults and
// that accepted values lie within range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    sol::KPAppCnfManager::ResetForTests();
    auto& cnf = sol::KPAppCnfManager::GetInstance();
    try {
        cnf.LoadAppInfoFromJson(fuzz::Text(data, size));
    } catch (const std::runtime_error&) {
        // Refused: the defaults stay.
        fuzz::Check(cnf.Game_Version() == 0 && cnf.ES_Batch_Count() == 20);
        return 0;
    }
    fuzz::Check(cnf.Game_Version() >= 0 && cnf.ES_Batch_Count() >= 1 && cnf.SL_Max_Record_Count() >= 0);
    // Compared as an integer, since an enum variable can hold a number that none of its
    // enumerators has.
    const int level = static_cast<int>(cnf.Log_Level());
    fuzz::Check(level >= 0 && level <= 7);
    for (auto impl : cnf.Log_Impls()) fuzz::Check(static_cast<int>(impl) >= 0 && static_cast<int>(impl) <= 4);
    return 0;
}
