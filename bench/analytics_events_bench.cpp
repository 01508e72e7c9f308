// Main-thread cost of the game's reports: one game_ended (the game-end record read from the live
// game, the common keys, the hand-off to the record loop) and one analytics event (written as a
// JSON line to the data folder). Median and 99th percentile in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "analytics/catalogue/solitaire_log_impl.h"
#include "analytics/channels/solitaire_channels.h"
#include "analytics/record/record_pipeline.h"
#include "bench/bench_support.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "foundation/record/sl_loop_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

void Percentiles(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    if (us.empty()) return;
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
}

void Start(const std::filesystem::path& dir) {
    bench::FreshProcess(dir);
    sol::UserDataDB::Instance().Init("1.0.0");
    for (int r : {1, 0, 1, 1, 0})
        sol::UserDataDB::Instance().AddRound({2, 77}, 1, r, 300, 120, 80, "2026-12-30", 0);
    sol::RecordPipeline::Start();
    sol::EventChannels::StartDefaultAnalytics();
}

void Stop(const std::filesystem::path& dir) {
    sol::SLLoopThread::Instance().Flush(std::chrono::seconds(30));
    sol::RecordPipeline::ResetForTests();
    sol::EventChannels::ResetForTests();
    sol::UserDataDB::ResetForTests();
    sol::SqliteConnectionCache::ResetForTests();
    std::filesystem::remove_all(dir);
}

void BM_GameEnded(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "sol_analytics_bench_ended";
    Start(dir);
    auto& log = sol::SolitaireLogImpl::Instance();
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        log.GameFinished("");  // the record alone, as the settlement's share of every ending
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Percentiles(state, us);
    Stop(dir);
}
BENCHMARK(BM_GameEnded)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_AnalyticsEvent(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "sol_analytics_bench_event";
    Start(dir);
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        sol::SolitaireFlurry::LogEvent("Game_Won",
                                       {"Game_Type", "Standard", "Draw_Type", "1", "mode", "Freedom"});
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Percentiles(state, us);
    Stop(dir);
}
BENCHMARK(BM_AnalyticsEvent)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
