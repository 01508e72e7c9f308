#include "foundation/network_time/network_time_helper.h"

#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/net/http.h"
#include "engine/platform/device_info.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/ntp_time_client.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

using HttpDone = std::function<void(const KPDateTime&, bool)>;

struct HttpDateState {
    std::optional<EpochMs> kept;
    bool asking = false;
    std::vector<HttpDone> waiters;
    int generation = 0;
};

HttpDateState& HttpState() {
    static HttpDateState state;
    // Kept: an ask still under way on its thread answers into it (and is dropped by generation).
    static const engine::ProcessState::Kept kept("sol::NetworkTimeHelper",
                                                 [] { NetworkTimeHelper::ResetForTests(); });
    return state;
}

// The number of `count` digits at `at`, or -1.
int Digits(std::string_view s, size_t at, size_t count) {
    if (at + count > s.size()) return -1;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = s[at + i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

void FinishHttp(const KPDateTime& time, bool fromServer) {
    auto waiters = std::move(HttpState().waiters);
    HttpState().waiters.clear();
    for (auto& w : waiters)
        if (w) w(time, fromServer);
}

}  // namespace

bool NetworkTimeHelper::IsInternetReachable() {
    return engine::platform::InternetReachability() != engine::platform::NetworkReachability::NotReachable;
}

GameTime NetworkTimeHelper::Peek() {
    auto cached = NtpTimeClient::CachedEpochMs();
    auto at = NtpTimeClient::CachedAtMonotonicMs();
    if (!cached || !at) return {KPFTimeUtils::GetCurrentDateTime(), GameTimeSource::Local};
    int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(KPClock::MonotonicNow()).count();
    return {KPFTimeUtils::ConvertUtcLongToDateTime(*cached + (nowMs - *at)), GameTimeSource::Network};
}

GameTime NetworkTimeHelper::Now(std::function<void(const GameTime&)> onKnown) {
    if (NtpTimeClient::HasNetworkTime()) {
        GameTime t = Peek();
        if (onKnown) onKnown(t);
        return t;
    }
    NtpTimeClient::GetNetworkTime([onKnown = std::move(onKnown)](const KPDateTime&, bool) {
        if (onKnown) onKnown(Peek());
    });
    return Peek();
}

const char* NetworkTimeHelper::SourceName(GameTimeSource source) {
    return source == GameTimeSource::Network ? "network" : "local";
}

std::optional<EpochMs> NetworkTimeHelper::ParseHttpDate(std::string_view s) {
    // "Sun, 06 Nov 1994 08:49:37 GMT": 29 characters, fixed places.
    static constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                              "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (s.size() != 29 || s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' ||
        s[19] != ':' || s[22] != ':' || s.substr(25) != " GMT")
        return std::nullopt;
    bool dayName = false;
    for (auto d : kDays) dayName = dayName || s.substr(0, 3) == d;
    int month = 0;
    for (size_t i = 0; i < kMonths.size(); ++i)
        if (s.substr(8, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
    const int day = Digits(s, 5, 2), year = Digits(s, 12, 4);
    const int hour = Digits(s, 17, 2), minute = Digits(s, 20, 2), second = Digits(s, 23, 2);
    if (!dayName || month == 0 || year < 1970 || !KPDateTime::IsValidDate(year, month, day) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return EpochMs(
        KPFTimeUtils::ConvertDataTimeToLong(KPDateTime::FromParts(year, month, day, hour, minute, second)));
}

KPDateTime NetworkTimeHelper::GetHttpDateTime(std::function<void(const KPDateTime&, bool)> onDone) {
    HttpDateState& s = HttpState();
    if (s.kept) {
        KPDateTime t = KPFTimeUtils::ConvertUtcLongToDateTime(*s.kept);
        if (onDone) onDone(t, true);
        return t;
    }
    KPDateTime now = KPFTimeUtils::GetCurrentDateTime();
    std::string url = KPAppCnfManager::GetInstance().Http_Date_Url().value_or("");
    if (url.empty()) {
        if (onDone) onDone(now, false);
        return now;
    }
    if (onDone) s.waiters.push_back(std::move(onDone));
    if (s.asking) return now;
    s.asking = true;
    engine::net::RequestOptions o;
    o.url = url;
    o.timeoutSeconds = kHttpDateTimeoutSeconds;
    o.stallSeconds = kHttpDateTimeoutSeconds;
    o.retries = 0;
    o.maxBytes = 64 * 1024;  // the body is not read
    const int generation = s.generation;
    engine::net::Http::Send(std::move(o), [generation](const engine::net::Request& req) {
        HttpDateState& st = HttpState();
        if (generation != st.generation) return;
        st.asking = false;
        const auto& r = req.response();
        auto it = r.headers.find("date");
        std::optional<EpochMs> date;
        if (r.ok() && it != r.headers.end()) date = ParseHttpDate(it->second);
        if (!date) {
            KPLog::LogWarning(std::string("HTTP date: none (") +
                              (!r.ok()                 ? r.errorText
                               : it == r.headers.end() ? "no Date header"
                                                       : "unreadable Date") +
                              "); the local time is used");
            FinishHttp(KPFTimeUtils::GetCurrentDateTime(), false);
            return;
        }
        st.kept = date;
        FinishHttp(KPFTimeUtils::ConvertUtcLongToDateTime(*date), true);
    });
    return now;
}

std::optional<KPDateTime> NetworkTimeHelper::KeptHttpDateTime() {
    if (!HttpState().kept) return std::nullopt;
    return KPFTimeUtils::ConvertUtcLongToDateTime(*HttpState().kept);
}

void NetworkTimeHelper::ResetForTests() {
    int generation = HttpState().generation + 1;
    HttpState() = HttpDateState{};
    HttpState().generation = generation;
}

}  // namespace sol
