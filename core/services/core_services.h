#pragma once
// The services the card core calls in later modules, and the data sources it reads through
// interfaces. Each later module registers its implementation at start-up; until then minimal
// implementations answer (every remote value its default, no stored hands). The program makes the
// configuration service the source of remote values and hands (RegisterConfigServiceSources).
// Each is a service (foundation/services.h); the process reset, or ResetForTests, brings every
// default back.
#include <memory>

#include "core/services/config_values.h"
#include "core/services/player_data_hooks.h"
#include "core/services/table_service.h"
#include "core/services/ui_service.h"

namespace sol {

class IHandsSource;
class IDealStrategyProvider;

class CoreServices {
public:
    static IUIService& UI();
    static ITableService& Table();
    static IConfigValues& Config();
    static IPlayerDataHooks& PlayerData();
    static IHandsSource& Hands();
    // Null until the deal strategies register (the deal creator then shuffles at random).
    static IDealStrategyProvider* DealStrategies();

    static void SetUI(std::shared_ptr<IUIService> s);
    static void SetTable(std::shared_ptr<ITableService> s);
    static void SetConfig(std::shared_ptr<IConfigValues> s);
    static void SetPlayerData(std::shared_ptr<IPlayerDataHooks> s);
    static void SetHands(std::shared_ptr<IHandsSource> s);
    static void SetDealStrategies(std::shared_ptr<IDealStrategyProvider> s);

    // Back to the minimal implementations.
    static void ResetForTests();
};

}  // namespace sol
