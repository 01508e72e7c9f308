#pragma once
// A game's stage position, and where the player data learns the current one.
#include <functional>

namespace sol {

struct StageProgressId {
    static constexpr int FreePlaySlotId = 999999;
    int chapterId = FreePlaySlotId;
    int sectionId = FreePlaySlotId;
    int roundIndex = FreePlaySlotId;

    static StageProgressId FreePlay() { return {}; }
    friend bool operator==(const StageProgressId&, const StageProgressId&) = default;
};

// The stage manager's current position (challenge mode) and its replay count of the current
// round; the table module installs them. Without them the free-play slot and 0 answer.
class StagePositionSource {
public:
    static void Set(std::function<StageProgressId()> currentPosition,
                    std::function<int()> replayCount = nullptr);
    static StageProgressId CurrentPosition();
    static int CurrentReplayCount();
    static void ResetForTests();
};

}  // namespace sol
