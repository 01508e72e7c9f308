// Frame cost of the playable table: update microseconds per frame (median and 99th percentile)
// while the deal flies, while a 10-card run is dragged, while auto-complete sends the cards home,
// while the bottom menu's clips play and while a 40-card shuffle gathers and deals out, and the
// offscreen render of the dealt table.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "core/deal/hand_record.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/app/application.h"
#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/input/event_system.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "engine/assets/builtin_resources.h"
#include "rewards/shuffle_prop_manager.h"
#include "table/auto_complete_controller.h"
#include "table/shuffle_animation.h"
#include "table/bottom_menu_view.h"
#include "table/game_area_controller.h"
#include "table/table_templates.h"
#include "table/table_layout.h"
#include "table/table_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Env {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "sol_table_bench";
    std::unique_ptr<engine::Application> app;
    sol::GameAreaController* table = nullptr;

    Env() {
        bench::FreshProcess(dir);
        sol::UserDataDB::Instance().Init("1.0.0");
        sol::GamePrefsStore::SetDrawOne(true);
        engine::Scene::Instance().Clear();
        engine::ResetSchedulersForTests();
        engine::AppOptions o;
        o.headless = true;
        o.renderHeadless = false;
        app = std::make_unique<engine::Application>(o);
        app->Init();
        // The table's templates as the package ships them.
        sol::TableTemplates::SetLoader([](int id, sol::TableTemplates::AssetCallback cb) {
            cb(id == sol::TableTemplates::BottomMenuResId
                   ? engine::assets::BuiltinResources::Load("ui/table/BottomMenuPanel.prefab",
                                                            engine::assets::AssetType::Prefab)
                   : nullptr);
        });
        table = sol::TableScene::Create(nullptr);
        Settle();
    }
    ~Env() {
        engine::Scene::Instance().Clear();
        engine::ResetSchedulersForTests();
        app.reset();
        sol::TableTemplates::ResetForTests();
        sol::UserDataDB::ResetForTests();
        sol::SqliteConnectionCache::ResetForTests();
        std::filesystem::remove_all(dir);
    }
    void Settle() {
        for (int i = 0;
             i < 600 && sol::GameSessionData::Instance().PlayState() == sol::GamePlayState::STARTING; ++i)
            app->StepFrame();
        for (int i = 0; i < 30; ++i) app->StepFrame();
    }
    double TimedFrame() {
        const auto t0 = Clock::now();
        app->StepFrame();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
};

void Report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// Every frame of deals of the built-in hand, from the first card's flight to the last landing.
void BM_DealAnimationFrame(benchmark::State& state) {
    Env env;
    std::vector<double> us;
    const auto ids = sol::HandRecord::BuiltInHand().CardIds();
    for (auto _ : state) {
        if (sol::GameSessionData::Instance().PlayState() != sol::GamePlayState::STARTING) {
            state.PauseTiming();
            env.table->StartGameWithDeal(ids);
            state.ResumeTiming();
        }
        us.push_back(env.TimedFrame());
    }
    Report(state, us);
}
BENCHMARK(BM_DealAnimationFrame)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

// A saved free-play table in the game's record form, a new game's counters.
std::string SavedTable(const std::string& hint, const std::string& solitaire, const std::string& faceUp,
                       const std::string& result, const std::string& cardids) {
    nlohmann::ordered_json t = {{"hint", hint},
                                {"reveal", ""},
                                {"solitaire", solitaire},
                                {"result", result},
                                {"moveCount", "0"},
                                {"score", "0"},
                                {"time", "0"},
                                {"gameStatus", "PLAYING"},
                                {"solitaireFaceUp", faceUp},
                                {"cardids", cardids},
                                {"difficult", "-1"},
                                {"handId", "-1"},
                                {"drawCount", "1"},
                                {"scoreLedger", nlohmann::ordered_json::object()},
                                {"scoreMode", "classic"},
                                {"stockResetCount", "0"}};
    return t.dump();
}

