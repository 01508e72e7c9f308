#pragma once
// The deal strategies behind the deal creator: the adaptive strategy and the next-deal selection
// of free play, and the stage-mode strategy. The app registers them once at start-up.
#include <optional>

#include "core/deal/deal_strategy_provider.h"

namespace sol {

class DealStrategyProvider : public IDealStrategyProvider {
public:
    std::optional<HandRecord> SelectFirstHand() override;
    std::optional<HandRecord> SelectHand(bool lastWon) override;
    std::optional<HandRecord> SelectNextDeal() override;
    std::optional<HandRecord> SelectStageHand(NewGameMode way) override;
};

// CoreServices::SetDealStrategies with a DealStrategyProvider.
void RegisterDealStrategies();

}  // namespace sol
