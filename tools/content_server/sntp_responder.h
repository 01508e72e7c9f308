#pragma once
// The time server of our content server: SNTP on a UDP port (8766 for the command), answering
// each 48-byte request in one of the modes below. It runs on a thread of its own and counts every
// datagram it receives, answered or not.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace content_server {

enum class SntpMode {
    Correct,         // a server reply: mode 4, stratum 2, our originate, the time
    KissOfDeath,     // stratum 0 with the kiss code "RATE" and the alarm leap indicator
    Zeroed,          // a well-formed reply whose timestamps are all zero but the originate
    WrongOriginate,  // a correct reply whose originate is not the client's transmit time
    Silent,          // no answer at all
};

// "correct", "kod", "zeroed", "wrong-originate", "silent".
std::optional<SntpMode> ParseSntpMode(std::string_view text);
const char* SntpModeName(SntpMode mode);

// An NTP timestamp: seconds since 1900-01-01 00:00 UTC (modulo 2^32) and a fraction in 2^-32 s.
struct NtpStamp {
    uint32_t seconds = 0;
    uint32_t fraction = 0;
};
// The system clock as an NTP timestamp.
NtpStamp NtpNow();

class SntpResponder {
public:
    SntpResponder() = default;
    ~SntpResponder();
    SntpResponder(const SntpResponder&) = delete;
    SntpResponder& operator=(const SntpResponder&) = delete;

    // Binds (port 0: a free one) and answers on its own thread. False when it cannot bind.
    bool Start(const std::string& host = "127.0.0.1", int port = 0);
    void Stop();
    int port() const { return port_; }

    void SetMode(SntpMode mode) { mode_ = mode; }
    SntpMode mode() const { return mode_.load(); }
    // The time every answer carries; none: the system clock at the answer.
    void SetFixedTime(std::optional<NtpStamp> stamp);
    // Datagrams received so far.
    int RequestCount() const { return requests_.load(); }

    // One line per datagram (the command prints them).
    std::function<void(const std::string& line)> logger;

    // The answer to `request` in `mode` at time `now`; empty for silence and for a request that is
    // not a client request of at least 48 bytes.
    static std::string Answer(std::string_view request, SntpMode mode, NtpStamp now);

private:
    void Run();

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<SntpMode> mode_{SntpMode::Correct};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::optional<NtpStamp> fixed_;
};

}  // namespace content_server
