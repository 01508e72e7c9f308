/*
 * Connects the deal creator's strategy interface to the singletons that choose hands. The provider
 * holds no state and passes each request straight on.
 */
#include "core/deal/strategy/deal_strategy_registry.h"

#include <memory>

#include "core/deal/strategy/game_strategy_manager.h"
#include "core/deal/strategy/next_deal_selector.h"
#include "core/deal/strategy/stage_deal_strategy_manager.h"
#include "core/services/core_services.h"

namespace sol {

std::optional<HandRecord> DealStrategyProvider::SelectFirstHand() {
    return GameStrategyManager::Instance().SelectFirstHand();
}

std::optional<HandRecord> DealStrategyProvider::SelectHand(bool lastWon) {
    return GameStrategyManager::Instance().SelectHand(lastWon);
}

// Unlike the two adaptive calls above, whose manager returns a plain record, this one can come
// back empty, for instance when no stored hand fits.
std::optional<HandRecord> DealStrategyProvider::SelectNextDeal() {
    return NextDealSelector::Instance().SelectDeal();
}

std::optional<HandRecord> DealStrategyProvider::SelectStageHand(NewGameMode way) {
    return StageDealStrategyManager::Instance().SelectHand(way);
}

void RegisterDealStrategies() { CoreServices::SetDealStrategies(std::make_shared<DealStrategyProvider>()); }

}  // namespace sol
