/*
 * Serves remote values from KPQuillon once it has started and the caller's default before that.
 * The readiness test runs on each read, so one registered object moves from defaults to configured
 * values by itself, and a key read early can answer differently later.
 */
#include "core/services/quillon_config_values.h"

#include <memory>

#include "config/quillon/kp_quillon.h"
#include "core/deal/quillon_hands_source.h"
#include "core/services/core_services.h"

namespace sol {

int QuillonConfigValues::GetInt(std::string_view key, int d) const {
    return KPQuillon::IsInitializeFinished() ? KPQuillon::GameConfigIntValue(key, d) : d;
}

std::string QuillonConfigValues::GetString(std::string_view key, std::string_view d) const {
    // Both branches build a string from the view, so the result never refers to the caller's
    // buffer.
    return KPQuillon::IsInitializeFinished() ? KPQuillon::GameConfigStringValue(key, std::string(d))
                                             : std::string(d);
}

std::vector<int> QuillonConfigValues::GetIntList(std::string_view key, const std::vector<int>& d) const {
    return KPQuillon::IsInitializeFinished() ? KPQuillon::GameConfigIntArrayValue(key, d) : d;
}

std::vector<std::string> QuillonConfigValues::GetStringList(std::string_view key,
                                                            const std::vector<std::string>& d) const {
    return KPQuillon::IsInitializeFinished() ? KPQuillon::GameConfigStringArrayValue(key, d) : d;
}

void RegisterConfigServiceSources() {
    CoreServices::SetConfig(std::make_shared<QuillonConfigValues>());
    CoreServices::SetHands(std::make_shared<QuillonHandsSource>());
}

}  // namespace sol
