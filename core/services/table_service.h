#pragma once
// What the card core needs of the game table: the play mode, pile positions in the card root's
// local space, the ghost cards of a hint and the no-more-moves flow. The table implements it and
// registers itself; the minimal service stands in for headless play and tests.
#include <vector>

#include "core/game_define.h"

namespace sol {

class MoveRecord;

struct TablePoint {
    float x = 0.0f;
    float y = 0.0f;
};

class BasicTableService;

class ITableService {
public:
    using Default = BasicTableService;  // until a later module registers one (Services)
    virtual ~ITableService() = default;

    // GameModePrefs.GetGameMode: free play (traditional) or the challenge (stage) mode.
    virtual GameModeType GetGameMode() const = 0;
    // StageDataManager.IsPlayingNewest: the stage being played is the newest reached.
    virtual bool IsPlayingNewest() const = 0;

    virtual TablePoint FoundationPosition(int index) const = 0;
    virtual TablePoint TableauColumnPosition(int column) const = 0;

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

// Free play, right-hand layout, hints shown instantly (nothing stays on screen).
class BasicTableService : public ITableService {
public:
    static constexpr float kColumnStep = 176.0f;
    static constexpr float kTableauTopY = 815.0f;
    static constexpr float kTopRowY = 1081.5f;

    GameModeType GetGameMode() const override { return mode; }
    bool IsPlayingNewest() const override { return playingNewest; }
    TablePoint FoundationPosition(int index) const override {
        return {(static_cast<float>(index) - 3.0f) * kColumnStep, kTopRowY};
    }
    TablePoint TableauColumnPosition(int column) const override {
        return {(static_cast<float>(column) - 3.0f) * kColumnStep, kTableauTopY};
    }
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
