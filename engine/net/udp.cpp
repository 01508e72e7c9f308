/*
 * Sends one UDP datagram to a named host and waits for one reply, on the calling thread or through
 * a single worker thread. UdpExchange resolves the name and hands each address to TryAddress until
 * one gives back an empty error text. Udp::Send puts a job in the worker's inbox, the worker runs
 * it with its own stop flag as the cancel flag, and Udp::Update empties the outbox and runs the
 * callbacks. One mutex guards both queues; the pending count lies outside it, so Send, Update and
 * PendingCount belong on the same thread.
 */
#include "engine/net/udp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::net {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How often a wait looks at the cancel flag.
constexpr int kCancelPollMs = 50;

// Compares family, port and address field by field, because the raw structures also hold padding
// and, for IPv6, a flow label that may differ for the same peer. The lengths are checked before
// the casts, so a short address is a mismatch; so is every family other than IPv4 and IPv6.
bool SameAddress(const sockaddr_storage& a, socklen_t aLen, const sockaddr* b, socklen_t bLen) {
    if (a.ss_family != b->sa_family) return false;
    if (a.ss_family == AF_INET) {
        if (aLen < static_cast<socklen_t>(sizeof(sockaddr_in)) ||
            bLen < static_cast<socklen_t>(sizeof(sockaddr_in)))
            return false;
        auto* x = reinterpret_cast<const sockaddr_in*>(&a);
        auto* y = reinterpret_cast<const sockaddr_in*>(b);
        return x->sin_port == y->sin_port && x->sin_addr.s_addr == y->sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        if (aLen < static_cast<socklen_t>(sizeof(sockaddr_in6)) ||
            bLen < static_cast<socklen_t>(sizeof(sockaddr_in6)))
            return false;
        auto* x = reinterpret_cast<const sockaddr_in6*>(&a);
        auto* y = reinterpret_cast<const sockaddr_in6*>(b);
        return x->sin6_port == y->sin6_port &&
               std::memcmp(&x->sin6_addr, &y->sin6_addr, sizeof(in6_addr)) == 0;
    }
    return false;
}

// Owns the descriptor, so every return path of TryAddress closes it. Copying is deleted because
// two owners would close the same number twice. A negative value is allowed: a failed socket call
// can be wrapped first and tested afterwards.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// One address: send, then wait for a datagram from it. Empty error text on success.
std::string TryAddress(const addrinfo& ai, const UdpOptions& o, const std::atomic<bool>* cancel,
                       std::string& reply) {
    Socket s(::socket(ai.ai_family, ai.ai_socktype | SOCK_CLOEXEC, ai.ai_protocol));
    if (s.fd() < 0) return std::string("cannot open a socket: ") + std::strerror(errno);
    // Connected: the kernel then drops datagrams of other senders and reports a refusal.
    if (::connect(s.fd(), ai.ai_addr, ai.ai_addrlen) != 0)
        return std::string("cannot connect: ") + std::strerror(errno);
    ssize_t sent = ::send(s.fd(), o.payload.data(), o.payload.size(), MSG_NOSIGNAL);
    if (sent < 0 || static_cast<size_t>(sent) != o.payload.size())
        return std::string("cannot send: ") + (sent < 0 ? std::strerror(errno) : "short write");
    // Fixed once before the loop, so poll slices, interrupted calls and ignored datagrams do not
    // lengthen the wait. A negative time-out counts as 0: the datagram is still sent, then the
    // first pass ends with "no answer".
    const auto deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(std::max(0.0, o.receiveTimeoutSeconds)));
    std::vector<char> buf(std::max<size_t>(1, o.maxReplyBytes));
    for (;;) {
        // UdpExchange compares this exact text to tell a cancel from a failed address, so both
        // places must change together.
        if (cancel && cancel->load()) return "cancelled";
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) {
            char text[64];
            std::snprintf(text, sizeof(text), "no answer within %.1f s", o.receiveTimeoutSeconds);
            return text;
        }
        pollfd p{s.fd(), POLLIN, 0};
        // Waits in slices: with 5 s left it sleeps at most 50 ms, with 20 ms left at most 20 ms. A
        // slice that ends empty goes back to the top, where the cancel flag and the deadline are
        // tested.
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kCancelPollMs)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return std::string("cannot wait: ") + std::strerror(errno);
        if (ready == 0) continue;
        sockaddr_storage from{};
        socklen_t fromLen = sizeof(from);
        ssize_t n =
            ::recvfrom(s.fd(), buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            // A refusal ends this address at once, so the next one is tried without sitting out
            // the time-out.
            if (errno == ECONNREFUSED) return "refused";
            return std::string("cannot receive: ") + std::strerror(errno);
        }
        if (!SameAddress(from, fromLen, ai.ai_addr, ai.ai_addrlen)) continue;
        // The count may be 0, since an empty datagram is a valid answer. Success is therefore told
        // by the empty error text, not by the length of the reply.
        reply.assign(buf.data(), static_cast<size_t>(n));
        return {};
    }
}

}  // namespace

