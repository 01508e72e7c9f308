/*
 * Reads the unfinished game back into the model at start-up and saves the game in play on a timer
 * or on request. RestoreSavedTable needs the model to exist already and reports whether a game
 * came back, so its caller knows if a new one must be dealt. The timer calls through the
 * controller, and a single timer id is kept at a time.
 */
#include "table/area/table_save_keeper.h"

#include <optional>

#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"

namespace sol {

bool TableSaveKeeper::RestoreSavedTable() {
    const GameEndState last = GamePrefsStore::GetLastGameState();
    // Other end states mean that there is no open game, so the stored row is not even read.
    if (last == GameEndState::NOT_START || last == GameEndState::START) {
        std::optional<CardTableModel> row;
        try {
            // A throwing load leaves row empty, so it ends like a missing save: logged, marked
            // FAIL and answered with false.
            row = SavedGameManager::Instance().LoadSavedTable();
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "saved table unreadable: {0}",
                            std::string(e.what()));
        }
        if (row && !row->TableInfo.empty()) {
            if (parts_.model->Restore(row->TableInfo)) {
                // The table info is filled only after the model has accepted the layout, so a
                // refused save does not leave its data behind there.
                SolitaireGameTableInfo::Instance().InitWithMemory(row);
                // A game saved while its deal was still flying comes back ready to play.
                GameSessionData& d = area_.Data();
                const GamePlayState s = d.PlayState();
                if (s == GamePlayState::INITIAL || s == GamePlayState::STARTING)
                    d.SetPlayState(GamePlayState::STARTED);
                return true;
            }
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                            "saved table at {0}/{1}/{2} cannot be restored; a new game is dealt",
                            row->ChapterId, row->SectionId, row->RoundIndex);
            // The refused layout is replaced in its row, while the difficulty, hand id and replay
            // count are carried over from it.
            UserDataDB::Instance().UpdateCardTableInfo(row->ChapterId, row->SectionId, row->RoundIndex, "",
                                                       "", std::to_string(row->Difficulty),
                                                       std::to_string(row->HandId), row->ReplayCount);
        }
        // Only an unfinished game that is lost counts as failed; a new player and a won last
        // game keep their state for the deal picker.
        GamePrefsStore::SetLastGameState(GameEndState::FAIL);
    }
    return false;
}

void TableSaveKeeper::StartTimingSaveGame(double intervalSeconds) {
    // Stopping first keeps a second start from leaving two timers running, of which only the newer
    // could be cancelled.
    StopTimingSaveGame();
    saveTimer_ = engine::Timers::Every(area_.ownerId(), intervalSeconds, [this] { area_.TimingSaveGame(); });
}

void TableSaveKeeper::StopTimingSaveGame() {
    if (saveTimer_) engine::Timers::Cancel(saveTimer_);
    saveTimer_ = 0;
}

void TableSaveKeeper::TimingSaveGame() { SavedGameManager::Instance().SaveCurrentGame(); }

bool TableSaveKeeper::SaveIfPlaying() {
    // The model test comes first since a save can be asked for before the cards exist. A hidden
    // table or a game that is not live returns false without saving.
    if (!parts_.model || !area_.node()->activeInHierarchy() || !IsLiveState(area_.Data().PlayState()))
        return false;
    return SavedGameManager::Instance().SaveCurrentGame();
}

}  // namespace sol
