#pragma once
// What the card core needs of the game table: the play mode, the ghost cards of a hint and the
// no-more-moves flow. The table implements it and
// registers itself; the minimal service stands in for headless play and tests.
#include <vector>

#include "core/game_define.h"

namespace sol {

class MoveRecord;

class BasicTableService;

class ITableService {
public:
    using Default = BasicTableService;  // until a later module registers one (Services)
    virtual ~ITableService() = default;

    // GameModePrefs.GetGameMode: free play (traditional) or the challenge (stage) mode.
    virtual GameModeType GetGameMode() const = 0;
    // StageDataManager.IsPlayingNewest: the stage being played is the newest reached.
    virtual bool IsPlayingNewest() const = 0;

    // Ghost cards of a hint.
    virtual bool IsHintTemplateReady() const = 0;
    virtual bool IsShowingHint() const = 0;
    virtual void ShowMoveHint(const MoveRecord& record, bool effect) = 0;
    virtual void ShowRunToColumnHint(const MoveRecord& record) = 0;
    virtual void ShowRecycleHint() = 0;
    virtual void RemoveAllMoveHint() = 0;

    // GameAreaController.OnGameNoMoreMove.
    virtual void OnGameNoMoreMove() = 0;
};

// Free play, hints shown instantly (nothing stays on screen).
class BasicTableService : public ITableService {
public:
    GameModeType GetGameMode() const override { return mode; }
    bool IsPlayingNewest() const override { return playingNewest; }
    bool IsHintTemplateReady() const override { return true; }
    bool IsShowingHint() const override { return false; }
    void ShowMoveHint(const MoveRecord&, bool) override {}
    void ShowRunToColumnHint(const MoveRecord&) override {}
    void ShowRecycleHint() override {}
    void RemoveAllMoveHint() override {}
    void OnGameNoMoreMove() override {}

    GameModeType mode = GameModeType::traditional;
    bool playingNewest = true;
};

}  // namespace sol
