/*
 * Answers position and replay-count queries by calling two installed functions kept in process
 * state, with a default where none is set.
 */
#include "core/player/stage_progress_id.h"

#include "engine/core/process_state.h"

namespace sol {

namespace {
struct Sources {
    std::function<StageProgressId()> position;
    std::function<int()> replay;
};
Sources& S() { return engine::ProcessState::Get<Sources>(); }
}  // namespace

void StagePositionSource::Set(std::function<StageProgressId()> currentPosition,
                              std::function<int()> replayCount) {
    // Both are replaced together, so a call without a replay function also clears an earlier one
    // and the count answers 0.
    S().position = std::move(currentPosition);
    S().replay = std::move(replayCount);
}

StageProgressId StagePositionSource::CurrentPosition() {
    return S().position ? S().position() : StageProgressId{};
}

int StagePositionSource::CurrentReplayCount() { return S().replay ? S().replay() : 0; }

void StagePositionSource::ResetForTests() { engine::ProcessState::Reset<Sources>(); }

}  // namespace sol
