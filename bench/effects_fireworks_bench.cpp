// The shipped fireworks (impact 1203's template) at their peak over the dealt table: the update
// of their emitters per frame (median and p99) and the offscreen frame with them beside the bare
// table, with its draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "bench/bench_support.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "effects/effect_assets.h"
#include "engine/app/application.h"
#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/app/scheduler.h"
#include "engine/prefab/ui_prefab_types.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "table/game_area_controller.h"
#include "table/table_scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::assets::AssetType;

// Measures a fireworks prefab over a dealt table, as particle update time and as offscreen frame
// time. Env starts the game headless, steps it until the deal is over, and instantiates the prefab
// on the table from files read straight off the disk. It then runs the emitters forward by a fixed
// number of steps, so measurements begin at the same moment of the effect. Its destructor empties
// the scene and resets the shared singletons, which lets the next benchmark build a new Env in the
// same process.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    // A file that is missing or empty gives an empty vector, not an error, and leaves the decision
    // to DecodeAsset.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    return {s.begin(), s.end()};
}

// The template and the effects atlas as the bundle carries them, without the bundle.
engine::assets::AssetPtr Shipped(int resId) {
    const std::filesystem::path art = std::filesystem::path(SOL_BINARY_DIR) / "art";
    if (resId == sol::EffectAssets::FxAtlasResId)
        return engine::assets::DecodeAsset(
            AssetType::Atlas, AssetType::Atlas, "fx", ReadBytes(art / "fx.spriteatlas"),
            [&art](const std::string& file) -> engine::TexturePtr {
                // The atlas refers to its images by file name; each is decoded from the same
                // folder. A failed decode is passed on as a null texture.
                auto t = engine::assets::As<engine::assets::TextureAsset>(engine::assets::DecodeAsset(
                    AssetType::Texture, AssetType::Texture, file, ReadBytes(art / file), {}, nullptr));
                return t ? t->texture : nullptr;
            },
            nullptr);
    // Every id other than the atlas's ends up here, so the loader installed by Env answers them
    // all with this prefab.
    return engine::assets::DecodeAsset(
        AssetType::Prefab, AssetType::Prefab, "84203",
        ReadBytes(std::filesystem::path(SOL_SOURCE_DIR) / "content" / "effects" / "fx_fireworks.prefab"), {},
        nullptr);
}

struct Env {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "sol_fireworks_bench";
    std::unique_ptr<engine::Application> app;
    engine::Node* fireworks = nullptr;
    std::vector<engine::fx::ParticleSystem*> emitters;

    Env() {
        bench::FreshProcess(dir);
        sol::UserDataDB::Instance().Init("1.0.0");
        // Scene and schedulers are process-wide, so whatever came before is cleared before the
        // application starts.
        engine::Scene::Instance().Clear();
        engine::ResetSchedulersForTests();
        engine::RegisterUIPrefabTypes();
        engine::AppOptions o;
        o.headless = true;
        o.renderHeadless = false;
        app = std::make_unique<engine::Application>(o);
        app->Init();
        sol::GameAreaController* table = sol::TableScene::Create(nullptr);
        // Steps frames until the play state leaves STARTING. The cap of 600 keeps a deal that
        // never finishes from hanging the benchmark.
        for (int i = 0;
             i < 600 && sol::GameSessionData::Instance().PlayState() == sol::GamePlayState::STARTING; ++i)
            app->StepFrame();
        sol::EffectAssets::ResetForTests();
        // Installed before LoadAtlas so that the atlas request is answered from here. The callback
        // runs inside the call, so no frame has to be stepped to receive the answer.
        sol::EffectAssets::SetLoaderForTests([](int resId, sol::AssetCallback cb) { cb(Shipped(resId)); });
        sol::EffectAssets::LoadAtlas();
        fireworks = sol::EffectAssets::Instantiate(Shipped(84203), table->node());
        // If the prefab was not built, emitters stays empty and fireworks null. The update
        // benchmark then stops with an error, while the frame benchmark just skips SetActive.
        if (fireworks) fireworks->GetComponentsInChildren<engine::fx::ParticleSystem>(emitters);
        ToPeak();
    }
    ~Env() {
        // The scene is emptied while the application still exists, and the database objects are
        // reset before their folder is deleted.
        engine::Scene::Instance().Clear();
        engine::ResetSchedulersForTests();
        app.reset();
        sol::EffectAssets::ResetForTests();
        sol::UserDataDB::ResetForTests();
        sol::SqliteConnectionCache::ResetForTests();
        std::filesystem::remove_all(dir);
    }
    int Particles() const {
        int n = 0;
        for (auto* e : emitters) n += e->particleCount();
        return n;
    }
    // From the start to the frame with the most live particles (the last shell has burst).
    void ToPeak() {
        // All emitters are restarted before the first one is stepped, so they stay in time with
        // each other. The 78 steps of 1/60 s below bring the effect to 1.3 s. The restart also
        // makes repeated calls possible from a later point in the effect.
        for (auto* e : emitters) {
            e->Clear(false);
            e->Play(false);
        }
        for (int i = 0; i < 78; ++i)
            for (auto* e : emitters) e->Step(1.f / 60);
    }
};

void BM_FireworksUpdateAtPeak(benchmark::State& state) {
    Env env;
    if (env.emitters.empty()) {
        state.SkipWithError("the fireworks template does not build");
        return;
    }
    std::vector<double> us;
    int frame = 0, most = 0;
    for (auto _ : state) {
        // Around the peak: twelve frames, then back to the peak.
        if (++frame % 12 == 0) {
            // Iterations 12, 24, 36 and so on rewind first, so no sample lies more than 12 steps,
            // or 0.2 s, past the peak. The 78 steps of the rewind stay out of the framework's
            // timing.
            state.PauseTiming();
            env.ToPeak();
            state.ResumeTiming();
        }
        // The counters use this clock and cover the emitter steps alone. The framework's own time
        // per iteration also includes storing the sample and counting the particles.
        const auto t0 = Clock::now();
        for (auto* e : env.emitters) e->Step(1.f / 60);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        most = std::max(most, env.Particles());
    }
    std::sort(us.begin(), us.end());
    // With 6000 samples the sorted positions are 3000 for the median and 5940 for the 99th
    // percentile.
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["peak_particles"] = most;
    state.counters["emitters"] = static_cast<double>(env.emitters.size());
}
BENCHMARK(BM_FireworksUpdateAtPeak)->Iterations(6000);

// The dealt table drawn offscreen at 1242 x 2208; arg 1 with the fireworks at their peak.
void BM_OffscreenDealtTable(benchmark::State& state) {
    Env env;
    // Both args pay for the same setup, and arg 0 merely hides the node. The loop below draws
    // without stepping the emitters, so the particles stay as the setup left them from frame to
    // frame.
    if (env.fireworks) env.fireworks->SetActive(state.range(0) == 1);
    engine::Renderer* r = env.app->renderer();
    for (auto _ : state) {
        r->BeginFrame();
        r->DrawScene(engine::Scene::Instance());
        r->EndFrame();
    }
    state.counters["draw_calls"] = r->drawCallsLastFrame();
    // Arg 0 reports a literal 0, because its hidden emitters were stepped to the peak as well.
    state.counters["particles"] = state.range(0) == 1 ? env.Particles() : 0;
    state.SetLabel(state.range(0) == 1 ? "with fireworks" : "bare table");
}
BENCHMARK(BM_OffscreenDealtTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
