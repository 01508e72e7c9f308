/*
 * Answers SNTP requests over UDP from one background thread. Start binds the socket and launches
 * Run, which waits for a datagram, reads the mode and the optional fixed time, lets Answer build
 * the reply and sends it back to the sender. Answer is static and does no I/O, so a reply depends
 * only on its arguments. The mode and the request count are atomic and the fixed time sits behind
 * a mutex, so they can be used while the thread runs; logger has no such guard and must be set
 * before Start.
 */
#include "tools/content_server/sntp_responder.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace content_server {
namespace {

constexpr size_t kPacket = 48;
// From 1900-01-01 to 1970-01-01 there are 70 years with 17 leap days: 25567 days of 86400 seconds.
constexpr uint64_t kUnixToNtpSeconds = 2208988800ull;

// Writes eight bytes in network order, seconds first: seconds 0x01020304 become 01 02 03 04 at
// `at`, and the fraction follows at `at` + 4.
void PutStamp(std::string& p, size_t at, NtpStamp s) {
    for (int i = 0; i < 4; ++i) {
        p[at + static_cast<size_t>(i)] = static_cast<char>((s.seconds >> (24 - 8 * i)) & 0xff);
        p[at + 4 + static_cast<size_t>(i)] = static_cast<char>((s.fraction >> (24 - 8 * i)) & 0xff);
    }
}

}  // namespace

// Compares against SntpModeName, so each spelling lives in one place; a new mode must also join
// this list before it can be parsed.
std::optional<SntpMode> ParseSntpMode(std::string_view text) {
    for (SntpMode m : {SntpMode::Correct, SntpMode::KissOfDeath, SntpMode::Zeroed, SntpMode::WrongOriginate,
                       SntpMode::Silent})
        if (text == SntpModeName(m)) return m;
    return std::nullopt;
}

const char* SntpModeName(SntpMode mode) {
    switch (mode) {
        case SntpMode::Correct:
            return "correct";
        case SntpMode::KissOfDeath:
            return "kod";
        case SntpMode::Zeroed:
            return "zeroed";
        case SntpMode::WrongOriginate:
            return "wrong-originate";
        case SntpMode::Silent:
            return "silent";
    }
    return "?";
}

NtpStamp NtpNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    uint64_t secs = static_cast<uint64_t>(ns / 1'000'000'000) + kUnixToNtpSeconds;
    // The remainder is below 10^9, so shifting it by 32 bits stays under 2^62. Half a second gives
    // 2^31, or 0x80000000.
    uint64_t frac = (static_cast<uint64_t>(ns % 1'000'000'000) << 32) / 1'000'000'000ull;
    // The cast keeps the low 32 bits of the seconds, which is the modulo 2^32 that NtpStamp
    // describes.
    return {static_cast<uint32_t>(secs), static_cast<uint32_t>(frac)};
}

std::string SntpResponder::Answer(std::string_view request, SntpMode mode, NtpStamp now) {
    // The length test must come before any indexing, as the code below reads up to byte 47; bytes
    // past the 48th are ignored.
    if (mode == SntpMode::Silent || request.size() < kPacket) return {};
    const auto b0 = static_cast<uint8_t>(request[0]);
    // The first byte packs leap (2 bits), version (3) and mode (3). 0x23 is version 4, mode 3, and
    // its normal reply starts with 0x24.
    if ((b0 & 0x7) != 3) return {};  // not a client request
    const uint8_t version = (b0 >> 3) & 0x7;
    std::string p(kPacket, '\0');
    p[0] = static_cast<char>((version << 3) | 4);
    p[1] = 2;                                            // stratum: synchronised to a primary server
    p[2] = request[2];                                   // poll
    // The field is a signed power of two in seconds: 2^-20 s is about 0.95 microseconds.
    p[3] = static_cast<char>(-20);                       // precision, about a microsecond
    std::memcpy(p.data() + 12, "LOCL", 4);               // reference id
    PutStamp(p, 16, now);                                // reference
    std::memcpy(p.data() + 24, request.data() + 40, 8);  // originate: the client's transmit time
    PutStamp(p, 32, now);                                // receive
    PutStamp(p, 40, now);                                // transmit
    switch (mode) {
        case SntpMode::KissOfDeath:
            // Leap 3 goes in the top two bits; a version 4 request gets 0xE4.
            p[0] = static_cast<char>((3 << 6) | (version << 3) | 4);
            p[1] = 0;
            std::memcpy(p.data() + 12, "RATE", 4);
            break;
        case SntpMode::Zeroed:
            // Clears bytes 16-23 and 32-47 but skips 24-31, so the client can still match the
            // reply to its request.
            std::memset(p.data() + 16, 0, 8);
            std::memset(p.data() + 32, 0, 16);
            break;
        case SntpMode::WrongOriginate:
            // Flips the lowest bit of the originate fraction, the smallest possible mismatch: only
            // a client that compares all eight bytes notices it.
            p[31] = static_cast<char>(p[31] ^ 0x01);
            break;
        default:
            break;
    }
    return p;
}

// Run uses this object, and destroying a std::thread that is still joinable would end the program.
SntpResponder::~SntpResponder() { Stop(); }

void SntpResponder::SetFixedTime(std::optional<NtpStamp> stamp) {
    std::lock_guard lock(mutex_);
    fixed_ = stamp;
}

bool SntpResponder::Start(const std::string& host, int port) {
    // One thread per responder: a second Start fails until Stop has joined the first.
    if (thread_.joinable()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return false;
    int fd = ::socket(list->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    bool bound = fd >= 0 && ::bind(fd, list->ai_addr, list->ai_addrlen) == 0;
    ::freeaddrinfo(list);
    if (!bound) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    // With port 0 the system picks the port, so the real number is read back from the socket.
    sockaddr_storage local{};
    socklen_t len = sizeof(local);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    port_ = local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    // Run reads fd_ and stop_, so both are set before the thread starts; clearing stop_ lets Start
    // work again after a Stop.
    fd_ = fd;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// The join comes before the close, so the thread never polls a closed or reused descriptor.
// Calling it again does nothing more.
void SntpResponder::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void SntpResponder::Run() {
    char buf[512];
    while (!stop_.load()) {
        pollfd p{fd_, POLLIN, 0};
        // The 50 ms timeout bounds how long an idle thread takes to notice stop_.
        if (::poll(&p, 1, 50) <= 0) continue;
        sockaddr_storage from{};
        socklen_t fromLen = sizeof(from);
        ssize_t n = ::recvfrom(fd_, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) continue;
        ++requests_;
        std::optional<NtpStamp> fixed;
        {
            // Copied under the lock so that seconds and fraction belong together, and released
            // before sending and logging.
            std::lock_guard lock(mutex_);
            fixed = fixed_;
        }
        // Loaded once, so the reply and its log line agree even if the mode changes meanwhile.
        const SntpMode m = mode_.load();
        std::string answer =
            Answer(std::string_view(buf, static_cast<size_t>(n)), m, fixed.value_or(NtpNow()));
        if (!answer.empty())
            ::sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
        if (logger)
            logger(std::string("SNTP ") + std::to_string(n) + " bytes, " + SntpModeName(m) +
                   (answer.empty() ? ", not answered" : ", answered"));
    }
}

}  // namespace content_server
