#pragma once
// The player-data side of a game that the live data and the hints report to: per-game counters,
// statistics, the player level and the new-user flag. The player-data module registers its
// implementation at start-up; the minimal hooks record nothing.
#include <cstdint>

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
};

class NullPlayerDataHooks : public IPlayerDataHooks {
public:
    void CountHint(bool) override {}
    int32_t UndoCount() const override { return 0; }
    void RecordResult(const GameResultInfo&) override {}
    void OnFreePlayWin() override {}
    bool IsNewUser() const override { return false; }
};

}  // namespace sol
