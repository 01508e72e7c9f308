#pragma once
// The game on the table survives leaving it and ending the app: one saved-table row per position
// (the free-play slot, or a challenge round) in the user database. A row that cannot be restored
// is discarded with a fatal line, and the table deals a new game.
#include <optional>

#include "config/rows/user_rows.h"
#include "core/game/game_session_data.h"
#include "core/player/game_memory_entity.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/stage_progress_id.h"
#include "foundation/singleton.h"

namespace sol {

struct GameTableRecord {
    GameMemoryEntity table;
    GameTableInfoEntity counters;
    StageProgressId position;
    int replayCount = 0;
};

class SavedGameManager : public Singleton<SavedGameManager> {
public:
    static constexpr int FreePlaySlotId = StageProgressId::FreePlaySlotId;

    StageProgressId GetSavePosition() const;
    std::optional<CardTableModel> LoadSavedTable() const;
    GameTableRecord BuildRecord() const;
    // False when the write failed (logged by the database).
    bool SaveCurrentGame();
    bool SaveFinishedGame();
    // The table's restore: when the mode's last game was left unfinished and its saved table
    // rebuilds, the counters follow and true comes back. Otherwise the last game state becomes
    // FAIL, a damaged row is cleared, and false tells the table to deal.
    bool RestoreSavedGame(const CardViewTable& views);
    void MigrateOldSave();

private:
    bool Write(const GameTableRecord& record);
};

}  // namespace sol
