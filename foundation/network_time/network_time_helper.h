#pragma once
// Whether the device reports a usable network, the clock the game dates its days by, and the
// date of a web server's answer as a second time source. Main thread only.
#include <functional>
#include <optional>
#include <string_view>

#include "foundation/time/kp_date_time.h"
#include "foundation/time/kpf_time_utils.h"

namespace sol {

enum class GameTimeSource { Network, Local };

struct GameTime {
    KPDateTime local;  // a local clock reading
    GameTimeSource source = GameTimeSource::Local;
};

class NetworkTimeHelper {
public:
    static constexpr double kHttpDateTimeoutSeconds = 1;

    // The engine reports the internet reachable through carrier data or a local network.
    static bool IsInternetReachable();

    // The clock of the daily rewards: the time server's time, moved on by the monotonic clock
    // since it answered, once kept (NtpTimeClient); the local clock until then. Asks the server
    // while the time is not kept (never waits for it); onKnown, when given, runs on the main
    // thread when that ask ends (at once when nothing is asked) with the reading then.
    static GameTime Now(std::function<void(const GameTime&)> onKnown = {});
    // The same reading without asking anything (debug panels).
    static GameTime Peek();
    static const char* SourceName(GameTimeSource source);

    // The "Date" header of the configured page (the app configuration's "Http_Date_Url", our
    // server's /time), asked when first called, with a 1 s time-out, no retry and no
    // credentials, and kept once it answered. Without a page nothing is asked. Returns the kept
    // date or the local time now; onDone gets the result of this call's ask.
    static KPDateTime GetHttpDateTime(
        std::function<void(const KPDateTime& time, bool fromServer)> onDone = {});
    static std::optional<KPDateTime> KeptHttpDateTime();
    // The HTTP date form "Sun, 06 Nov 1994 08:49:37 GMT" as true epoch milliseconds.
    static std::optional<EpochMs> ParseHttpDate(std::string_view text);

    static void ResetForTests();
};

}  // namespace sol
