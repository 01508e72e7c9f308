// A fireworks emitter at its peak: update cost per frame (median and p99 as counters) and the
// offscreen frame with it beside the same frame without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

namespace {

using namespace engine;

// Four bursts of 120 sparks from one point, falling and fading; the loop keeps it at its peak.
constexpr const char* kFireworks = R"({
  "duration": 1.6, "loop": true, "maxParticles": 600,
  "bursts": [{"time": 0, "count": 120, "cycles": 4, "interval": 0.3}],
  "shape": {"type": "circle", "radius": 12},
  "lifetime": [1.0, 1.6], "speed": [260, 540], "size": [10, 26], "rotation": [0, 360],
  "angularVelocity": [-180, 180], "startColor": [[1, 0.85, 0.35, 1], [1, 0.4, 0.7, 1]],
  "gravity": 320, "drag": 1.4,
  "sizeOverLife": [[0, 1], [1, 0.3]], "speedOverLife": [[0, 1], [1, 0.6]],
  "colorOverLife": [[0, 1, 1, 1, 1], [0.6, 1, 1, 1, 0.9], [1, 1, 1, 1, 0]],
  "blend": "add", "space": "world"})";

// Builds the spark image: white throughout, with the shape held in the alpha channel alone, so
// that the start colours can tint it.
SpritePtr SoftDot() {
    constexpr int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Adding 0.5 samples pixel centres on a -1 to 1 scale: x = 0 gives about -0.97 and x =
            // 31 about 0.97, which keeps the dot symmetric.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            // In the corners the distance reaches about 1.37, so the difference is negative there.
            // Without the clamp, squaring it below would make the corners visible again.
            float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * a * 255);
        }
    return Sprite::Whole(Texture::FromRGBA(n, n, px.data(), "dot"));
}

// Builds a scene with one emitter near its peak, for the lifetime of the object. The system
// pointer is borrowed from the global scene and is dead once the destructor clears it. A second
// instance would clear the scene of the first, so they must not overlap.
struct Fireworks {
    fx::ParticleSystem* system = nullptr;

    Fireworks() {
        SetConsoleOutputEnabled(false);
        Scene::Instance().Clear();
        Node* bg = Node::Create("Bg");
        bg->rect().Stretch();
        bg->AddComponent<Image>()->color = Color::FromRGBA8(12, 40, 70);
        Node* n = Node::Create("Fireworks", bg);
        n->rect().anchoredPosition = {0, 400};
        system = n->AddComponent<fx::ParticleSystem>();
        // The parse result is dereferenced at once, so kFireworks has to stay valid for the parser
        // when it is edited.
        system->SetEffect(
            std::make_shared<const fx::ParticleEffect>(*fx::ParticleEffect::Parse(kFireworks, nullptr)));
        system->sprite = SoftDot();
        // A fixed seed, set before Play, lets runs be compared with one another.
        system->seed = 1203;
        // The bursts come at 0, 0.3, 0.6 and 0.9 s, and the 56 steps below reach about 0.93 s. The
        // shortest lifetime is 1.0 s, so none of the 4 * 120 = 480 sparks has expired by then, and
        // the limit of 600 is not reached.
        system->Play();
        // To the peak: just after the fourth burst.
        for (int i = 0; i < 56; ++i) system->Step(1.f / 60);
    }
    ~Fireworks() { Scene::Instance().Clear(); }
};

void BM_FireworksUpdate(benchmark::State& state) {
    Fireworks f;
    std::vector<double> us;
    // fewest starts far above the 600-particle limit, so the first sample replaces it. It shows
    // how far the count dips while the effect loops: 6000 steps are 100 s, or 62.5 loops of 1.6 s.
    int most = 0, fewest = 1 << 30;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.system->Step(1.f / 60);
        // Read before push_back, so a reallocation of the sample vector does not show up in the
        // percentiles.
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        most = std::max(most, f.system->particleCount());
        fewest = std::min(fewest, f.system->particleCount());
    }
    std::sort(us.begin(), us.end());
    // Both figures are actual samples taken from the sorted list, without interpolation.
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["peak_particles"] = most;
    state.counters["fewest_particles"] = fewest;
}
BENCHMARK(BM_FireworksUpdate)->Iterations(6000);

// A frame of the software renderer at the design size; arg 1 draws the fireworks.
void BM_OffscreenFrame(benchmark::State& state) {
    Fireworks f;
    auto renderer = Renderer::CreateOffscreen(1242, 2208);
    renderer->SetCanvasSize({1242, 2208});
    // The emitter is built and stepped for both args and only hidden for arg 0, so the two results
    // differ by the drawing of the particles. Nothing steps it in the loop, so the load does not
    // fade during the run.
    f.system->node()->SetActive(state.range(0) == 1);
    for (auto _ : state) {
        renderer->BeginFrame();
        renderer->DrawScene(Scene::Instance());
        renderer->EndFrame();
    }
    state.counters["draw_calls"] = renderer->drawCallsLastFrame();
    state.counters["particles"] = state.range(0) == 1 ? f.system->particleCount() : 0;
    state.SetLabel(state.range(0) == 1 ? "with fireworks" : "empty canvas");
}
BENCHMARK(BM_OffscreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
