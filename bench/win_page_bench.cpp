// Open to Opened of the win page, loaded anew for every win (the view manager destroys a view
// when it closes): template read and parse, instantiation, set-up and the result labels. Median
// and 90th percentile in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "core/game/game_session_data.h"
#include "core/player/player_level_manager.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/services/core_services.h"
#include "engine/app/application.h"
#include "engine/app/scheduler.h"
#include "engine/assets/builtin_resources.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_WinPageOpenToOpened(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "sol_win_page_bench";
    bench::FreshProcess(dir);
    sol::UserDataDB::Instance().Init("1.0.0");
    sol::UserDataDB::Instance().AddRound({0, 1}, 1, 1, 620, 214, 97, "2026-12-30", 0);
    // A flat 100 for any level asked about, in place of a configured source. The setting is
    // static, so the teardown sets it back to nullptr.
    sol::PlayerLevelManager::SetLevelExpSource([](int) { return 100; });
    engine::Scene::Instance().Clear();
    engine::ResetSchedulersForTests();
    engine::AppOptions o;
    o.headless = true;
    o.renderHeadless = false;
    auto app = std::make_unique<engine::Application>(o);
    app->Init();
    // Templates are read from the source tree; the root has to be set before the page is first
    // opened.
    engine::assets::BuiltinResources::SetRoot(std::filesystem::path(SOL_SOURCE_DIR) / "content");
    sol::RegisterUIComponents();
    engine::Node* uiArea = engine::Node::Create("UIArea", nullptr);
    uiArea->rect().Stretch();
    auto& vm = sol::UIViewManager::Instance();
    vm.SetUIRoot(uiArea);
    std::vector<double> ms;
    for (auto _ : state) {
        // Each sample is taken with its own clock, because percentiles need the single values and
        // the library reports a combined time. Open alone does not finish the work: frames are
        // stepped until the view reports Opened, so their cost is part of the sample.
        const auto t0 = Clock::now();
        vm.Open("UIWinningPage");
        while (vm.GetViewState("UIWinningPage") != sol::UIViewState::Opened) app->StepFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Closing and the frame that lets it take effect stay outside both timings. Without them
        // the next Open would meet a page that is still there.
        state.PauseTiming();
        vm.Close("UIWinningPage");
        app->StepFrame();
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        // Indexes into the sorted samples: with 200 of them the median is ms[100] and the 90th
        // percentile ms[180]. The check above keeps an empty run from being indexed.
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    }
    // The scene goes first and the data folder last, after the view manager, the application and
    // the database singletons have been reset.
    engine::Scene::Instance().Clear();
    sol::UIViewManager::ResetForTests();
    app.reset();
    sol::PlayerLevelManager::SetLevelExpSource(nullptr);
    sol::UserDataDB::ResetForTests();
    sol::SqliteConnectionCache::ResetForTests();
    std::filesystem::remove_all(dir);
}
// The fixed count gives one sample per iteration, so the percentiles rest on 200 openings.
BENCHMARK(BM_WinPageOpenToOpened)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
