// The main thread's share of the frame in which the running game's 10-second save fires: the
// saved-table row written to the user database and a stored setting changed (written later by the
// store writer's thread). "Synced" measures the same frame with the database syncing every commit
// and the settings file written and synced at once, as the game did before.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "core/cards/card_view.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/table_model/game_table_model.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/platform/store_writer.h"

namespace {

namespace fs = std::filesystem;

struct Table {
    Table() {
        for (int id = 0; id < 52; ++id) {
            owned[static_cast<size_t>(id)] = std::make_unique<sol::CardView>(sol::CardModel::FromId(id));
            views[static_cast<size_t>(id)] = owned[static_cast<size_t>(id)].get();
        }
    }
    std::array<std::unique_ptr<sol::CardView>, 52> owned;
    sol::CardViewTable views{};
};

// A data folder on the disk the player's data live on (not a memory file system).
fs::path MakeDataDir() {
    std::random_device rd;
    fs::path dir = fs::current_path() / ("periodic_save_bench_" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

void RunSaveFrames(benchmark::State& state, bool synced) {
    engine::SetConsoleOutputEnabled(false);
    const fs::path dir = MakeDataDir();
    engine::platform::SetDataDir(dir);
    engine::Settings::ResetForTests();
    sol::UserDataDB::ResetForTests();
    sol::SqliteConnectionCache::ResetForTests();
    if (!sol::UserDataDB::Instance().Init("1.0.0")) {
        state.SkipWithError("user database did not open");
        return;
    }
    if (synced)
        sol::UserDataDB::Instance().Connection()->Db().exec(
            "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    Table table;
    sol::GameTableModel model(sol::GameSessionData::Instance(), table.views);
    model.NewGame(sol::NewGameMode::Random);
    sol::SolitaireGameTableInfo::Instance().InitOnStartNewGame();
    sol::GameSessionData::Instance().SetPlayState(sol::GamePlayState::PLAYING);
    int tick = 0;
    for (auto _ : state) {
        model.TapStock();
        sol::GamePrefsStore::SetInt("bench_periodic_save_tick", ++tick);
        if (synced) engine::Settings::Instance().Save();
        if (!sol::SavedGameManager::Instance().SaveCurrentGame()) state.SkipWithError("save failed");
    }
    engine::platform::StoreWriter::Instance().FlushAll();
    sol::UserDataDB::ResetForTests();
    sol::SqliteConnectionCache::ResetForTests();
    sol::GameSessionData::ResetForTests();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_PeriodicSaveFrame(benchmark::State& state) { RunSaveFrames(state, false); }
void BM_PeriodicSaveFrameSynced(benchmark::State& state) { RunSaveFrames(state, true); }

BENCHMARK(BM_PeriodicSaveFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200)
    ->Repetitions(5);
BENCHMARK(BM_PeriodicSaveFrameSynced)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
