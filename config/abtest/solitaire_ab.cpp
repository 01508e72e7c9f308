#include "config/abtest/solitaire_ab.h"

#include "config/quillon/kp_quillon.h"
#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {
namespace {

std::string ValueText(float v) { return AbActionValue(v).dump(); }

void Once(const std::string& key, const std::string& name, float value) {
    auto& settings = engine::Settings::Instance();
    if (settings.HasKey(key)) return;
    SolitaireAb::ABLogAppAction(name, value);
    settings.SetInt(key, 1);
}

}  // namespace

void SolitaireAb::ABLogAppAction(const std::string& name, float value) {
    KPLog::Log(FormatComposite("A/B Test appActionName: {0} actionValue: {1}", {name, ValueText(value)}));
    KPQuillon::LogAppAction(name, value);
}

void SolitaireAb::ABLogFeatureAction(const std::string& featureId, const std::string& name, float value) {
    KPLog::Log(FormatComposite("A/B Test featureId: {0} featureActionName: {1} featureActionValue: {2}",
                               {featureId, name, ValueText(value)}));
    KPQuillon::LogFeatureAction(featureId, name, value);
}

std::string SolitaireAb::OnceKey(const std::string& name) { return KeyAppActionNamePrefix + name; }

std::string SolitaireAb::OnceADayKey(const std::string& name) {
    return KeyAppActionNamePrefix +
           KPValueUtils::DateTimeToString(KPFTimeUtils::GetCurrentDateTime(), "yyyyMMdd") + "_" + name;
}

std::string SolitaireAb::OnceAWeekKey(const std::string& name) {
    const auto now = KPFTimeUtils::GetCurrentDateTime();
    return KeyAppActionNamePrefix + std::to_string(now.Year()) +
           std::to_string(KPFTimeUtils::GetWeekOfYear(now)) + "_" + name;
}

void SolitaireAb::ABLogAppActionOnce(const std::string& name, float value) {
    Once(OnceKey(name), name, value);
}
void SolitaireAb::ABLogAppActionOnceADay(const std::string& name, float value) {
    Once(OnceADayKey(name), name, value);
}
void SolitaireAb::ABLogAppActionOnceAWeek(const std::string& name, float value) {
    Once(OnceAWeekKey(name), name, value);
}

}  // namespace sol
