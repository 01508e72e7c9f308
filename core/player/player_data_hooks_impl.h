#pragma once
// The player data's answers to the card core: per-game counters, statistics, the level drop and
// the stored settings a game starts from.
#include <functional>

#include "core/services/player_data_hooks.h"

namespace sol {

class PlayerDataHooks : public IPlayerDataHooks {
public:
    void CountHint(bool isAuto) override;
    int32_t UndoCount() const override;
    void RecordResult(const GameResultInfo& info) override;
    void OnFreePlayWin() override;
    bool IsNewUser() const override;
    DrawMode PreferredDrawMode() const override;
    ScoringMode PreferredScoringMode() const override;
    int32_t HighestScore(const GameVariant& variant) const override;
    GameEndState LastGameState() const override;
    bool IsRandomModeFixedHandPercentBelowOne() const override;

    // Installs these hooks in the core's services.
    static void Register();
    // The app information's new-user test.
    static void SetNewUserSource(std::function<bool()> source);
};

}  // namespace sol
