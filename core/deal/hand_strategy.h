#pragma once
// The hand strategies of the adaptive deal strategy: which difficulty to ask the hands table for
// in the placement, normal and guarantee phases, avoiding hands already dealt in the phase.
#include <cstdint>
#include <string>
#include <vector>

#include "core/deal/hand_record.h"
#include "core/deal/strategy_kinds.h"

namespace sol {

class HandStrategyBase {
public:
    virtual ~HandStrategyBase() = default;
    virtual HandRecord RequestNewHand() = 0;
    virtual void AddUsedHand(int32_t handId) = 0;
};

class PlacementStrategy : public HandStrategyBase {
public:
    static const std::vector<int>& DefaultDifficulties();
    HandRecord RequestNewHand() override;
    void AddUsedHand(int32_t handId) override;

    std::vector<int32_t> usedHandIds;
    int32_t difficultyCount = 0;
};

class NormalStrategy : public HandStrategyBase {
public:
    // The range list of a normal phase for a level (remote key, with its default).
    static std::vector<std::string> RangesForLevel(PlayerDifficulty level);
    HandRecord RequestNewHand() override;
    void AddUsedHand(int32_t handId) override;

    PlayerDifficulty level = PlayerDifficulty::UnSelected;
    std::vector<int32_t> usedHandIds;
};

class GuaranteeStrategy : public HandStrategyBase {
public:
    HandRecord RequestNewHand() override;
    void AddUsedHand(int32_t handId) override;

    bool winMode = true;
    std::vector<int32_t> usedHandIds;
};

}  // namespace sol
