/*
 * Connects the places where events arise (UI hooks, theme services, updater, main page, session
 * counters, deal strategy, configuration library, launcher) to the places that take them. Install
 * starts the default analytics channel and then only stores callbacks; the events flow later, when
 * those callbacks run. Some go by operation name through EventHookRouter, some call
 * SolitaireLogImpl directly, and the rest reach a channel under their own name. The callbacks
 * capture nothing, so no object has to outlive them.
 */
#include "analytics/analytics_module.h"

#include "analytics/catalogue/event_hook_router.h"
#include "analytics/catalogue/solitaire_log_impl.h"
#include "analytics/channels/solitaire_channels.h"
#include "analytics/record/pm_record_kit.h"
#include "config/abtest/solitaire_ab.h"
#include "config/quillon/kp_quillon.h"
#include "core/deal/strategy/game_strategy_manager.h"
#include "core/player/user_behaviour_counters.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"
#include "resources/update_mgr.h"
#include "table/modes/main_area_controller.h"
#include "ui/ui_hooks.h"
#include "ui/views/ui_theme_views.h"

namespace sol {
namespace {

// Lays the pairs out flat, key then value: {(a, 1), (b, 2)} becomes a, 1, b, 2. The alternation
// must hold, since only its place tells a value from a key.
EventPairs Flatten(const std::vector<std::pair<std::string, std::string>>& params) {
    EventPairs pairs;
    pairs.reserve(params.size() * 2);
    for (const auto& [k, v] : params) {
        pairs.push_back(k);
        pairs.push_back(v);
    }
    return pairs;
}

// A (name, value) event of the theme screens and the theme manager: the value is the one argument.
void RouteNamed(const std::string& name, const std::string& value) {
    EventParams params;
    // An empty value sends no argument at all, because a handler may test for an empty list, as
    // LeftHandModeSwitched does. Otherwise "value" matches no key the handlers ask for, and the
    // text is found by its position, 0.
    if (!value.empty()) params.emplace_back("value", value);
    EventHookRouter::Route(name, params);
}

}  // namespace

void AnalyticsModule::Install() {
    EventChannels::StartDefaultAnalytics();

    UIHooks::Get().logEventArgs = [](const std::string& event, const EventParams& params) {
        EventHookRouter::Route(event, params);
    };
    GetThemeViewServices().logEvent = RouteNamed;
    GetThemeViewServices().abFeatureAction = [](const std::string& feature, const std::string& action,
                                                int value) {
        SolitaireAb::ABLogFeatureAction(feature, action, static_cast<float>(value));
    };
    GameThemeManager::Services().logEvent = RouteNamed;
    // The updater reports its downloads straight to the analytics channel.
    UpdateMgr::Services().logEvent = [](const std::string& name,
                                        const std::vector<std::pair<std::string, std::string>>& params) {
        // Bypasses the router, so the name need not be a catalogue operation and Route's catch
        // does not cover the call.
        SolitaireFlurry::LogEvent(name, Flatten(params));
    };
    MainAreaController::Services().onClickMainPageButton = [](MainAreaEntry entry) {
        SolitaireLogImpl::Instance().OnClickMainPageButton(static_cast<int>(entry));
    };
    UserBehaviourCounters::SetSessionEndReporter([](int64_t endLocalMs, int64_t durationMs) {
        SolitaireLogImpl::Instance().SessionEnd(endLocalMs, durationMs);
    });
    GameStrategyManager::Instance().SetGradingListener(
        [](int32_t level) { SolitaireLogImpl::Instance().SetNewGameStrategy(level); });
    // The configuration library's app actions, from its own threads.
    KPQuillon::SetEventSink(
        [](const std::string& name) {
            KPEventLogUtil::LogAppAction(name, KPEventLogUtil::PLATFORM_FLURRY, std::nullopt);
        },
        [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
            KPEventLogUtil::LogAppAction(name, KPEventLogUtil::PLATFORM_FLURRY, Flatten(params));
        });

    auto& m = SolitaireLauncher::Modules();
    m.analytics = [](const std::string&) {
        EventChannels::StartDefaultAnalytics();
        KPLog::Log("analytics service started");
    };
    m.attribution = [](const std::string&, const std::string& devKey) {
        // An empty devKey starts nothing here; the key is only tested, not passed on.
        if (!devKey.empty()) EventChannels::StartDefaultAttribution();
    };
    m.analyticsEvent = [](const std::string& name, const LaunchParams& params) {
        SolitaireFlurry::LogEvent(name, Flatten(params.Texts()));
    };
    m.recordEvent = [](const std::string& name, const LaunchParams& params) {
        nlohmann::ordered_json record = nlohmann::ordered_json::object();
        for (const auto& [key, value] : params.values) {
            // Numbers stay JSON numbers: 5 is written as 5, not as "5".
            if (const auto* number = std::get_if<int64_t>(&value)) record[key] = *number;
            else record[key] = std::get<std::string>(value);
        }
        PmRecordKit::Log(name, std::move(record));
    };
    // Appended, not assigned: a second Install would add this task again, while the slots above
    // would just be overwritten.
    m.refreshGameData.push_back({"SolitaireLogImpl.RecordGameCount_FirstDay",
                                 [] { SolitaireLogImpl::Instance().RecordGameCount_FirstDay(); },
                                 {}});
}

}  // namespace sol
