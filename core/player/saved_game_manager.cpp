/*
 * Moves the game in progress between memory and its saved-table row. Saving gathers the table, the
 * counters and the position into one record and writes them together; restoring looks the row up
 * by the current position, rebuilds the table and then lets the counters follow. The stored last
 * game state decides whether a restore is tried at all. An older save kept in the settings is
 * carried over into the free-play row.
 */
#include "core/player/saved_game_manager.h"

#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {

StageProgressId SavedGameManager::GetSavePosition() const {
    if (CoreServices::Table().GetGameMode() == GameModeType::stage)
        return StagePositionSource::CurrentPosition();
    return StageProgressId::FreePlay();
}

std::optional<CardTableModel> SavedGameManager::LoadSavedTable() const {
    const StageProgressId p = GetSavePosition();
    return UserDataDB::Instance().GetCardTable(p.chapterId, p.sectionId, p.roundIndex);
}

GameTableRecord SavedGameManager::BuildRecord() const {
    GameTableRecord record;
    record.table = GameMemoryEntity(GameSessionData::Instance().ToSaveEntity());
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    // GetSaveToMemory first brings the think time up to now, so the saved counters include the
    // stretch still running.
    record.counters = info.GetSaveToMemory();
    record.position = info.GetProcessId();
    record.replayCount = 0;
    return record;
}

bool SavedGameManager::Write(const GameTableRecord& r) {
    return UserDataDB::Instance()
        .UpdateCardTableInfo(r.position.chapterId, r.position.sectionId, r.position.roundIndex,
                             r.table.ToJson(), r.counters.ToJSONStr(), r.table.Member("difficult"),
                             r.table.Member("handId"), r.replayCount)
        .has_value();
}

bool SavedGameManager::SaveCurrentGame() { return Write(BuildRecord()); }

bool SavedGameManager::SaveFinishedGame() {
    GameTableRecord record = BuildRecord();
    // BuildRecord leaves the count at 0, which is what SaveCurrentGame stores; only a finished
    // game records the real replay count.
    record.replayCount = StagePositionSource::CurrentReplayCount();
    return Write(record);
}

bool SavedGameManager::RestoreSavedGame(const CardViewTable& views) {
    const GameEndState last = GamePrefsStore::GetLastGameState();
    if (last == GameEndState::NOT_START || last == GameEndState::START) {
        auto row = LoadSavedTable();
        if (row && !row->TableInfo.empty()) {
            // The table goes first: the counters are read only once it stands, so a damaged table
            // never brings its counters in.
            if (GameSessionData::Instance().RestoreFromSave(views, row->TableInfo)) {
                SolitaireGameTableInfo::Instance().InitWithMemory(row);
                return true;
            }
            KPLog::LogFatal(
                KPErrorDomain::KPErrorDomain_CorePlay,
                "saved table at {0}/{1}/{2} cannot be restored; it is discarded and a new game dealt",
                row->ChapterId, row->SectionId, row->RoundIndex);
            // Both texts are emptied while difficulty, hand id and replay count keep their values.
            // The test for an empty TableInfo is what passes over such a row.
            UserDataDB::Instance().UpdateCardTableInfo(row->ChapterId, row->SectionId, row->RoundIndex, "",
                                                       "", std::to_string(row->Difficulty),
                                                       std::to_string(row->HandId), row->ReplayCount);
        }
    }
    // FAIL is neither of the two states accepted above, so until the state changes again a further
    // call goes straight to a new deal.
    GamePrefsStore::SetLastGameState(GameEndState::FAIL);
    return false;
}

void SavedGameManager::MigrateOldSave() {
    const std::string old = GamePrefsStore::GetCardGameDatas();
    if (old == "no") return;
    auto record = GameMemoryEntity::FromJson(old);
    const std::string countersText = GamePrefsStore::GetGameTableInfo();
    if (record && !countersText.empty()) {
        // A separate object tries the text out, so the counters of the running game are not
        // touched. If it cannot be read, that call logs the reason and nothing is stored.
        SolitaireGameTableInfo counters;
        if (counters.InitWithMemoryText(countersText)) {
            UserDataDB::Instance().UpdateCardTableInfo(
                FreePlaySlotId, FreePlaySlotId, FreePlaySlotId, record->ToJson(), countersText,
                record->Member("difficult"), record->Member("handId"), 0);
        }
    } else {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "old saved game cannot be read; it is dropped");
    }
    // Both old texts are removed whether or not the move worked.
    GamePrefsStore::DeleteCardGameDatas();
    GamePrefsStore::DeleteGameTableInfo();
}

}  // namespace sol
