// The record pipeline with event records of about 2 KB: what PmRecordKit::Log costs the main
// thread (median and 99th percentile), how many records a second the loop thread stores, how long
// cutting and encrypting a batch of 20 takes, and how large the event kit's file grows after
// 100,000 records without an address (the ring bounds it to 30,720,016 bytes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "analytics/record/pm_record_kit.h"
#include "analytics/record/record_pipeline.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/record/sl_loop_thread.h"
#include "foundation/record/sl_utils.h"
#include "foundation/utils/kp_file_util.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A game-end event of about 2 KB as JSON: 36 keys of numbers and texts.
nlohmann::ordered_json EventOf2KB(int n) {
    nlohmann::ordered_json e;
    e["round_id"] = std::to_string(1000000 + n);
    for (int i = 0; i < 35; ++i) {
        if (i % 2) e["counter_" + std::to_string(i)] = n * 31 + i;
        else e["text_value_" + std::to_string(i)] = std::string(85, static_cast<char>('a' + i % 26));
    }
    return e;
}

// A fresh data folder with the pipeline started as shipped: no address, so records are only stored.
struct OfflinePipeline {
    OfflinePipeline() {
        engine::SetConsoleOutputEnabled(false);
        std::random_device rd;
        dir = fs::temp_directory_path() / ("record_pipeline_bench_" + std::to_string(rd()));
        fs::create_directories(dir);
        engine::platform::SetDataDir(dir);
        engine::Settings::ResetForTests();
        sol::KPPreferences::ResetForTests();
        sol::KPFileUtil::ResetForTests();
        sol::KPAppCnfManager::ResetForTests();
        sol::KPAppCnfManager::GetInstance().LoadAppEnv("key,value\n");
        sol::KPLog::Init(sol::KPLogType::Warning, {});  // the per-record debug lines stay out
        sol::KPFAppInfo::Init();                        // this thread is the main thread
        sol::RecordPipeline::Start();
    }
    ~OfflinePipeline() {
        sol::RecordPipeline::ResetForTests();
        sol::KPLog::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    sol::SLLoopThread& loop() { return sol::SLLoopThread::Instance(); }
    fs::path dir;
};

void BM_PmRecordKitLogOnTheMainThread(benchmark::State& state) {
    OfflinePipeline pipeline;
    const nlohmann::ordered_json event = EventOf2KB(1);
    std::vector<double> us;
    us.reserve(200000);
    int n = 0;
    for (auto _ : state) {
        nlohmann::ordered_json params = event;  // the caller's map, handed over
        const auto start = Clock::now();
        sol::PmRecordKit::Log("game_ended", std::move(params));
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // The loop keeps up in a game (a few events a minute); here it must not fall far behind.
        if (++n % 2000 == 0) pipeline.loop().Flush(std::chrono::seconds(30));
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["bytes"] = static_cast<double>(event.dump().size());
}
BENCHMARK(BM_PmRecordKitLogOnTheMainThread)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_LoopStoresRecords(benchmark::State& state) {
    OfflinePipeline pipeline;
    const int count = 5000;
    double perSecond = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) pipeline.loop().AddRecordMsg(sol::PmRecordKit::kId, EventOf2KB(i));
        pipeline.loop().Flush(std::chrono::seconds(60));
        perSecond = count / std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["records_per_s"] = perSecond;
}
BENCHMARK(BM_LoopStoresRecords)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CutAndEncryptABatchOf20(benchmark::State& state) {
    OfflinePipeline pipeline;
    for (int i = 0; i < 20; ++i) pipeline.loop().AddRecordMsg(sol::PmRecordKit::kId, EventOf2KB(i));
    pipeline.loop().Flush(std::chrono::seconds(30));
    auto kit = pipeline.loop().FindKit(sol::PmRecordKit::kId);
    size_t bodyBytes = 0;
    for (auto _ : state) {
        auto records = kit->Recorder()->FetchRecord(20, false);
        std::string batch = kit->CombineBatch(records);
        std::string body = sol::SLUtils::GetEncryptContent(batch, "devEventSecret16");
        bodyBytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bodyBytes);
}
BENCHMARK(BM_CutAndEncryptABatchOf20)->Unit(benchmark::kMillisecond);

void BM_FileAfter100000RecordsOffline(benchmark::State& state) {
    for (auto _ : state) {
        OfflinePipeline pipeline;
        for (int i = 0; i < 100000; ++i) {
            pipeline.loop().AddRecordMsg(sol::PmRecordKit::kId, EventOf2KB(i));
            if (i % 5000 == 4999) pipeline.loop().Flush(std::chrono::seconds(60));
        }
        pipeline.loop().Flush(std::chrono::seconds(60));
        auto kit = pipeline.loop().FindKit(sol::PmRecordKit::kId);
        state.counters["file_bytes"] = static_cast<double>(fs::file_size(kit->Recorder()->FileName()));
        state.counters["records_held"] = kit->Recorder()->RecordCount();
    }
}
BENCHMARK(BM_FileAfter100000RecordsOffline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