// Reports the error of the last address only. If the first of two refuses and the second stays
// silent for 5 s, addressesTried is 2 and the text is "no answer within 5.0 s". The cancel flag is
// read in TryAddress, after the name lookup has returned.
UdpResult UdpExchange(const UdpOptions& o, const std::atomic<bool>* cancel) {
    UdpResult r;
    if (o.host.empty() || o.port <= 0 || o.port > 65535) {
        r.errorText = "no host or port";
        return r;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    std::string port = std::to_string(o.port);
    int rc = ::getaddrinfo(o.host.c_str(), port.c_str(), &hints, &list);
    if (rc != 0 || !list) {
        r.errorText = std::string("cannot resolve the name: ") + ::gai_strerror(rc);
        return r;
    }
    // Frees the whole list on every return below; the loop only borrows its nodes.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(list, &::freeaddrinfo);
    std::string last = "no address";
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
        ++r.addressesTried;
        std::string why = TryAddress(*ai, o, cancel, r.reply);
        if (why.empty()) {
            r.ok = true;
            r.errorText.clear();
            return r;
        }
        last = why;
        // A cancel ends the whole exchange; any other failure moves on to the next address.
        if (why == "cancelled") break;
    }
    r.errorText = last;
    return r;
}

namespace {

struct UdpJob {
    UdpOptions options;
    std::function<void(const UdpResult&)> onDone;
    UdpResult result;
};

struct UdpWorker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::unique_ptr<UdpJob>> inbox;
    std::vector<std::unique_ptr<UdpJob>> outbox;
    std::atomic<bool> stop{false};
    int pending = 0;  // main thread
    std::thread thread;

    // The thread starts in the constructor body, when all members already exist, because Run uses
    // the mutex and the queues at once.
    UdpWorker() {
        thread = std::thread([this] { Run(); });
    }
    ~UdpWorker() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex so that it cannot fall between Run's test of the condition and
            // its sleep, where the wake-up would be lost.
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Run() {
        for (;;) {
            std::unique_ptr<UdpJob> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop.load() || !inbox.empty(); });
                // Tested before the inbox is read, so jobs still queued at shutdown are dropped,
                // not run.
                if (stop.load()) return;
                job = std::move(inbox.front());
                inbox.pop_front();
            }
            // Runs without the lock, so Send and Update do not wait for the network.
            job->result = UdpExchange(job->options, &stop);
            std::lock_guard lock(mutex);
            outbox.push_back(std::move(job));
        }
    }
};

// Null until the first Send and again after Shutdown, so a later Send starts a fresh worker.
std::unique_ptr<UdpWorker>& TheWorker() {
    static std::unique_ptr<UdpWorker> worker;
    return worker;
}

}  // namespace

void Udp::Send(UdpOptions options, std::function<void(const UdpResult&)> onDone) {
    auto& worker = TheWorker();
    if (!worker) worker = std::make_unique<UdpWorker>();
    auto job = std::make_unique<UdpJob>();
    job->options = std::move(options);
    job->onDone = std::move(onDone);
    ++worker->pending;
    {
        std::lock_guard lock(worker->mutex);
        worker->inbox.push_back(std::move(job));
    }
    worker->wake.notify_one();
}

void Udp::Update() {
    auto& worker = TheWorker();
    if (!worker) return;
    std::vector<std::unique_ptr<UdpJob>> done;
    {
        std::lock_guard lock(worker->mutex);
        // The swap takes the whole batch under a short lock. The callbacks then run unlocked and
        // may call Send, which takes the same mutex. The count is lowered before them, so they no
        // longer see their own batch as pending.
        done.swap(worker->outbox);
    }
    worker->pending -= static_cast<int>(done.size());
    for (auto& job : done)
        if (job->onDone) job->onDone(job->result);
}

void Udp::Shutdown() { TheWorker().reset(); }

int Udp::PendingCount() {
    auto& worker = TheWorker();
    return worker ? worker->pending : 0;
}

bool Udp::Started() { return TheWorker() != nullptr; }

}  // namespace engine::net
