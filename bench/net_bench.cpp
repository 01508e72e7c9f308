// Downloads over loopback from our content server in-process: throughput and peak memory of one
// 50 MB body into a file, and what ten transfers at once cost the main thread per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/platform/paths.h"
#include "engine/time/time.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/download/kp_download_queue.h"
#include "foundation/singleton_obj.h"
#include "tools/content_server/content_server.h"

namespace {

namespace fs = std::filesystem;

// Times downloads from an HTTP server in the same process: one large body written to a file, and
// ten throttled transfers sampled frame by frame. Each benchmark writes its bodies under a folder
// named after the process id, serves them, and drives the client from this thread, through its
// update function or the schedulers. At the end the client is shut down first, then the server,
// and the folder is removed last, when neither should still need its files.
fs::path Root() { return fs::temp_directory_path() / ("sol_net_bench_" + std::to_string(::getpid())); }

void WriteBody(const fs::path& p, size_t bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(1 << 20);
    uint32_t x = 7;
    // Fills one 1 MiB block from a linear congruential sequence with a fixed start, so the body is
    // the same on every run. Unsigned overflow wraps by definition. The top byte is used because
    // the low bits of such a sequence repeat after a short period.
    for (auto& c : chunk) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    for (size_t left = bytes; left > 0;) {
        // The same block is written again and again, 50 times for 50 MiB; a size that is not a
        // whole number of blocks ends with a shorter write.
        size_t n = std::min(left, chunk.size());
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
}

// Resident-set high-water mark in KiB, after an optional reset.
long PeakRssKiB(bool reset) {
    // On Linux, writing 5 to this file resets the high-water mark to the current resident size.
    // The temporary stream closes at the end of the statement, so the reset is done before the
    // status is read.
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream in("/proc/self/status");
    std::string line;
    // The label is six characters long; stol skips the blanks after it and stops at the unit.
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    // Reached when there is no such line, for instance on a system without /proc.
    return -1;
}

void BM_Loopback50MBToFile(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    const size_t bytes = 50u << 20;
    WriteBody(Root() / "res" / "big_1", bytes);
    content_server::ContentServer server(Root());
    server.Add(content_server::MakeResRoutes());
    server.Start();
    // The baseline is taken with the server already running, so its start-up cost is left out.
    // Memory it uses while sending still counts as growth, since it shares the process.
    long before = PeakRssKiB(true), peak = 0;
    for (auto _ : state) {
        engine::net::RequestOptions o;
        o.url = server.BaseUrl() + "/res/big_1";
        o.file = Root() / "out.bin";
        auto req = engine::net::Http::Send(o);
        while (!req->isDone()) {
            engine::net::Http::Update();
            // Keeps the polling loop from spinning, at the price of noticing the end of the
            // transfer a little late.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The size is compared as well, so a truncated file counts as a failure even with a good
        // status.
        if (!req->response().ok() || req->response().fileBytes != static_cast<int64_t>(bytes))
            state.SkipWithError("download failed");
        peak = std::max(peak, PeakRssKiB(false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peak - before) / 1024.0;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    engine::net::Http::Shutdown();
    server.Stop();
    fs::remove_all(Root());
}
BENCHMARK(BM_Loopback50MBToFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Ten file items through a queue of ten, each body throttled so they all run for the whole
// measurement; every frame's TickSchedulers (answers, the items' routines) is timed.
void BM_MainThreadPerFrameTenTransfers(benchmark::State& state) {
    engine::SetConsoleOutputEnabled(false);
    const fs::path root = Root();
    for (int i = 0; i < 10; ++i) WriteBody(root / "res" / ("t" + std::to_string(i) + "_x"), 8u << 20);
    content_server::ContentServer server(root);
    server.Add(content_server::MakeResRoutes());
    for (int i = 0; i < 10; ++i) {
        content_server::Fault slow;
        slow.prefix = "/res/t" + std::to_string(i);
        // At 2 MiB per second an 8 MiB body takes about four seconds, while the 180 frames below
        // last about three. A change to the rate, the size or the frame count has to keep the
        // transfers longer than the frames.
        slow.bytesPerSecond = 2 << 20;
        server.AddFault(slow);
    }
    server.Start();
    engine::platform::SetDataDir(root / "data");
    auto& clock = engine::Time::UseFakeClock();
    sol::SingletonObj::CreateIns<sol::KPDownloadManager>();
    std::vector<double> micros;
    for (auto _ : state) {
        sol::KPDownloadQueue queue;
        queue.SetMaxConcurrent(10);
        for (int i = 0; i < 10; ++i)
            queue.Add(server.BaseUrl() + "/res/t" + std::to_string(i) + "_x",
                      (root / "data" / std::to_string(i)).string());
        queue.Resume();
        // About three seconds of frames at 60 per second, the transfers running throughout.
        for (int frame = 0; frame < 180; ++frame) {
            // Engine time moves by one frame here and the sleep below lets about the same real
            // time pass, so the network threads progress at a realistic rate between ticks.
            clock.Advance(1.0 / 60.0);
            engine::Time::BeginFrame();
            auto t0 = std::chrono::steady_clock::now();
            engine::TickSchedulers();
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        // The samples describe ten transfers only if all ten were still under way at the last
        // frame, so this is checked before the queue is paused.
        if (sol::KPDownloadManager::Instance()->OngoingCount() != 10)
            state.SkipWithError("transfers ended early");
        queue.Pause();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // One iteration gives 180 samples, so this is index 178, the second largest, and the median is
    // index 90.
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    sol::SingletonObj::ReleaseAll();
    engine::ResetSchedulersForTests();
    engine::net::Http::Shutdown();
    server.Stop();
    fs::remove_all(root);
}
BENCHMARK(BM_MainThreadPerFrameTenTransfers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