// A table whose first column holds a face-up run of ten, king of spades down to four of hearts.
std::string TenCardRunTable() {
    const std::vector<int> run = {48, 45, 42, 39, 32, 29, 26, 23, 16, 13};
    std::vector<int> stock;
    for (int id = 0; id < 52; ++id)
        if (std::find(run.begin(), run.end(), id) == run.end()) stock.push_back(id);
    auto join = [](const std::vector<int>& v, const char* sep) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + std::to_string(v[i]);
        return s;
    };
    std::vector<int> all = run;
    all.insert(all.end(), stock.begin(), stock.end());
    return SavedTable(join(stock, ","), join(run, ",") + "||||||", "1,1,1,1,1,1,1,1,1,1||||||", "|||",
                      join(all, "|"));
}

// Frames while the pointer drags the ten-card run around the table.
void BM_DragTenCardRunFrame(benchmark::State& state) {
    Env env;
    if (!env.table->Model().Restore(TenCardRunTable())) {
        state.SkipWithError("the ten-card table does not restore");
        return;
    }
    env.table->RecoveryCards();
    sol::TableCardView* king = env.table->Card(48);
    const engine::Vec2 grab = env.table->GetCardRoot()->LocalToWorld(king->Position() + engine::Vec2{0, 85});
    auto& es = engine::EventSystem::Instance();
    es.InjectPointerDown(grab);
    env.app->StepFrame();
    std::vector<double> us;
    int i = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(i++ % 120) / 120.0f;
        es.InjectPointerMove(grab + engine::Vec2{-600 * t, -300 * t - 40});
        us.push_back(env.TimedFrame());
    }
    es.InjectPointerUp(grab);
    env.app->StepFrame();
    Report(state, us);
}
BENCHMARK(BM_DragTenCardRunFrame)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

// Every card face up: each suit in a column of its own, king at the bottom, ace on top, so
// auto-complete sends all 52 home one tick at a time.
std::string SuitColumnsTable() {
    std::string solitaire, faceUp, all;
    for (int c = 0; c < 7; ++c) {
        if (c) {
            solitaire += "|";
            faceUp += "|";
        }
        if (c >= 4) continue;
        for (int rank = 13; rank >= 1; --rank) {
            const int id = (rank - 1) * 4 + c;
            solitaire += (rank < 13 ? "," : "") + std::to_string(id);
            faceUp += rank < 13 ? ",1" : "1";
        }
    }
    for (int id = 0; id < 52; ++id) all += (id ? "|" : "") + std::to_string(id);
    return SavedTable("", solitaire, faceUp, "|||", all);
}

// Frames while auto-complete runs: the 0.12 s tick, the cards flying home, the win after it.
void BM_AutoCompleteFrame(benchmark::State& state) {
    Env env;
    const std::string table = SuitColumnsTable();
    std::vector<double> us;
    for (auto _ : state) {
        if (sol::GameSessionData::Instance().PlayState() != sol::GamePlayState::AUTO_COMPLETE) {
            state.PauseTiming();
            if (!env.table->Model().Restore(table)) {
                state.SkipWithError("the suit-column table does not restore");
                return;
            }
            env.table->RecoveryCards();
            env.table->GetAutoCompleteController()->BeginAutoComplete();
            state.ResumeTiming();
        }
        us.push_back(env.TimedFrame());
    }
    Report(state, us);
}
BENCHMARK(BM_AutoCompleteFrame)->Iterations(3000);

// Frames while the bottom menu slides open and shut, over and over.
void BM_MenuClipFrame(benchmark::State& state) {
    Env env;
    sol::BottomMenuView* menu = sol::BottomMenuController::Instance().View();
    if (!menu) {
        state.SkipWithError("the bottom menu template did not load");
        return;
    }
    std::vector<double> us;
    for (auto _ : state) {
        if (menu->menuState == sol::BottomMenuState::Opened) menu->Close();
        if (menu->menuState == sol::BottomMenuState::Closed) menu->Open();
        us.push_back(env.TimedFrame());
    }
    Report(state, us);
}
BENCHMARK(BM_MenuClipFrame)->Iterations(3000);

