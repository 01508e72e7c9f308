/*
 * Wires the player data into the running app. Install ties the counters and play-time totals to
 * the start and end of sessions; RefreshModules works on the user database that RefreshGameData
 * opens, so that one has to come first.
 */
#include "core/player/player_data_module.h"

#include "core/player/play_time_tracker.h"
#include "core/player/player_data_hooks_impl.h"
#include "core/player/player_level_manager.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "engine/core/process_state.h"
#include "foundation/lifecycle/kpf_session_mgr.h"

namespace sol {

namespace {
struct Tokens {
    int start = 0;
    int end = 0;
};
Tokens& T() { return engine::ProcessState::Get<Tokens>(); }
}  // namespace

void PlayerDataModule::Install() {
    PlayerDataHooks::Register();
    KPFSessionMgr& mgr = KPFSessionMgr::Instance();
    // A token of 0 means the listeners are not added yet; without this test a second Install would
    // book each session twice.
    if (T().start == 0) {
        T().start = mgr.AddSessionStartListener([](int) { UserBehaviourCounters::OnSessionStart(); });
        T().end = mgr.AddSessionEndListener([](int64_t) {
            PlayTimeTracker::BookSessionTime(KPFSessionMgr::Instance().GetLastSessionTime());
            UserBehaviourCounters::OnSessionEnd();
        });
    }
    // Start checks tokens of its own, so it needs no guard here.
    SolitaireGameTableInfo::Instance().Start();
}

bool PlayerDataModule::RefreshGameData() { return UserDataDB::Instance().Init(); }

void PlayerDataModule::RefreshModules() {
    SavedGameManager::Instance().MigrateOldSave();
    InitialItemsGranter::GrantInitialItems();
    UserBehaviourCounters::ReportLateSessionEnd();
    PlayerLevelManager::Instance().Init();
}

void PlayerDataModule::ResetForTests() { engine::ProcessState::Reset<Tokens>(); }

}  // namespace sol
