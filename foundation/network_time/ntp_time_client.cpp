/*
 * Asks a time server for the time with one UDP packet and keeps the first answer that passes the
 * checks. GetNetworkTime either answers at once or queues the callback and starts an ask; OnAnswer
 * checks the reply through ParseReply, stores the result and lets Finish run the queue. All of it
 * shares one NtpState with no lock, so calls belong on the main thread, where the answers arrive
 * too. A generation number ties each answer to the state that asked for it.
 */
#include "foundation/network_time/ntp_time_client.h"

#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/net/udp.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

struct NtpState {
    bool hostRead = false;
    std::optional<std::string> testHost;
    double timeoutSeconds = NtpTimeClient::kReceiveTimeoutSeconds;
    std::string host;  // as given, for ServerHost
    std::string name;  // for the resolver
    int port = 0;
    std::optional<EpochMs> cached;
    int64_t cachedAtMs = 0;
    bool asking = false;
    std::vector<NtpTimeClient::Callback> waiters;
    int requests = 0;
    std::string lastFailure;
    // Answers of asks made before a reset are dropped.
    int generation = 0;
};

NtpState& State() {
    static NtpState state;
    // Kept: an ask still under way on its thread answers into it (and is dropped by generation).
    static const engine::ProcessState::Kept kept("sol::NtpTimeClient",
                                                 [] { NtpTimeClient::ResetForTests(); });
    return state;
}

// Big-endian, as on the wire: 00 00 01 02 gives 258. The step through uint8_t stops a signed char
// of 0x80 or more from spreading its sign into the higher bits. The caller must have checked that
// four bytes exist from `at`.
uint32_t ReadU32(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

uint64_t ReadU64(std::string_view b, size_t at) {
    return (static_cast<uint64_t>(ReadU32(b, at)) << 32) | ReadU32(b, at + 4);
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsV6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// An empty name afterwards is the sign that nothing can be asked. A test host set to empty text
// also gives that, hiding the configured one. The flag is set in every case, so a bad setting is
// warned about once.
void ReadHost() {
    NtpState& s = State();
    if (s.hostRead) return;
    s.hostRead = true;
    std::string text = s.testHost ? *s.testHost : KPAppCnfManager::GetInstance().Sntp_Host().value_or("");
    if (text.empty()) return;
    auto parsed = NtpTimeClient::ParseHostPort(text);
    if (!parsed) {
        KPLog::LogWarning("sntp_host is not a usable \"host:port\"; the time stays local");
        return;
    }
    s.host = text;
    s.name = parsed->first;
    s.port = parsed->second;
}

// Zero is drawn again, since a reply with a blank originate field would match it.
uint64_t RandomStamp() {
    std::random_device rd;
    uint64_t v = 0;
    while (v == 0) v = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    return v;
}

KPDateTime LocalOf(EpochMs ms) { return KPFTimeUtils::ConvertUtcLongToDateTime(ms); }

// The queue is moved out first, so a callback may call GetNetworkTime, and even queue itself
// again, without touching the list being walked.
void Finish(bool fromServer, const KPDateTime& time) {
    auto waiters = std::move(State().waiters);
    State().waiters.clear();
    for (auto& w : waiters)
        if (w) w(time, fromServer);
}

// `asking` is cleared and the outcome stored before Finish, so a callback that asks again gets the
// kept time after a success and starts a new request after a failure.
void OnAnswer(int generation, uint64_t stamp, const engine::net::UdpResult& r) {
    NtpState& s = State();
    if (generation != s.generation) return;
    s.asking = false;
    std::string why = r.errorText;
    std::optional<EpochMs> time;
    if (r.ok) time = NtpTimeClient::ParseReply(r.reply, stamp, &why);
    if (!time) {
        s.lastFailure = why;
        KPLog::LogWarning("SNTP: no network time (" + why + "); the local time is used");
        Finish(false, KPFTimeUtils::GetCurrentDateTime());
        return;
    }
    s.cached = time;
    s.cachedAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(KPClock::MonotonicNow()).count();
    s.lastFailure.clear();
    KPLog::Log("SNTP: network time kept, " +
               std::to_string(time->value - KPFTimeUtils::GetUtcNowTimeStamp().value) +
               " ms from the device clock");
    Finish(true, LocalOf(*time));
}

}  // namespace

std::array<uint8_t, NtpTimeClient::kPacketSize> NtpTimeClient::MakeRequest(uint64_t stamp) {
    std::array<uint8_t, kPacketSize> p{};
    p[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    for (int i = 0; i < 8; ++i) p[40 + static_cast<size_t>(i)] = static_cast<uint8_t>(stamp >> (56 - 8 * i));
    return p;
}

// Seconds 2208988800 have the top bit set and give 0. Seconds 0 gain 2^32 and give 2085978496000.
// A fraction of 0x80000000 is half a second: times 1000, shifted down 32 bits, 500.
int64_t NtpTimeClient::NtpToEpochMs(uint32_t seconds, uint32_t fraction) {
    int64_t secs = seconds;
    if ((seconds & 0x80000000u) == 0) secs += int64_t{1} << 32;
    int64_t ms = (secs - kNtpToUnixSeconds) * 1000;
    return ms + static_cast<int64_t>((static_cast<uint64_t>(fraction) * 1000) >> 32);
}

std::optional<EpochMs> NtpTimeClient::ParseReply(std::string_view reply, uint64_t sentStamp,
                                                 std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<EpochMs> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Comes first because the reads below go as far as byte 47.
    if (reply.size() < kPacketSize) return fail("reply shorter than 48 bytes");
    const auto b0 = static_cast<uint8_t>(reply[0]);
    const auto stratum = static_cast<uint8_t>(reply[1]);
    // A first byte of 0x1C splits into leap 0, version 3, mode 4 and passes; 0xDC has leap 3 and
    // is refused further down.
    if ((b0 & 0x7) != 4) return fail("not a server reply");
    if (stratum == 0) return fail("kiss-o'-death");
    if (stratum > 15) return fail("server not synchronised (stratum)");
    if ((b0 >> 6) == 3) return fail("server not synchronised (leap indicator)");
    if (ReadU64(reply, 24) != sentStamp) return fail("reply to another request (originate)");
    const uint64_t transmit = ReadU64(reply, 40);
    if (transmit == 0) return fail("zero transmit time");
    return EpochMs(NtpToEpochMs(static_cast<uint32_t>(transmit >> 32), static_cast<uint32_t>(transmit)));
}

// An IPv6 host needs brackets: without them the text is split at its first colon, and a further
// colon fails as a port digit. A colon with no port after it is refused in both forms.
std::optional<std::pair<std::string, int>> NtpTimeClient::ParseHostPort(std::string_view text) {
    std::string_view host = text, port;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
            if (port.empty()) return std::nullopt;
        }
        if (host.empty() || host.find(':') == std::string_view::npos) return std::nullopt;
        for (char c : host)
            if (!IsV6Char(c)) return std::nullopt;
    } else {
        if (size_t colon = text.find(':'); colon != std::string_view::npos) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
            return std::nullopt;
        for (char c : host)
            if (!IsNameChar(c)) return std::nullopt;
    }
    int number = kDefaultPort;
    if (!port.empty()) {
        // Five digits at most keep the number small; 99999 still gets through here and falls to
        // the range check. Leading zeros pass, so 00123 is 123.
        if (port.size() > 5) return std::nullopt;
        number = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return std::nullopt;
    }
    return std::make_pair(std::string(host), number);
}