// Aces to threes on the foundations; the other 40 cards dealt as a new game would (28 in the
// columns, the top of each face up) and 12 in the stock, so a shuffle animates 40 cards.
std::string FortyCardShuffleTable() {
    std::string solitaire, faceUp, hint, all;
    int id = 12;
    for (int c = 0; c < 7; ++c) {
        if (c) {
            solitaire += "|";
            faceUp += "|";
        }
        for (int r = 0; r <= c; ++r, ++id) {
            solitaire += (r ? "," : "") + std::to_string(id);
            faceUp += (r ? "," : "") + std::string(r == c ? "1" : "0");
        }
    }
    for (; id < 52; ++id) hint += (hint.empty() ? "" : ",") + std::to_string(id);
    for (int i = 0; i < 52; ++i) all += (i ? "|" : "") + std::to_string(i);
    return SavedTable(hint, solitaire, faceUp, "0,4,8|1,5,9|2,6,10|3,7,11", all);
}

// Frames of a 40-card shuffle's gather (its first 0.5 s) and deal-out (its last second); the
// wiggle between them is not counted.
void BM_ShuffleGatherAndDealOutFrame(benchmark::State& state) {
    Env env;
    const std::string table = FortyCardShuffleTable();
    sol::ShufflePropManager& shuffle = sol::ShufflePropManager::Instance();
    shuffle.Init(env.table);
    constexpr size_t kGatherFrames = 30, kDealOutFrames = 60;
    std::vector<double> us, run;
    auto keep = [&] {
        if (run.size() < kGatherFrames + kDealOutFrames) return;
        us.insert(us.end(), run.begin(), run.begin() + kGatherFrames);
        us.insert(us.end(), run.end() - kDealOutFrames, run.end());
    };
    for (auto _ : state) {
        if (!shuffle.IsBusy()) {
            state.PauseTiming();
            keep();
            run.clear();
            if (!env.table->Model().Restore(table)) {
                state.SkipWithError("the 40-card table does not restore");
                return;
            }
            env.table->RecoveryCards();
            if (sol::ShuffleAnimation::AnimationList(env.table->Data()).size() != 40 || !shuffle.Use()) {
                state.SkipWithError("no 40-card shuffle");
                return;
            }
            state.ResumeTiming();
        }
        run.push_back(env.TimedFrame());
    }
    Report(state, us);
}
BENCHMARK(BM_ShuffleGatherAndDealOutFrame)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

// Software renders of the dealt table at 1242 x 2208: drawn whole (nothing kept from the frame
// before), a frame in which one card moves, and a frame in which nothing changed.
enum class RenderCase { Whole, OneCardMoves, Unchanged };

void RenderDealtTable(benchmark::State& state, RenderCase what) {
    Env env;
    engine::Renderer* r = env.app->renderer();
    auto frame = [&] {
        r->BeginFrame();
        r->DrawScene(engine::Scene::Instance());
        r->EndFrame();
    };
    frame();
    engine::Node* card = env.table->Card(sol::HandRecord::BuiltInHand().CardIds()[0])->node();
    const engine::Vec2 home = card->rect().anchoredPosition;
    int i = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        if (what == RenderCase::Whole) r->Invalidate();
        if (what == RenderCase::OneCardMoves)
            card->rect().anchoredPosition = home + engine::Vec2{static_cast<float>(i++ % 40), 0};
        frame();
        pixels += r->pixelsDrawnLastFrame();
    }
    card->rect().anchoredPosition = home;
    state.counters["pixels_drawn"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = r->drawCallsLastFrame();
}
void BM_OffscreenRenderDealtTable(benchmark::State& state) { RenderDealtTable(state, RenderCase::Whole); }
void BM_OffscreenRenderOneCardMoves(benchmark::State& state) {
    RenderDealtTable(state, RenderCase::OneCardMoves);
}
void BM_OffscreenRenderUnchanged(benchmark::State& state) { RenderDealtTable(state, RenderCase::Unchanged); }
BENCHMARK(BM_OffscreenRenderDealtTable)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OffscreenRenderOneCardMoves)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OffscreenRenderUnchanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The hit test of one pointer event over the dealt table, at points over cards, slots and the board.
void BM_RaycastDealtTable(benchmark::State& state) {
    Env env;
    std::vector<engine::Vec2> points;
    for (int y = 100; y < 2200; y += 150)
        for (int x = 40; x < 1242; x += 160) points.push_back({static_cast<float>(x), static_cast<float>(y)});
    auto& es = engine::EventSystem::Instance();
    const auto& scene = engine::Scene::Instance();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        engine::Node* hit = es.Raycast(scene, points[i++ % points.size()]);
        hits += hit != nullptr;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_RaycastDealtTable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
