// First-install fill of the configuration database from the shipped tables (with a hands table
// of at least 5,000 rows), and a typed getter on a cached key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "config/db/kp_db_util.h"
#include "config/quillon/config_tables.h"
#include "config/quillon/kp_quillon.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "foundation/csv/kp_csv_util.h"
#include "foundation/prefs/kp_preferences.h"

namespace {

namespace fs = std::filesystem;

// Serves the shipped table texts from memory, so the figure is the parse and the database write.
class ShippedTables : public sol::IRemoteConfigSubmodule {
public:
    // report decides whether Init answers. With false the service hears nothing, and the benchmark
    // starts the fill itself.
    ShippedTables(sol::CsvContents texts, bool report) : texts_(std::move(texts)), report_(report) {}
    // The report comes inside the call, so no time is spent waiting for an answer.
    void Init(bool, bool, sol::SubmoduleReport r) override {
        if (report_) r(1);
    }
    // Returns a fresh copy of all texts on each call.
    std::optional<sol::CsvContents> GetAllConfigCsvContents() override { return texts_; }
    sol::CsvContents GetUpdatedConfigCsvContents() override { return {}; }
    sol::CsvContents GetConfigCsvContents(const std::vector<std::string>&) override { return {}; }
    void SaveUpdateData(bool) override {}
    int GetUpdateStatusCode() override { return 1; }
    int GetConfigVersion() override { return 1; }

private:
    sol::CsvContents texts_;
    bool report_;
};

// Reads one file for each default table; a table without a file is left out, except for the hands
// table, which is made up below.
sol::CsvContents LoadShipped() {
    sol::CsvContents texts;
    const fs::path dir = fs::path(SOL_SOURCE_DIR) / "content" / "tables";
    for (const auto& [name, type] : sol::DefaultConfigTables()) {
        const fs::path file = dir / (name + ".csv");
        if (fs::exists(file)) texts[name] = sol::KPCSVUtil::GetDiskCsvContent(file.string());
    }
    // A synthetic hands table when the shipped one is missing or small.
    if (sol::KPCSVUtil::DataListWithContent(texts["handDatabase"], 3).size() < 5000) {
        // The fixed seed makes the same build produce the same deals on each run, so its figures
        // can be compared.
        std::mt19937 rng(7);
        // Three header lines, matching the 3 passed to DataListWithContent above. The text has no
        // final line break because each row brings its own in front.
        std::string s = "hand_id,difficult,hand_info\nint,int,string\n-,-,-";
        for (int i = 1; i <= 5000; ++i) {
            std::vector<int> cards(52);
            for (int c = 0; c < 52; ++c) cards[c] = c + 1;
            std::shuffle(cards.begin(), cards.end(), rng);
            std::string deal;
            // The cards 1 to 52 are joined with "|" because the comma already separates columns.
            // Row 12, for example, starts "12,1," since 12 % 11 is 1.
            for (int c = 0; c < 52; ++c) deal += (c ? "|" : "") + std::to_string(cards[c]);
            s += "\n" + std::to_string(i) + "," + std::to_string(i % 11) + "," + deal;
        }
        texts["handDatabase"] = s;
    }
    return texts;
}

// The process id in the name keeps two runs at the same time apart, and removing the folder first
// makes the database start empty.
fs::path FreshDataDir() {
    const fs::path dir = fs::temp_directory_path() / ("config_db_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::platform::SetDataDir(dir);
    return dir;
}

// Runs ahead of every new data folder and again before the folder is removed at the end, so no
// iteration builds on the state of the one before.
void ResetService() {
    sol::KPQuillon::ResetForTests();
    sol::KPDBUtil::ResetForTests();
    sol::KPPreferences::ResetForTests();
}

// Parse of every shipped table and the write of the empty database in one transaction.
void BM_FirstInstallFill(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    const auto texts = LoadShipped();
    fs::path dir;
    for (auto _ : state) {
        // The reset, the folder and the opening of the database are left out of the time; only the
        // sync call below is measured.
        state.PauseTiming();
        ResetService();
        dir = FreshDataDir();
        sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
        sol::KPQuillon::SetRemoteConfigSubmodule(std::make_shared<ShippedTables>(texts, false));
        // Drops the delayed tasks it is given, so none of them runs during the measurement.
        sol::KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
        sol::KPQuillon::Initialize([] {});  // opens the empty database; the fill waits for the report
        state.ResumeTiming();
        benchmark::DoNotOptimize(sol::KPQuillon::Instance()._SyncRemoteConfigData(true, "NewUser"));
    }
    ResetService();
    fs::remove_all(dir);
}

// The whole first start: user status, database, fill, stored marks.
void BM_FirstStartTotal(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    const auto texts = LoadShipped();
    fs::path dir;
    for (auto _ : state) {
        state.PauseTiming();
        ResetService();
        dir = FreshDataDir();
        sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
        // Here the submodule does report, so Initialize can go through without the direct sync
        // call used in the benchmark above.
        sol::KPQuillon::SetRemoteConfigSubmodule(std::make_shared<ShippedTables>(texts, true));
        sol::KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
        state.ResumeTiming();
        sol::KPQuillon::Initialize([] {});
        benchmark::DoNotOptimize(sol::KPQuillon::IsInitializeFinished());
    }
    ResetService();
    fs::remove_all(dir);
}

// The setup stands outside the loop and isn't timed, but it is repeated each time the library
// calls the function, for instance while it settles on an iteration count.
void BM_CachedIntGetter(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    ResetService();
    const fs::path dir = FreshDataDir();
    sol::KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
    sol::KPQuillon::SetRemoteConfigSubmodule(std::make_shared<ShippedTables>(LoadShipped(), true));
    sol::KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
    sol::KPQuillon::Initialize([] {});
    // One read ahead of the loop, so that every timed read asks for a key that was already looked
    // up.
    benchmark::DoNotOptimize(sol::KPQuillon::GameConfigIntValue("hint_time_count", 0));
    for (auto _ : state) benchmark::DoNotOptimize(sol::KPQuillon::GameConfigIntValue("hint_time_count", 0));
    ResetService();
    fs::remove_all(dir);
}

// The count is fixed at 3, giving 21 fills over seven repetitions. Left to itself, the library
// would choose it from the timed part alone and could repeat the untimed setup far more often.
BENCHMARK(BM_FirstInstallFill)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Iterations(3);
BENCHMARK(BM_FirstStartTotal)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Iterations(3);
// No fixed count here: a call this short needs many iterations for a steady figure, and the
// library picks the number.
BENCHMARK(BM_CachedIntGetter)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
