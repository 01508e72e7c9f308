#pragma once
// Our content server in-process on a free loopback port, over a temporary root folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/http.h"
#include "tools/content_server/content_server.h"

namespace net_test {

// Deterministic bytes that differ at every offset of a 64 KiB stretch.
inline std::string Pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after very few
        // steps.
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class LoopbackServer {
public:
    explicit LoopbackServer(const std::string& tag) {
        // Tag and process id keep parallel test processes apart; two servers alive in one process
        // need different tags.
        root =
            std::filesystem::temp_directory_path() / ("sol_server_" + tag + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res");
        server = std::make_unique<content_server::ContentServer>(root);
        server->Add(content_server::MakeResRoutes());
        // Port 0 lets the system choose a free port. A constructor cannot return a failure, so the
        // result is kept for the test to check.
        started = server->Start("127.0.0.1", 0);
    }
    ~LoopbackServer() {
        server->Stop();
        std::error_code ec;
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::filesystem::remove_all(root, ec);
    }
    // Publishes bytes at /res/<rel> and returns the address.
    std::string Publish(const std::string& rel, const std::string& bytes) {
        WriteAll(root / "res" / rel, bytes);
        return Url(rel);
    }
    std::string Url(const std::string& rel) const { return server->BaseUrl() + "/res/" + rel; }
    void Fault(const std::string& text) {
        std::string why;
        auto f = content_server::ParseFault(text, &why);
        // ASSERT_TRUE returns from this function only, so the calling test runs on after a bad
        // rule.
        ASSERT_TRUE(f) << text << ": " << why;
        server->AddFault(*f);
    }

    std::filesystem::path root;
    std::unique_ptr<content_server::ContentServer> server;
    bool started = false;
};

// Delivers answers until `done` holds or the real-time limit passes.
inline bool PumpUntil(const std::function<bool()>& done, double seconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        engine::net::Http::Update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last update catches an answer that arrived during the final sleep.
    engine::net::Http::Update();
    return done();
}

// Runs `frame` with real time passing until `done` holds or the real-time limit passes.
inline bool FramesUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                        double seconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace net_test
