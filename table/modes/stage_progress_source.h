#pragma once
// The stage deal strategy's view of the challenge mode: the stage data manager's positions and the
// saved tables of the user database.
#include "core/deal/strategy/stage_deal_strategy_manager.h"

namespace sol {

class StageDataProgress : public IStageProgress {
public:
    int32_t CurrentChapterIndex() const override;
    int32_t GetRoundOrdinalInChapter() const override;
    bool IsLastRoundOfSection() const override;
    bool IsFirstRoundOfSection() const override;
    bool IsAllFinished() const override;
    std::optional<StageSavedDeal> SavedDealOfCurrentPosition() const override;

    // Registers an instance with the stage deal strategy.
    static void Install();
};

}  // namespace sol
