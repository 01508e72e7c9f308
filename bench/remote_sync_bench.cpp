// Applying what a server sends: a 5,500-row hands table from an A/B file and all 21 tables as
// A/B files (each checked, parsed and written in one transaction), and the worst main-thread
// frame while a first start syncs against our content server on loopback.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "config/db/kp_db_util.h"
#include "config/quillon/config_tables.h"
#include "config/quillon/kp_quillon.h"
#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/platform/paths.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/singleton_obj.h"
#include "foundation/utils/kp_routine_util.h"
#include "tools/content_server/ab_routes.h"
#include "tools/content_server/config_routes.h"
#include "tools/content_server/content_server.h"

namespace {

namespace fs = std::filesystem;

// The source of the A/B files below: the CSV tables from the build's own assets folder, so the
// benchmarks feed the service tables with the shipped contents.
const fs::path kShipped = fs::path(SOL_BINARY_DIR) / "assets" / "CSV";

// Hands the service the given A/B table files and nothing else.
class AbFiles : public sol::IAbTestSubmodule {
public:
    explicit AbFiles(sol::AbCsvFiles files) : files_(std::move(files)) {}
    // Reports back before returning, so the service has its answer inside its own Init call and no
    // frame or thread is needed.
    void Init(bool, bool, sol::SubmoduleReport r) override { r(1); }
    // Copies the list instead of moving it out, so every sync in the timed loop receives the same
    // files.
    void GetAbConfig(std::vector<std::string>& records, sol::AbCsvFiles& files) override {
        records.clear();
        files = files_;
    }
    void SaveUpdateData(bool) override {}
    int GetUpdateStatusCode() override { return 1; }

private:
    sol::AbCsvFiles files_;
};

// The process id keeps two runs at once apart, and the tag keeps the benchmarks apart. A folder
// left under the same name is deleted first, so each call starts from an empty one.
fs::path FreshDataDir(const char* tag) {
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("remote_sync_bench_") + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::platform::SetDataDir(dir);
    engine::platform::SetPackageDir(fs::path(SOL_BINARY_DIR) / "assets");
    return dir;
}

void ResetService() {
    sol::KPQuillon::ResetForTests();
    sol::KPDBUtil::ResetForTests();
    sol::KPPreferences::ResetForTests();
}

// A returning player's service with a built database; the A/B submodule hands over `files`.
void StartWith(sol::AbCsvFiles files) {
    // Two launches on one data folder: the first builds the database without an A/B submodule, the
    // second finds it there. The reset between them drops what was set on the service, so the
    // table mapper is set again.
    ResetService();
    sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
    // Discards the callback, so work the service postpones during this first launch never runs.
    sol::KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
    sol::KPQuillon::Initialize([] {});  // first install: the shipped tables
    ResetService();
    sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
    sol::KPQuillon::SetAbTestSubmodule(std::make_shared<AbFiles>(std::move(files)));
    sol::KPQuillon::Initialize([] {});
}

// The set-up stays outside the timed loop, which measures only the sync call.
void ApplyAbFiles(benchmark::State& state, const sol::AbCsvFiles& files) {
    engine::SetConsoleOutputEnabled(false);
    const fs::path dir = FreshDataDir("ab");
    StartWith(files);
    bool ok = true;
    // Once a sync fails, the short circuit skips the remaining ones; the run is then reported as
    // an error, not as a fast time.
    for (auto _ : state) ok = ok && sol::KPQuillon::Instance()._SyncAbConfig("NormalUser");
    if (!ok) state.SkipWithError("the A/B files were not applied");
    ResetService();
    fs::remove_all(dir);
}

void BM_AbFileHandsTable(benchmark::State& state) {
    ApplyAbFiles(state, {{"handDatabase.csv", (kShipped / "handDatabase.csv").string()}});
}

void BM_AbFilesAll21Tables(benchmark::State& state) {
    sol::AbCsvFiles files;
    // Table names come from the same mapping the service is given, so the list follows it when a
    // table is added.
    for (const auto& [name, type] : sol::DefaultConfigTables())
        files.emplace_back(name + ".csv", (kShipped / (name + ".csv")).string());
    ApplyAbFiles(state, files);
}

// A first start against the server (newer tables and an A/B answer with a replacement table):
// the longest frame of the main thread from the launch of the service to its end, and after.
void BM_WorstFrameDuringFirstStartSync(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    auto& cnf = sol::KPAppCnfManager::GetInstance();
    cnf.LoadAppEnv("key,value\n");
    cnf.UseServer("http://127.0.0.1:9");
    content_server::ContentServer server(fs::path(SOL_BINARY_DIR) / "server");
    server.Add(content_server::MakeConfigRoutes());
    server.Add(content_server::MakeAbRoutes(cnf.AB_Secret().value_or("")));
    if (!server.Start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    // The address is known only after Start, and must be set before the loop reads the remote
    // config URL.
    cnf.UseServer(server.BaseUrl());
    // Game time moves only by the 1/60 s each frame adds, while the cost of a frame is measured on
    // the real steady clock.
    auto& clock = engine::Time::UseFakeClock();
    double worst = 0, total = 0;
    int frames = 0;
    for (auto _ : state) {
        const fs::path dir = FreshDataDir("frames");
        ResetService();
        sol::SingletonObj::CreateIns<sol::KPDownloadManager>();
        sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
        sol::KPQuillon::SetRemoteConfigUrl(cnf.Remote_Config_Url().value_or(""));
        sol::KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
        // Runs the clock step, the optional extra work and the schedulers; nothing is drawn, so
        // rendering is not part of the figure.
        auto frame = [&](const std::function<void()>& extra) {
            const auto t0 = std::chrono::steady_clock::now();
            clock.Advance(1.0 / 60.0);
            engine::Time::BeginFrame();
            if (extra) extra();
            engine::TickSchedulers();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, ms);
            total += ms;
            ++frames;
        };
        // Initialize runs inside a timed frame, so its own main-thread cost can be the worst one.
        frame([] { sol::KPQuillon::Initialize([] {}); });
        // A limit in real time, since a sync that never finishes would otherwise keep the loop
        // going.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((!sol::KPQuillon::IsInitializeFinished() || engine::net::Http::PendingCount() > 0) &&
               std::chrono::steady_clock::now() < until) {
            frame(nullptr);
            // Gives the other threads time to work; it lies outside the timed part of the frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A missing key yields the default 0, so only a table that sets 1 passes. There is no
        // return, so the clean-up below still runs.
        if (sol::KPQuillon::GameConfigIntValue("theme_type", 0) != 1)
            state.SkipWithError("the sync did not apply");
        sol::KPQuillon::ResetForTests();
        sol::KPRoutineUtil::ResetForTests();
        sol::SingletonObj::ReleaseAll();
        engine::Scene::Instance().Clear();
        fs::remove_all(dir);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    engine::net::Http::Shutdown();
    server.Stop();
    ResetService();
}

// Each of the 7 repetitions calls the function anew, with a fresh folder and database, and
// averages 5 syncs; only the statistics over the repetitions are printed.
BENCHMARK(BM_AbFileHandsTable)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Iterations(5);
BENCHMARK(BM_AbFilesAll21Tables)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Iterations(3);
BENCHMARK(BM_WorstFrameDuringFirstStartSync)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
