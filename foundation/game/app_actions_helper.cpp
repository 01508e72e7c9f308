/*
 * Builds the market address from the app identifier and passes the platform's result back
 * unchanged.
 */
#include "foundation/game/app_actions_helper.h"

#include "engine/platform/open_address.h"
#include "foundation/app_info/kpf_app_info.h"

namespace sol {

bool AppActionsHelper::OpenStorePage() {
    return engine::platform::OpenAddress("market://details?id=" + KPFAppInfo::GetIdentifier());
}

}  // namespace sol
