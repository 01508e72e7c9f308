#pragma once
// The player-data side of a game that the live data, the deal creator and the hints report to and
// read from: per-game counters, statistics, the player level, the new-user flag and the few
// stored settings a game starts from. The player-data module registers its implementation at
// start-up; the minimal hooks record nothing and answer as an empty store would.
#include <cstdint>

#include "core/game/game_variant.h"
#include "core/game_define.h"

namespace sol {

class HandRecord;

struct GameResultInfo {
    const HandRecord* hand = nullptr;
    DrawMode drawMode = DrawMode::draw_1;
    GameResult result = GameResult::Fail;
    int32_t score = 0;
    int32_t gameTime = 0;
    int32_t moveCount = 0;
    int32_t undoCount = 0;
    ScoringMode scoringMode = ScoringMode::classic;
};

class NullPlayerDataHooks;

class IPlayerDataHooks {
public:
    using Default = NullPlayerDataHooks;  // until a later module registers one (Services)
    virtual ~IPlayerDataHooks() = default;
    // SolitaireGameTableInfo: a manual or automatic hint was shown; undos of this game.
    virtual void CountHint(bool isAuto) = 0;
    virtual int32_t UndoCount() const = 0;
    // GameStatsRecorder: a settled game.
    virtual void RecordResult(const GameResultInfo& info) = 0;
    // Player level manager: a free-play win.
    virtual void OnFreePlayWin() = 0;
    // KPFAppInfo.IsNewUser.
    virtual bool IsNewUser() const = 0;

    // GamePrefsStore: the free-play settings a new game takes ("IsDrawOne", "IsVegas").
    virtual DrawMode PreferredDrawMode() const = 0;
    virtual ScoringMode PreferredScoringMode() const = 0;
    // GamePrefsStore: the stored best score of a variant.
    virtual int32_t HighestScore(const GameVariant& variant) const = 0;
    // GamePrefsStore: how the last game of the current mode ended.
    virtual GameEndState LastGameState() const = 0;
    // GamePrefsStore: "RandomModeFixedHandPercent" is below 1 (the next-deal selection picks).
    virtual bool IsRandomModeFixedHandPercentBelowOne() const = 0;
};

class NullPlayerDataHooks : public IPlayerDataHooks {
public:
    void CountHint(bool) override {}
    int32_t UndoCount() const override { return 0; }
    void RecordResult(const GameResultInfo&) override {}
    void OnFreePlayWin() override {}
    bool IsNewUser() const override { return false; }
    DrawMode PreferredDrawMode() const override { return DrawMode::draw_1; }
    ScoringMode PreferredScoringMode() const override { return ScoringMode::classic; }
    int32_t HighestScore(const GameVariant&) const override { return 0; }
    GameEndState LastGameState() const override { return GameEndState::NEVER; }
    bool IsRandomModeFixedHandPercentBelowOne() const override { return false; }
};

}  // namespace sol
