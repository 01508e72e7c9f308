// The running game's frames while it dates its day by the time server: the worst and the 99th
// percentile frame time over 10 s of frames paced at 60 per second on the main page, with the
// time server silent (every ask waits its 5 s time-out and is asked again) against a run with no
// network time at all. Every frame asks for the date, more often than any player flow would.
// Drawing is left out: it costs the same in both runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "app/app_wiring.h"
#include "config/quillon/kp_quillon.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/routines/routine.h"
#include "engine/routines/timers.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/network_time/ntp_time_client.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/singleton_obj.h"
#include "tools/content_server/sntp_responder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameTimes {
    double worstMs = 0, p99Ms = 0, medianMs = 0;
    int requests = 0;
};

FrameTimes RunTenSeconds(bool silentServer) {
    namespace fs = std::filesystem;
    engine::SetConsoleOutputEnabled(false);
    fs::path dir = fs::temp_directory_path() / ("sol_time_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::platform::SetDataDir(dir);
    engine::Settings::ResetForTests();
    sol::KPPreferences::ResetForTests();
    sol::KPAppCnfManager::ResetForTests();
    sol::KPFAppInfo::ResetForTests();
    sol::KPLog::ResetForTests();
    sol::SolitaireLauncher::ResetModulesForTests();
    sol::KPQuillon::ResetForTests();
    sol::AppWiring::ResetForTests();
    sol::NtpTimeClient::ResetForTests();

    content_server::SntpResponder sntp;
    sntp.SetMode(content_server::SntpMode::Silent);
    if (silentServer) sntp.Start("127.0.0.1", 0);
    sol::NtpTimeClient::SetServerHostForTests(silentServer ? "127.0.0.1:" + std::to_string(sntp.port()) : "");

    FrameTimes out;
    sol::AppWiring::RegisterModules();
    {
        engine::AppOptions o;
        o.headless = true;
        o.renderHeadless = false;
        o.quitOnEscape = false;
        engine::Application app(o);
        app.Init();
        sol::KPLog::Init(sol::KPLogType::Log, {std::make_shared<bench::QuietLog>()});
        sol::AppWiring::BuildFirstScreen();
        for (int i = 0; i < 1200 && !sol::AppWiring::IsMainPageShown(); ++i) app.StepFrame();
        std::vector<double> ms;
        auto next = Clock::now();
        for (int frame = 0; frame < 600; ++frame) {
            const auto t0 = Clock::now();
            sol::NetworkTimeHelper::Now();
            app.StepFrame();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            next += std::chrono::microseconds(16'667);
            std::this_thread::sleep_until(next);
        }
        std::sort(ms.begin(), ms.end());
        out.worstMs = ms.back();
        out.p99Ms = ms[ms.size() * 99 / 100];
        out.medianMs = ms[ms.size() / 2];
        out.requests = sntp.RequestCount();
        sol::SingletonObj::ReleaseAll();
    }
    sntp.Stop();
    engine::Routines::ResetForTests();
    engine::Timers::ResetForTests();
    sol::AppWiring::ResetForTests();
    sol::NtpTimeClient::ResetForTests();
    sol::KPLog::Close();
    sol::KPLog::ResetForTests();
    fs::remove_all(dir);
    return out;
}

void Report(benchmark::State& state, bool silent) {
    FrameTimes t;
    for (auto _ : state) t = RunTenSeconds(silent);
    state.counters["worst_ms"] = t.worstMs;
    state.counters["p99_ms"] = t.p99Ms;
    state.counters["median_ms"] = t.medianMs;
    state.counters["sntp_requests"] = t.requests;
}

void BM_MainPageFramesSilentTimeServer(benchmark::State& state) { Report(state, true); }
void BM_MainPageFramesWithoutNetworkTime(benchmark::State& state) { Report(state, false); }

BENCHMARK(BM_MainPageFramesSilentTimeServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MainPageFramesWithoutNetworkTime)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
