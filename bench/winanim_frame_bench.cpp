// The busiest frames of two win animations: type 4 with all 52 cards travelling the path (the
// head object's update) and type 11 with the 12 quads of effect 22001 (projection and triangle
// building), update microseconds per frame (median and 99th percentile), and the offscreen
// render of the type-11 frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "effects/win_anim_material_effect.h"
#include "effects/win_anim_params.h"
#include "engine/anim/bezier_path.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// Exceptions are turned off in the parser, so a missing or malformed file comes back as a
// discarded JSON value instead of throwing.
nlohmann::json Doc(const char* file) {
    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/content/effects/winanim/" + file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Sorts the caller's samples in place, so their order in time is lost afterwards. It needs at
// least one sample. With 1000 samples it reads us[500] and us[990].
void Percentiles(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
}

void BM_PathFrame(benchmark::State& state) {
    const sol::Effect04Params p = sol::Effect04Params::FromJson(Doc("winanim_1005.json"));
    auto path = engine::BezierPath::FromControlPoints(p.pathTemplate);
    std::vector<engine::Node*> cards;
    // Zero-filled, so all 52 cards start at the beginning of the path and move together; the load
    // is the 52 look-ups, not the spread of the cards.
    std::vector<float> distance(52);
    engine::Node* root = engine::Node::Create("Root", nullptr);
    for (int i = 0; i < 52; ++i) cards.push_back(engine::Node::Create("Card", root));
    float head = 0;
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // What the head object does each frame with every card on the path.
        for (int i = 0; i < 52; ++i) {
            // A speed per second turned into a step at 60 frames a second: a speed of 600 moves a
            // card 10 units. Distances keep growing over the whole run, and endOfPathInstruction
            // decides where a card lies once it has passed the end.
            distance[i] += p.pathSpeed / 60.f;
            cards[i]->rect().anchoredPosition = path->PointAtDistance(distance[i], p.endOfPathInstruction);
        }
        head += p.headSpeed / 60.f;
        root->rect().anchoredPosition = path->PointAtDistance(head, p.endOfPathInstruction);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Percentiles(state, us);
    engine::Scene::Instance().Clear();
}
BENCHMARK(BM_PathFrame);

// Sets up the effect on a node of 1242 x 2208, the same size as the offscreen canvas of the render
// benchmark. The scene owns the node, so each benchmark clears the scene at its end.
struct Effect3D {
    engine::Node* node = nullptr;
    sol::Card3DEffect* effect = nullptr;
    Effect3D() {
        node = engine::Node::Create("Effect3D", nullptr);
        node->rect().sizeDelta = {1242, 2208};
        effect = node->AddComponent<sol::Card3DEffect>();
        effect->effect = *sol::Card3DTemplate::FromJson(Doc("effect3d_22001.json"));
    }
};

void BM_MaterialFrameUpdate(benchmark::State& state) {
    Effect3D e;
    sol::Camera3D cam = e.effect->effect.camera;
    std::vector<double> us;
    size_t triangles = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Time is advanced by hand because no scene update runs here; moving it gives each pass a
        // new moment of the animation to project.
        e.effect->time += 1 / 60.f;
        auto quads = sol::ProjectQuads(e.effect->Quads(), cam, e.effect->grid);
        // Three indices make a triangle, so a quad split into a grid of 2 x 2 cells would add 24 /
        // 3 = 8. The counting is inside the timed part.
        for (const auto& q : quads) triangles += q.indices.size() / 3;
        benchmark::DoNotOptimize(quads);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Percentiles(state, us);
    // One sample is stored per iteration, so us.size() is the number of frames.
    state.counters["triangles_per_frame"] = static_cast<double>(triangles) / static_cast<double>(us.size());
    engine::Scene::Instance().Clear();
}
BENCHMARK(BM_MaterialFrameUpdate);

// Times the whole iteration with the library's clock, so it has no percentiles of its own. No
// update of the scene is run; the effect's time is the one thing that changes between frames.
void BM_MaterialFrameRender(benchmark::State& state) {
    // Starts SDL without naming any subsystem; the renderer draws offscreen.
    SDL_Init(0);
    auto renderer = engine::Renderer::CreateOffscreen(1242, 2208);
    renderer->SetCanvasSize({1242, 2208});
    Effect3D e;
    for (auto _ : state) {
        e.effect->time += 1 / 60.f;
        renderer->BeginFrame();
        renderer->DrawScene(engine::Scene::Instance());
        renderer->EndFrame();
    }
    engine::Scene::Instance().Clear();
}
BENCHMARK(BM_MaterialFrameRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
