// Peak memory of the whole program playing headless: the real start-up to the main page, into
// free play, then stock draws and taps on the waste for half a minute of game time, every frame drawn
// offscreen. Peak RSS is per process, so bench/memory_run.sh runs this several times.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/app_wiring.h"
#include "core/game/game_session_data.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/input/event_system.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_writer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"
#include "table/table_layout.h"
#include "ui/ui_view_manager.h"

namespace {

double RssMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}

engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(sol::SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

void BM_PlayHeadless(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    const auto dir =
        std::filesystem::temp_directory_path() / ("sol_play_memory_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    for (auto _ : state) {
        engine::AppOptions o;
        o.headless = true;
        o.dataDir = dir.string();
        o.quitOnEscape = false;
        engine::Application app(o);
        if (!app.Init()) {
            state.SkipWithError("the application does not start");
            return;
        }
        sol::AppWiring::RegisterModules();
        sol::AppWiring::BuildFirstScreen();
        auto step = [&](int frames) {
            for (int i = 0; i < frames; ++i) app.StepFrame();
        };
        for (int i = 0; i < 600 && !sol::AppWiring::IsMainPageShown(); ++i) step(1);
        // The start-up notices are closed as a player would; the page's buttons wait for them.
        for (int i = 0; i < 600; ++i) {
            auto& views = sol::UIViewManager::Instance();
            if (sol::UIBaseView* top = views.TopView()) {
                if (views.GetViewState(top->GetName()) == sol::UIViewState::Opened) top->Close();
            } else if (auto& idle = sol::MainAreaController::Services().isPopupQueueEmpty; !idle || idle()) {
                break;
            }
            step(1);
        }
        state.counters["main_page_rss_mb"] = RssMb("VmRSS:");
        auto* page = CanvasChild("MainArea")->GetComponent<sol::MainAreaController>();
        page->OnFreedomClick();
        for (int i = 0; i < 600 && sol::GameModeSwitch::Get()->isSwitching(); ++i) step(1);
        step(120);  // the deal
        engine::Node* area = CanvasChild("GameArea");
        auto* table = area ? area->GetComponent<sol::GameAreaController>() : nullptr;
        if (!table || !table->GetCardRoot()) {
            state.SkipWithError("free play did not open");
            return;
        }
        auto& es = engine::EventSystem::Instance();
        auto tap = [&](engine::Vec2 panelPoint) {
            const engine::Vec2 p = table->GetCardRoot()->LocalToWorld(panelPoint);
            es.InjectPointerDown(p);
            step(1);
            es.InjectPointerUp(p);
            step(29);
        };
        for (int round = 0; round < 30; ++round) {
            tap(sol::TableLayout::StockPosition());  // a draw, or the recycle once the stock is empty
            tap(sol::TableLayout::WasteCardPosition(0));
        }
        state.counters["playing_rss_mb"] = RssMb("VmRSS:");
        state.counters["peak_rss_mb"] = RssMb("VmHWM:");
    }
    sol::KPLog::Close();
    // The store writer may still be replacing a file in the folder.
    engine::platform::StoreWriter::Instance().FlushAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_PlayHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
