/*
 * Forwards each getter and setter to the Services registry, which is keyed by interface type. The
 * class holds no state of its own, so two callers asking for the same interface go through the
 * same registration.
 */
#include "core/services/core_services.h"

#include "core/deal/deal_strategy_provider.h"
#include "core/deal/hands_query.h"
#include "foundation/services.h"

namespace sol {

IUIService& CoreServices::UI() { return Services::Get<IUIService>(); }
ITableService& CoreServices::Table() { return Services::Get<ITableService>(); }
IConfigValues& CoreServices::Config() { return Services::Get<IConfigValues>(); }
IPlayerDataHooks& CoreServices::PlayerData() { return Services::Get<IPlayerDataHooks>(); }
IHandsSource& CoreServices::Hands() { return Services::Get<IHandsSource>(); }
// Find gives a pointer where Get gives a reference, so a caller has to test the result for null
// before using it.
IDealStrategyProvider* CoreServices::DealStrategies() { return Services::Find<IDealStrategyProvider>(); }

void CoreServices::SetUI(std::shared_ptr<IUIService> s) { Services::Register(std::move(s)); }
void CoreServices::SetTable(std::shared_ptr<ITableService> s) { Services::Register(std::move(s)); }
void CoreServices::SetConfig(std::shared_ptr<IConfigValues> s) { Services::Register(std::move(s)); }
void CoreServices::SetPlayerData(std::shared_ptr<IPlayerDataHooks> s) { Services::Register(std::move(s)); }
void CoreServices::SetHands(std::shared_ptr<IHandsSource> s) { Services::Register(std::move(s)); }
void CoreServices::SetDealStrategies(std::shared_ptr<IDealStrategyProvider> s) {
    Services::Register(std::move(s));
}

void CoreServices::ResetForTests() {
    // The interface type is spelled out because a bare nullptr gives the template nothing to
    // deduce it from.
    Services::Register<IUIService>(nullptr);
    Services::Register<ITableService>(nullptr);
    Services::Register<IConfigValues>(nullptr);
    Services::Register<IPlayerDataHooks>(nullptr);
    Services::Register<IHandsSource>(nullptr);
    Services::Register<IDealStrategyProvider>(nullptr);
}

}  // namespace sol
