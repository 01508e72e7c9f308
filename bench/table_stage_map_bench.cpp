// The challenge data and map at 200 chapters: building the chapter list from the configuration
// rows, and the map's refresh (the list set up and its visible chapter items filled from the
// shipped template). Reports median milliseconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "engine/app/application.h"
#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/routines/routine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "table/modes/stage_map_view.h"
#include "ui/ui_registration.h"

namespace {

constexpr int kChapters = 200;

// Replaces the shipped table sources with made-up rows. Odd chapters get 3 sections and even ones
// 5, so 200 chapters give 100 * 3 + 100 * 5 = 800 sections, with one item to each. Section ids are
// c * 10 + k with k at most 4, so they never collide: chapter 2 owns 20 to 24, and its id text is
// "20|21|22|23|24".
void UseGeneratedTables() {
    std::vector<sol::ChapterModel> chapters;
    std::vector<sol::SectionModel> sections;
    std::vector<sol::ItemModel> items;
    for (int c = 1; c <= kChapters; ++c) {
        const int count = c % 2 ? 3 : 5;
        std::string ids;
        for (int k = 0; k < count; ++k) {
            const int id = c * 10 + k;
            ids += (k ? "|" : "") + std::to_string(id);
            sections.push_back({id, 100000 + id, 3 + k % 3});
            items.push_back({100000 + id, 2, 3, -1, -1, std::to_string(13001 + id % 5)});
        }
        chapters.push_back({c, 102101, "34|102|51", "255|255|255", ids});
    }
    auto& t = sol::StageTables::Get();
    // The lambdas hold their own copies, because the local vectors are gone once this function
    // returns. A call also returns a fresh copy, so the copying counts in the time of whatever
    // reads the tables.
    t.chapters = [chapters] { return chapters; };
    t.sections = [sections] { return sections; };
    t.items = [items] { return items; };
}

void BM_BuildChapterList(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    sol::KPLog::Init(sol::KPLogType::Log, {std::make_shared<bench::QuietLog>()});
    UseGeneratedTables();
    for (auto _ : state) {
        // The list is rebuilt on the same singleton in each pass; reading its size through
        // DoNotOptimize keeps the result in use.
        sol::StageDataManager::Instance().BuildChapterList();
        benchmark::DoNotOptimize(sol::StageDataManager::Instance().GetChapterList().size());
    }
    // The table sources are process-wide, so they are put back before another benchmark runs.
    sol::StageTables::ResetForTests();
}
BENCHMARK(BM_BuildChapterList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StageMapRefresh(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "sol_stage_map_bench";
    std::filesystem::create_directories(dir);
    engine::platform::SetDataDir(dir);
    engine::Settings::ResetForTests();
    sol::KPPreferences::ResetForTests();
    sol::KPLog::Init(sol::KPLogType::Log, {std::make_shared<bench::QuietLog>()});
    engine::Scene::Instance().Clear();
    engine::ResetSchedulersForTests();
    engine::AppOptions o;
    o.headless = true;
    o.renderHeadless = false;
    auto app = std::make_unique<engine::Application>(o);
    app->Init();
    sol::RegisterUIComponents();
    sol::RegisterStageComponents();
    UseGeneratedTables();
    sol::StageDataManager::Instance().BuildChapterList();
    // Works out as chapter 100 and section 100 * 10 = 1000, the first section generated for that
    // chapter. A change to the id scheme in UseGeneratedTables has to be carried over here.
    sol::StageDataManager::Instance().SetNewestPosition({kChapters / 2, kChapters / 2 * 10, 0});
    engine::Node* ui = engine::Node::Create("UIArea", nullptr);
    ui->rect().Stretch();
    engine::Node* view = sol::LoadStageView(ui);
    auto* map = view ? view->GetComponent<sol::UIStageView>() : nullptr;
    if (!map) {
        state.SkipWithError("ui/StageView did not load");
        return;
    }
    for (auto _ : state) {
        // Refresh is a routine that advances as frames are stepped, so one iteration covers all
        // the frames from its start until it is no longer running, not a single call.
        engine::RoutineHandle h = engine::Routines::Start(map->ownerId(), map->Refresh(nullptr));
        while (engine::Routines::IsRunning(h)) app->StepFrame();
    }
    // The scene and the schedulers are emptied while the application still exists; the data folder
    // goes last, after everything that was set up on top of it.
    engine::Scene::Instance().Clear();
    engine::ResetSchedulersForTests();
    app.reset();
    sol::StageTables::ResetForTests();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StageMapRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
