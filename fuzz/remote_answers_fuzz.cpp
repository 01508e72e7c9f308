// What the configuration servers send: the remote tables' index, the A/B answer, and the stored
// A/B assignment file. None may crash; an assignment read back writes the same text again.
#include "config/abtest/ab_models.h"
#include "config/remote/kp_remote_config_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    const std::string text(fuzz::Text(data, size));
    if (auto index = sol::KPRemoteConfigManager::ParseIndexJsonModel(text)) fuzz::Check(index->IsUsable());
    (void)sol::ab_json::ReadResponse(text);
    (void)sol::ab_json::ReadRoot(text);
    if (auto stored = sol::ab_json::ReadAssignmentFile(text)) {
        const std::string written = sol::ab_json::WriteAssignmentFile(*stored);
        auto again = sol::ab_json::ReadAssignmentFile(written);
        fuzz::Check(again && sol::ab_json::WriteAssignmentFile(*again) == written);
    }
    return 0;
}
