#pragma once
// Periodic save and restore of the game in play: the saved table read back at start-up, the
// ten-second save timer, and the save when the app leaves the foreground.
#include "engine/routines/timers.h"
#include "table/area/table_area_parts.h"

namespace sol {

class GameAreaController;

class TableSaveKeeper {
public:
    TableSaveKeeper(GameAreaController& area, TableAreaParts& parts) : area_(area), parts_(parts) {}

    // The unfinished game of the last run, back on the model; false when there is none (or it
    // cannot be restored, which ends it as lost).
    bool RestoreSavedTable();
    void StartTimingSaveGame(double intervalSeconds);
    void StopTimingSaveGame();
    bool IsSaveTimerRunning() const { return saveTimer_ != 0 && engine::Timers::IsActive(saveTimer_); }
    void TimingSaveGame();
    bool SaveIfPlaying();

private:
    GameAreaController& area_;
    TableAreaParts& parts_;
    engine::TimerId saveTimer_ = 0;
};

}  // namespace sol
