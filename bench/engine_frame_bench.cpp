// Frame cost of a table-sized scene: 60 card images, 20 labels, 30 running tweens.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/routines/routine.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// Measures a table-like scene per frame, with updates alone and with offscreen drawing, and the
// cost of destroying many nodes that own scheduled work. TableScene fills the global scene with
// nodes and endless tweens, and Step advances a fake clock by one frame and runs the update passes
// in order. Scene, schedulers and clock are process-wide, so a benchmark clears the scene and
// schedulers before it builds, and two TableScenes must not be alive at once.
struct TableScene {
    std::vector<Node*> cards;

    TableScene() {
        Scene::Instance().Clear();
        ResetSchedulersForTests();
        Time::UseFakeClock();
        std::vector<uint8_t> px(512 * 512 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<uint8_t>(i / 4 % 251);
            px[i + 1] = 200;
            // i counts bytes and a row holds 512 * 4 = 2048 of them, so this is the row number,
            // wrapping to 0 at row 256.
            px[i + 2] = static_cast<uint8_t>(i / 2048);
            px[i + 3] = 255;
        }
        auto atlas = Texture::FromRGBA(512, 512, px.data(), "atlas");
        Node* board = Node::Create("Board");
        board->rect().Stretch();
        board->AddComponent<Image>()->color = Color::FromRGBA8(20, 110, 50);
        Node* panel = Node::Create("Cards", board);
        panel->rect().Stretch();
        for (int i = 0; i < 60; ++i) {
            Node* card = Node::Create("Card" + std::to_string(i), panel);
            card->SetSize({160, 238});
            // Seven columns 176 apart and centred on 0: card 0 sits at x -528, card 6 at 528. Rows
            // are 45 apart while cards are 238 high, so they overlap as in a real pile. Card 59 is
            // in row 8, at x 0 and y 455.
            card->SetLocalPosition({-528.f + 176.f * (i % 7), 815.f - 45.f * (i / 7)});
            auto* img = card->AddComponent<RawImage>();
            img->texture = atlas;
            // The texture is cut into 12 x 5 cells, one for each of the 60 cards; card 13 takes
            // column 1, row 1. The row relies on i / 12 being an integer division.
            img->uvRect = {(i % 12) / 12.f, (i / 12) / 5.f, 1 / 12.f, 1 / 5.f};
            cards.push_back(card);
        }
        for (int i = 0; i < 20; ++i) {
            Node* label = Node::Create("Label" + std::to_string(i), board);
            label->SetSize({400, 60});
            label->SetLocalPosition({-400.f + 400.f * (i % 3), -900.f + 70.f * (i / 3)});
            auto* t = label->AddComponent<Text>();
            // Labels 0, 4, 8, 12 and 16 also carry two non-Latin characters, so glyphs outside
            // ASCII are part of the text load.
            t->text = "Score " + std::to_string(i * 125) + (i % 4 == 0 ? " 分数" : "");
            t->settings.fontSize = 40;
        }
        for (int i = 0; i < 30; ++i) {
            Node* card = cards[static_cast<size_t>(i)];
            Vec2 from = card->rect().anchoredPosition;
            // Durations run from 0.5 to 0.79 s, so the tweens drift apart instead of turning
            // together. Endless loops keep all 30 running however many iterations are timed.
            Tweens::Move(card, Float2{from.x, from.y}, Float2{from.x + 40, from.y - 300}, 0.5 + 0.01 * i,
                         [card](Float2 p) {
                             card->rect().anchoredPosition = {p.x, p.y};
                         })
                .SetLoops(-1, LoopType::Yoyo);
        }
    }
    ~TableScene() {
        // The tween callbacks hold raw card pointers, so the schedulers are reset right after the
        // nodes go, with no tick in between.
        Scene::Instance().Clear();
        ResetSchedulersForTests();
    }
};

void Step(FakeClock& clock) {
    Scene& scene = Scene::Instance();
    // A frame is 1/60 s of engine time however long the iteration really takes, so the tweens do
    // the same work on fast and slow machines. The clock moves before BeginFrame so that the new
    // frame sees the new time.
    clock.Advance(1.0 / 60.0);
    Time::BeginFrame();
    scene.Update();
    TickSchedulers();
    scene.LateUpdate();
    scene.FlushDestroyed();
}

void BM_FrameUpdate(benchmark::State& state) {
    SetConsoleOutputEnabled(false);
    TableScene table;
    // TableScene has already switched to the fake clock; this call is for the reference that Step
    // advances.
    FakeClock& clock = Time::UseFakeClock();
    for (auto _ : state) Step(clock);
    state.counters["tweens"] = Tweens::Count();
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Offscreen software rendering at the design size (1242) and at half size (621).
void BM_FrameRenderOffscreen(benchmark::State& state) {
    SetConsoleOutputEnabled(false);
    SDL_Init(SDL_INIT_EVENTS);
    int w = static_cast<int>(state.range(0));
    // Multiplying first keeps the ratio in integer arithmetic: 1242 gives 2208 and 621 gives 1104,
    // whereas 2208 / 1242 on its own would be 1.
    int h = w * 2208 / 1242;
    {
        // The enclosing block destroys the table and then the renderer before the text renderer
        // and SDL are shut down below.
        auto renderer = Renderer::CreateOffscreen(w, h);
        TableScene table;
        FakeClock& clock = Time::UseFakeClock();
        for (auto _ : state) {
            Step(clock);
            renderer->BeginFrame();
            renderer->DrawScene(Scene::Instance());
            renderer->EndFrame();
        }
        state.counters["draw_calls"] = renderer->drawCallsLastFrame();
    }
    TextRenderer::Instance().Shutdown();
    SDL_Quit();
}
BENCHMARK(BM_FrameRenderOffscreen)
    ->Arg(1242)
    ->Arg(621)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Destroying n nodes one by one, each owning a tween, a timer and a routine, with one flush: the
// cost should grow with n, not with n times everything the schedulers hold.
Routine Idle() {
    // Never finishes by itself, so a node that owns it still has a live routine when it is
    // destroyed.
    for (;;) co_await NextFrame{};
}

void BM_DestroyNodes(benchmark::State& state) {
    SetConsoleOutputEnabled(false);
    Scene::Instance().Clear();
    ResetSchedulersForTests();
    Time::UseFakeClock();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Node* parent = Node::Create("Parent");
        std::vector<Node*> nodes;
        for (int i = 0; i < n; ++i) {
            Node* node = Node::Create("N" + std::to_string(i), parent);
            node->AddComponent<Image>();
            // No scheduler tick runs between here and the destruction, so the tween, the timer and
            // the routine are all still pending when timing resumes.
            Tweens::Fade(node->ownerId(), 0.f, 1.f, 1.0, [](float) {});
            Timers::After(node->ownerId(), 5.0, [] {});
            Routines::Start(node->ownerId(), Idle());
            nodes.push_back(node);
        }
        state.ResumeTiming();
        // Only the destroy calls and the single flush are timed. The parent is left for the
        // untimed Clear below.
        for (Node* node : nodes) Destroy(node);
        Scene::Instance().FlushDestroyed();
        state.PauseTiming();
        Scene::Instance().Clear();
        ResetSchedulersForTests();
        state.ResumeTiming();
    }
    state.counters["nodes"] = n;
}
BENCHMARK(BM_DestroyNodes)
    ->Arg(80)
    ->Arg(640)
    ->Arg(5120)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
