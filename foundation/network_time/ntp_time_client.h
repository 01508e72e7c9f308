#pragma once
// The time of a time server (SNTP), which the player cannot change by setting the device clock.
// Asked once per process: the first answer that passes every check is kept for the rest of the
// run. The exchange runs on the engine's UDP thread, so a caller never waits: it gets the kept
// time, or the local time until one is kept, and its callback on the main thread when the ask
// ends. A failed ask is not kept; the next call asks again.
//
// The server is the setting "sntp_host" ("host:port", port 123 when left out) of the app
// configuration, read at the first use; without one the time is local and nothing is sent.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/kp_date_time.h"
#include "foundation/time/kpf_time_utils.h"

namespace sol {

class NtpTimeClient {
public:
    static constexpr double kReceiveTimeoutSeconds = 5;
    static constexpr int kDefaultPort = 123;
    static constexpr size_t kPacketSize = 48;
    // Seconds from 1900-01-01 to 1970-01-01.
    static constexpr int64_t kNtpToUnixSeconds = 2'208'988'800;

    // `time` is the kept server time or, when the ask failed, the local time then.
    using Callback = std::function<void(const KPDateTime& time, bool fromServer)>;

    // The kept server time (local clock reading) when there is one, else the local time now; in
    // that case an ask starts unless one is under way or no server is set. onDone runs with the
    // result of the ask, on the main thread; at once (before returning) when the time is kept or
    // nothing can be asked.
    static KPDateTime GetNetworkTime(Callback onDone = {});

    static bool HasNetworkTime();
    // The kept answer as a true UTC instant, and the monotonic clock reading when it arrived.
    static std::optional<EpochMs> CachedEpochMs();
    static std::optional<int64_t> CachedAtMonotonicMs();
    static bool IsAsking();
    // Requests sent in this process, and why the last ask failed (empty after a success).
    static int RequestsSent();
    static const std::string& LastFailure();
    // "host:port" of the server; empty when none is set or the setting is not usable.
    static std::string ServerHost();

    // The 48-byte client request (version 3, mode 3) with `stamp` as its transmit time, the
    // value the server must send back as the reply's originate time.
    static std::array<uint8_t, kPacketSize> MakeRequest(uint64_t stamp);
    // The transmit time of a reply to the request stamped `sentStamp`, as true epoch
    // milliseconds; none (with the reason) unless it is a server reply (mode 4) of a synchronised
    // server (stratum 1 to 15, leap indicator not 3) with a non-zero transmit time and our
    // originate time.
    static std::optional<EpochMs> ParseReply(std::string_view reply, uint64_t sentStamp,
                                             std::string* why = nullptr);
    // Epoch milliseconds of an NTP timestamp. Seconds with the top bit clear belong to the era
    // that starts in 2036 (the 32-bit count wraps on 2036-02-07); with it set to 1968..2036.
    static int64_t NtpToEpochMs(uint32_t seconds, uint32_t fraction);
    // "host", "host:port", "[v6]" or "[v6]:port"; none for anything else.
    static std::optional<std::pair<std::string, int>> ParseHostPort(std::string_view text);

    // Tests: the server to ask (none reads the setting again), a shorter wait, and a per-process
    // reset.
    static void SetServerHostForTests(std::optional<std::string> host);
    static void SetReceiveTimeoutForTests(double seconds);
    static void ResetForTests();
};

}  // namespace sol
