#pragma once
// One datagram out, one back: the exchange of small UDP protocols (a time server). It blocks
// for up to the receive time-out per address, so the game runs it on the UDP thread (Udp::Send),
// started by the first exchange; answers reach the main thread in Udp::Update, which the frame
// loop calls once a frame.
//
// The name is resolved and each address tried in turn with its own family (IPv6 or IPv4) until
// one answers. A datagram counts only when it comes from the address it was sent to; what it
// holds is the caller's to check.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace engine::net {

struct UdpOptions {
    std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
    int port = 0;
    std::string payload;
    double receiveTimeoutSeconds = 5;  // per address
    size_t maxReplyBytes = 1024;       // a longer datagram is cut to this
};

struct UdpResult {
    bool ok = false;  // a datagram came back from the address it was sent to
    std::string reply;
    // Why it failed, without the host (log lines must not name it).
    std::string errorText;
    int addressesTried = 0;
};

// On the calling thread. `cancel` (optional) ends the wait early with a failure.
UdpResult UdpExchange(const UdpOptions& options, const std::atomic<bool>* cancel = nullptr);

class Udp {
public:
    // Queues the exchange for the UDP thread; onDone (optional) runs on the main thread in the
    // Update that delivers it. Exchanges run one after another.
    static void Send(UdpOptions options, std::function<void(const UdpResult&)> onDone = {});
    // Delivers the results of ended exchanges. The frame loop calls it once a frame.
    static void Update();
    // Ends the exchange under way, drops the queued ones and stops the thread (delivering nothing).
    static void Shutdown();
    // Exchanges sent and not yet delivered.
    static int PendingCount();
    // Whether the UDP thread runs (it starts with the first exchange).
    static bool Started();
};

}  // namespace engine::net
