#pragma once
// The challenge (stage) mode: every deal is a stored hand whose difficulty follows how the player
// fares. Fixed per-round difficulties in the first chapter (eased by replays), one grading after
// it, then feedback from the replays of each stage, with an easy guarantee deal after too many.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/deal/hand_record.h"
#include "core/game_define.h"
#include "foundation/singleton.h"

namespace sol {

enum class StageDealStrategyKind : int32_t { NewPlayer = 0, FixGrade = 1, DoFeedback = 2, Guarantees = 3 };

struct DealStrategyChoice {
    int32_t difficulty = 0;
    int32_t playCount = 0;
};

// The saved table of a stage position: its deal (none when the saved text does not parse) and the
// difficulty stored with it.
struct StageSavedDeal {
    std::optional<HandRecord> hand;
    int32_t difficulty = 1;
};

// What the strategy needs of the stage progress (StageDataManager) and of the saved tables of the
// user database. The table module registers its implementation; the minimal one answers the first
// round of the first chapter with nothing saved. Whether the newest stage is played comes from
// CoreServices::Table().IsPlayingNewest().
class FirstStageProgress;

class IStageProgress {
public:
    using Default = FirstStageProgress;  // until the stage data register (Services)
    virtual ~IStageProgress() = default;
    // Index of the current chapter (0 the first; -1 unknown).
    virtual int32_t CurrentChapterIndex() const = 0;
    virtual int32_t GetRoundOrdinalInChapter() const = 0;
    virtual bool IsLastRoundOfSection() const = 0;
    virtual bool IsFirstRoundOfSection() const = 0;
    virtual bool IsAllFinished() const = 0;
    // The saved table of the current position, none when nothing is saved there.
    virtual std::optional<StageSavedDeal> SavedDealOfCurrentPosition() const = 0;
};

class FirstStageProgress : public IStageProgress {
public:
    int32_t CurrentChapterIndex() const override { return 0; }
    int32_t GetRoundOrdinalInChapter() const override { return 0; }
    bool IsLastRoundOfSection() const override { return false; }
    bool IsFirstRoundOfSection() const override { return true; }
    bool IsAllFinished() const override { return false; }
    std::optional<StageSavedDeal> SavedDealOfCurrentPosition() const override { return std::nullopt; }
};

class StageDealStrategyManager : public Singleton<StageDealStrategyManager> {
public:
    static void SetStageProgress(std::shared_ptr<IStageProgress> progress);
    static IStageProgress& Progress();

    std::optional<HandRecord> SelectHand(NewGameMode way);
    // A stage was replayed (or replaced): counts it for the current round.
    void UpdateStrategy();
    // The value stored with a finished stage.
    int32_t GetStrategyValueForSave();
    void EnsureChoices();
    void SaveChoices();

    StageDealStrategyKind GetState() const;
    void SetState(StageDealStrategyKind kind);
    int32_t DefaultPlay();

    int32_t defaultPlayCache = -1;
    std::vector<int32_t> firstDifficulties;
    std::vector<DealStrategyChoice> choices;
    bool choicesLoaded = false;

private:
    int32_t ChooseGrade();
    int32_t FeedbackDifficulty();
    // The current round's entry of `choices`, null outside it.
    DealStrategyChoice* CurrentChoice();
};

}  // namespace sol
