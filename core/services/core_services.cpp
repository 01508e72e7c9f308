#include "core/services/core_services.h"

#include "core/deal/deal_strategy_provider.h"
#include "core/deal/hands_query.h"

namespace sol {
namespace {

struct Registry {
    std::shared_ptr<IUIService> ui = std::make_shared<NullUIService>();
    std::shared_ptr<ITableService> table = std::make_shared<BasicTableService>();
    std::shared_ptr<IConfigValues> config = std::make_shared<DefaultConfigValues>();
    std::shared_ptr<IPlayerDataHooks> player = std::make_shared<NullPlayerDataHooks>();
    std::shared_ptr<IHandsSource> hands = std::make_shared<EmptyHandsSource>();
    std::shared_ptr<IDealStrategyProvider> strategies;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

IUIService& CoreServices::UI() { return *Reg().ui; }
ITableService& CoreServices::Table() { return *Reg().table; }
IConfigValues& CoreServices::Config() { return *Reg().config; }
IPlayerDataHooks& CoreServices::PlayerData() { return *Reg().player; }
IHandsSource& CoreServices::Hands() { return *Reg().hands; }
IDealStrategyProvider* CoreServices::DealStrategies() { return Reg().strategies.get(); }

void CoreServices::SetUI(std::shared_ptr<IUIService> s) { Reg().ui = s ? std::move(s) : std::make_shared<NullUIService>(); }
void CoreServices::SetTable(std::shared_ptr<ITableService> s) {
    Reg().table = s ? std::move(s) : std::make_shared<BasicTableService>();
}
void CoreServices::SetConfig(std::shared_ptr<IConfigValues> s) {
    Reg().config = s ? std::move(s) : std::make_shared<DefaultConfigValues>();
}
void CoreServices::SetPlayerData(std::shared_ptr<IPlayerDataHooks> s) {
    Reg().player = s ? std::move(s) : std::make_shared<NullPlayerDataHooks>();
}
void CoreServices::SetHands(std::shared_ptr<IHandsSource> s) {
    Reg().hands = s ? std::move(s) : std::make_shared<EmptyHandsSource>();
}
void CoreServices::SetDealStrategies(std::shared_ptr<IDealStrategyProvider> s) { Reg().strategies = std::move(s); }

void CoreServices::ResetForTests() { Reg() = Registry{}; }

}  // namespace sol
