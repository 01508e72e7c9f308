#pragma once
// The deal strategies the deal creator asks for a stored hand: the adaptive strategy and the
// next-deal selection of free play, and the stage-mode strategy. They register one provider at
// start-up; none means no stored hand (the creator then shuffles at random).
#include <optional>

#include "core/deal/hand_record.h"
#include "core/game_define.h"

namespace sol {

class IDealStrategyProvider {
public:
    virtual ~IDealStrategyProvider() = default;
    // GameStrategyManager.SelectFirstHand: the very first free-play game.
    virtual std::optional<HandRecord> SelectFirstHand() = 0;
    // GameStrategyManager.SelectHand: counts the last result, then the next hand.
    virtual std::optional<HandRecord> SelectHand(bool lastWon) = 0;
    // NextDealSelector.SelectDeal: used while the stored-hand share is below 1.
    virtual std::optional<HandRecord> SelectNextDeal() = 0;
    // StageDealStrategyManager.SelectHand: the challenge mode.
    virtual std::optional<HandRecord> SelectStageHand(NewGameMode way) = 0;
};

}  // namespace sol
