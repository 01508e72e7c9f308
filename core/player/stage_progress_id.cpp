#include "core/player/stage_progress_id.h"

namespace sol {

namespace {
struct Sources {
    std::function<StageProgressId()> position;
    std::function<int()> replay;
};
Sources& S() {
    static Sources s;
    return s;
}
}  // namespace

void StagePositionSource::Set(std::function<StageProgressId()> currentPosition, std::function<int()> replayCount) {
    S().position = std::move(currentPosition);
    S().replay = std::move(replayCount);
}

StageProgressId StagePositionSource::CurrentPosition() { return S().position ? S().position() : StageProgressId{}; }

int StagePositionSource::CurrentReplayCount() { return S().replay ? S().replay() : 0; }

void StagePositionSource::ResetForTests() { S() = Sources{}; }

}  // namespace sol