// A kept time is returned as it arrived, not moved on; for a running clock, add the monotonic time
// passed since CachedAtMonotonicMs to CachedEpochMs.
KPDateTime NtpTimeClient::GetNetworkTime(Callback onDone) {
    NtpState& s = State();
    if (s.cached) {
        KPDateTime t = LocalOf(*s.cached);
        if (onDone) onDone(t, true);
        return t;
    }
    ReadHost();
    KPDateTime now = KPFTimeUtils::GetCurrentDateTime();
    if (s.name.empty()) {
        if (onDone) onDone(now, false);
        return now;
    }
    // Queued before the test, so a caller arriving during an ask shares its result.
    if (onDone) s.waiters.push_back(std::move(onDone));
    if (s.asking) return now;
    s.asking = true;
    ++s.requests;
    const uint64_t stamp = RandomStamp();
    const auto request = MakeRequest(stamp);
    engine::net::UdpOptions o;
    o.host = s.name;
    o.port = s.port;
    o.payload.assign(reinterpret_cast<const char*>(request.data()), request.size());
    o.receiveTimeoutSeconds = s.timeoutSeconds;
    const int generation = s.generation;
    engine::net::Udp::Send(std::move(o), [generation, stamp](const engine::net::UdpResult& r) {
        OnAnswer(generation, stamp, r);
    });
    return now;
}

bool NtpTimeClient::HasNetworkTime() { return State().cached.has_value(); }

std::optional<EpochMs> NtpTimeClient::CachedEpochMs() { return State().cached; }

std::optional<int64_t> NtpTimeClient::CachedAtMonotonicMs() {
    if (!State().cached) return std::nullopt;
    return State().cachedAtMs;
}

bool NtpTimeClient::IsAsking() { return State().asking; }

int NtpTimeClient::RequestsSent() { return State().requests; }

const std::string& NtpTimeClient::LastFailure() { return State().lastFailure; }

std::string NtpTimeClient::ServerHost() {
    ReadHost();
    return State().name.empty() ? std::string() : State().host;
}

// A time already kept stays and goes on being returned. ResetForTests drops it, but the test host
// with it, so reset first and then set the host.
void NtpTimeClient::SetServerHostForTests(std::optional<std::string> host) {
    State().testHost = std::move(host);
    State().hostRead = false;
    State().host.clear();
    State().name.clear();
}

void NtpTimeClient::SetReceiveTimeoutForTests(double seconds) { State().timeoutSeconds = seconds; }

// The generation goes up instead of back to 0, or an answer still on its way could pass for one of
// the new state. Callbacks waiting for the old ask are dropped uncalled.
void NtpTimeClient::ResetForTests() {
    int generation = State().generation + 1;
    State() = NtpState{};
    State().generation = generation;
}

}  // namespace sol
