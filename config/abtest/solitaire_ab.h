#pragma once
// The game's wrapper of the A/B action log: values are 32-bit floats, and three variants send an
// app action only once ever, once a day or once a week, marked by integer flags in the engine's
// stored settings (never removed).
#include <string>

namespace sol {

class SolitaireAb {
public:
    static constexpr const char* KeyAppActionNamePrefix = "ab_pref_key_app_action_name_";

    static void ABLogAppAction(const std::string& name, float value);
    static void ABLogFeatureAction(const std::string& featureId, const std::string& name, float value);
    static void ABLogAppActionOnce(const std::string& name, float value = 1);
    static void ABLogAppActionOnceADay(const std::string& name, float value = 1);
    static void ABLogAppActionOnceAWeek(const std::string& name, float value = 1);

    // The flag keys of the three variants, for today.
    static std::string OnceKey(const std::string& name);
    static std::string OnceADayKey(const std::string& name);
    static std::string OnceAWeekKey(const std::string& name);
};

}  // namespace sol
