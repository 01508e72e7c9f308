// The video board against a still one: worker decode time per frame, main-thread upload time per
// frame, the memory a playing video holds, and the whole frame (update and offscreen render at the
// design size) with the board a still picture or the shipped video.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

const fs::path kVideo = fs::path(SOL_BINARY_DIR) / "assets" / "video" / "background_6.webm";
const fs::path kStill = fs::path(SOL_BINARY_DIR) / "art" / "background_6.png";

// Takes the second number of statm, the resident size in pages, and scales it by the page size:
// 25600 pages of 4096 bytes are 100 MB. Both numbers start at 0, so a file that cannot be read
// gives 0. The path exists on Linux.
double ResidentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One pass through the file on the worker, as fast as it goes.
void BM_VideoWorkerDecode(benchmark::State& state) {
    SetConsoleOutputEnabled(false);
    double ms = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // A new decoder for each pass, so the benchmark's own time includes opening the file. The
        // per-frame counter leaves that wait out of its sum by using the decoder's own
        // decodeSeconds.
        video::VideoDecoder decoder(kVideo, false);
        if (decoder.WaitOpened(std::chrono::seconds(10)) != video::VideoDecoder::State::Ready) {
            state.SkipWithError(("no video at " + kVideo.string()).c_str());
            return;
        }
        int64_t target = 0;
        while (!decoder.finished()) {
            auto* f = decoder.Take(target, std::chrono::milliseconds(1000));
            // The next target lies kAheadFrames past the frame just received, not one past it, so
            // this loop does not hold the worker to a frame-by-frame pace. When Take gives
            // nothing, the target stays and the same frame is asked for again.
            if (f) target = f->index + video::VideoDecoder::kAheadFrames;
            // A failed decoder ends the loop here, without relying on finished() to turn true.
            if (decoder.state() == video::VideoDecoder::State::Failed) break;
        }
        ms += decoder.decodeSeconds() * 1000;
        frames += decoder.framesDecoded();
    }
    // Total time over total frames of all passes, so a pass weighs by the frames it decoded.
    state.counters["decode_ms_per_frame"] = ms / static_cast<double>(frames);
    state.counters["frames_per_pass"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VideoWorkerDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

// Main thread: copy a decoded frame into the streaming texture and update it on the renderer.
void BM_VideoMainThreadUpload(benchmark::State& state) {
    SetConsoleOutputEnabled(false);
    SDL_Init(SDL_INIT_EVENTS);
    {
        // The inner block makes the decoder, texture and renderer go before SDL_Quit below, in
        // reverse order of their creation.
        auto renderer = Renderer::CreateOffscreen(1242, 2208);
        video::VideoDecoder decoder(kVideo, true);
        if (decoder.WaitOpened(std::chrono::seconds(10)) != video::VideoDecoder::State::Ready) {
            state.SkipWithError(("no video at " + kVideo.string()).c_str());
            return;
        }
        const auto info = decoder.info();
        auto texture = Texture::CreateStreaming(info.width, info.height, "video");
        int64_t next = 0;
        for (auto _ : state) {
            // Waiting for the worker is kept out of the timing; what remains is the copy and the
            // update on the renderer. Frames are asked for one by one from 0, so 240 iterations
            // reach index 239.
            state.PauseTiming();
            auto* f = decoder.Take(next++, std::chrono::milliseconds(1000));
            state.ResumeTiming();
            // The second argument is the length of a row in bytes, at 4 bytes a pixel.
            texture->UpdatePixels(f->pixels.data(), info.width * 4);
            benchmark::DoNotOptimize(texture->Acquire(renderer->sdl()));
        }
        state.counters["width"] = info.width;
        state.counters["height"] = info.height;
    }
    SDL_Quit();
}
BENCHMARK(BM_VideoMainThreadUpload)->Unit(benchmark::kMicrosecond)->Iterations(240);

// A table-sized frame: the board over the canvas and 60 cards on it.
struct Board {
    Node* root = nullptr;
    video::VideoPlayer* player = nullptr;

    // Both variants build the same tree with a RawImage on the root, so they differ just in where
    // the picture comes from. With video, the image's texture is left unset here and a VideoPlayer
    // is added to the same node. The scene and schedulers are process-wide, hence the clearing
    // before and after.
    explicit Board(bool video) {
        Scene::Instance().Clear();
        ResetSchedulersForTests();
        root = Node::Create("Bg");
        root->rect().Stretch();
        auto* raw = root->AddComponent<RawImage>();
        if (video) {
            player = root->AddComponent<video::VideoPlayer>();
            player->SetUrl(kVideo);
            player->Play();
        } else {
            raw->texture = Texture::FromFile(kStill);
        }
        // One opaque white 512 x 512 texture, 1 MB of pixels, shared by all the cards.
        std::vector<uint8_t> px(512 * 512 * 4, 255);
        auto atlas = Texture::FromRGBA(512, 512, px.data(), "atlas");
        for (int i = 0; i < 60; ++i) {
            Node* card = Node::Create("Card" + std::to_string(i), root);
            card->SetSize({160, 238});
            // Seven columns 176 apart, from x = -528 to 528, and rows 45 apart going down. Card 59
            // is in column 3 and row 8, at (0, 455); rows overlap because a card is 238 high.
            card->SetLocalPosition({-528.f + 176.f * (i % 7), 815.f - 45.f * (i / 7)});
            auto* img = card->AddComponent<RawImage>();
            img->texture = atlas;
            // Cuts the texture into 12 by 5 cells, one per card. i / 12 is an integer division
            // that picks the row, so card 59 starts at (11/12, 4/5).
            img->uvRect = {(i % 12) / 12.f, (i / 12) / 5.f, 1 / 12.f, 1 / 5.f};
        }
    }
    ~Board() {
        Scene::Instance().Clear();
        ResetSchedulersForTests();
    }
};

// range(0): 0 the still board, 1 the video board. The video plays as in a window (no lockstep),
// the game clock stepping 1/60 s a frame, so the board changes every 2.5 frames as it would.
void BM_FrameWithBoard(benchmark::State& state) {
    SetConsoleOutputEnabled(false);
    SDL_Init(SDL_INIT_EVENTS);
    const bool video = state.range(0) == 1;
    video::VideoPlayer::SetLockstep(false);
    {
        auto renderer = Renderer::CreateOffscreen(1242, 2208);
        // Read before the board exists, so resident_mb_added covers the scene, the atlas and the
        // board's picture or video, but not the renderer.
        const double before = ResidentMb();
        Board board(video);
        // Game time moves by exactly 1/60 s a frame however long the frame really took. 600
        // iterations are 10 s of game time, about 240 changes of the video picture.
        FakeClock& clock = Time::UseFakeClock();
        Scene& scene = Scene::Instance();
        // Starts at -1 so that frame 0 counts as a change.
        int64_t shown = -1, changes = 0;
        for (auto _ : state) {
            clock.Advance(1.0 / 60.0);
            Time::BeginFrame();
            // Updates and schedulers run before LateUpdate, and destroyed nodes are flushed before
            // drawing, so the renderer sees the finished state of the frame.
            scene.Update();
            TickSchedulers();
            scene.LateUpdate();
            scene.FlushDestroyed();
            renderer->BeginFrame();
            renderer->DrawScene(scene);
            renderer->EndFrame();
            if (board.player && board.player->frame() != shown) {
                shown = board.player->frame();
                ++changes;
            }
        }
        // Read while the board is still alive; after the block its memory could already have been
        // given back.
        state.counters["resident_mb_added"] = ResidentMb() - before;
        if (board.player) {
            state.counters["video_frames_shown"] = static_cast<double>(changes);
            if (auto* d = board.player->decoder())
                state.counters["decoder_buffers_mb"] = d->bufferBytes() / (1024.0 * 1024.0);
            // Width times height at 4 bytes a pixel: 1024 x 1024 would be 4 MB.
            if (board.player->texture())
                state.counters["texture_mb"] = board.player->texture()->width() *
                                               board.player->texture()->height() * 4 / (1024.0 * 1024.0);
        }
    }
    // Runs once the board and renderer are gone, but before SDL itself is shut down.
    TextRenderer::Instance().Shutdown();
    SDL_Quit();
}
BENCHMARK(BM_FrameWithBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
