// The time server client against our SNTP responder on a loopback port, the checks of a reply,
// the clock the game dates its days by, and the HTTP date of our content server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/udp.h"
#include "engine/platform/device_info.h"
#include "engine/platform/paths.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/network_time/network_time_panel.h"
#include "foundation/network_time/ntp_time_client.h"
#include "foundation/time/kp_clock.h"
#include "foundation/time/kpf_time_utils.h"
#include "tools/content_server/content_server.h"
#include "tools/content_server/sntp_responder.h"

namespace {

using content_server::NtpStamp;
using content_server::SntpMode;
using content_server::SntpResponder;
using sol::EpochMs;
using sol::KPDateTime;
using sol::NetworkTimeHelper;
using sol::NtpTimeClient;

// 2024-01-01 00:00:00 UTC.
constexpr int64_t kNewYear2024Ms = 1'704'067'200'000;
// 1,704,067,200 s plus the 2,208,988,800 s between 1900 and 1970 gives 3,913,056,000, which still
// fits in 32 bits and has its top bit set.
constexpr uint32_t kNewYear2024Ntp =
    static_cast<uint32_t>(kNewYear2024Ms / 1000 + NtpTimeClient::kNtpToUnixSeconds);

// Drives both transports, since a test may wait for an SNTP reply or an HTTP page. The limit runs
// on the real steady clock, so the frozen clocks of the fixture cannot keep it from ending.
bool Pump(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        engine::net::Udp::Update();
        engine::net::Http::Update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Takes the place of the console log and keeps only the warnings.
class NullLog : public sol::ILog {
public:
    void Log(const std::string&) override {}
    void LogInfo(const std::string&) override {}
    void LogWarning(const std::string& m) override { warnings.push_back(m); }
    void LogAssertion(const std::string&) override {}
    void LogError(const std::string&) override {}
    void LogFatal(int, const std::string&) override {}
    void LogException(const sol::KPException&) override {}
    std::vector<std::string> warnings;
};

// A fixed wall clock (so "the local time" is one known reading) and a monotonic clock the test
// moves; a responder on a free loopback port that the client asks with a short time-out.
class NetworkTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        log_ = std::make_shared<NullLog>();
        sol::KPLog::Init(sol::KPLogType::Log, {log_});
        // More than six years after the time the responder gives, so a local reading can never
        // pass for a server reading.
        wall_ = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(1'900'000'000'000));  // 2030-03-17
        // Both sources read the members through this at each call, so a test moves time just by
        // changing wall_ or mono_. TearDown has to unhook them before the fixture is destroyed.
        sol::KPClock::SetWallSourceForTests([this] { return wall_; });
        sol::KPClock::SetMonotonicSourceForTests([this] { return mono_; });
        // The resets come before the settings below, so that each test starts from its own
        // time-out and host and not from those of the test before.
        NtpTimeClient::ResetForTests();
        NetworkTimeHelper::ResetForTests();
        NtpTimeClient::SetReceiveTimeoutForTests(0.3);
        ASSERT_TRUE(sntp_.Start("127.0.0.1", 0));
        // The fraction counts in units of 1/2^32 second, so 1u << 31 is half a second. This is
        // where the 500 ms in the expected times comes from.
        sntp_.SetFixedTime(NtpStamp{kNewYear2024Ntp, 1u << 31});
        // Has to follow Start, because the free port is known only then.
        NtpTimeClient::SetServerHostForTests("127.0.0.1:" + std::to_string(sntp_.port()));
    }
    void TearDown() override {
        // The transports end before the responder and before the state they report to is reset, so
        // no late answer can land in a cleared client.
        engine::net::Udp::Shutdown();
        engine::net::Http::Shutdown();
        sntp_.Stop();
        NtpTimeClient::ResetForTests();
        NetworkTimeHelper::ResetForTests();
        sol::KPAppCnfManager::ResetForTests();
        sol::KPClock::SetWallSourceForTests(nullptr);
        sol::KPClock::SetMonotonicSourceForTests(nullptr);
        engine::platform::SetReachabilityOverride(std::nullopt);
        sol::KPLog::ResetForTests();
    }

    // The wall clock stands still unless a test moves it, so two readings taken one after the
    // other compare equal.
    KPDateTime LocalNow() const { return sol::KPFTimeUtils::GetCurrentDateTime(); }
    static KPDateTime Local(int64_t epochMs) {
        return sol::KPFTimeUtils::ConvertUtcLongToDateTime(EpochMs(epochMs));
    }

    struct Asked {
        bool answered = false, fromServer = false;
        KPDateTime time;
    };
    // One GetNetworkTime with a callback, pumped until the callback ran.
    Asked Ask() {
        // The callback shares ownership of the result. If the pump gives up first, Ask returns
        // while the callback may still be registered, and a plain local would then be gone when it
        // runs.
        auto asked = std::make_shared<Asked>();
        KPDateTime returned = NtpTimeClient::GetNetworkTime([asked](const KPDateTime& t, bool server) {
            asked->answered = true;
            asked->fromServer = server;
            asked->time = t;
        });
        // Tested after the call, yet still the state from before any reply: replies are delivered
        // by Update, which does not run until the Pump below. With a time already kept, this block
        // is skipped.
        if (!NtpTimeClient::HasNetworkTime()) {
            // The caller has its answer at once; the server's comes later.
            EXPECT_EQ(returned, LocalNow());
            EXPECT_FALSE(asked->answered);
            EXPECT_TRUE(NtpTimeClient::IsAsking());
        }
        EXPECT_TRUE(Pump([&] { return asked->answered; }));
        return *asked;
    }

    std::shared_ptr<NullLog> log_;
    std::chrono::system_clock::time_point wall_;
    std::chrono::nanoseconds mono_{std::chrono::seconds(1000)};
    SntpResponder sntp_;
};

TEST_F(NetworkTimeTest, LoopbackResponderModes) {
    struct Case {
        SntpMode mode;
        bool kept;
        const char* failure;  // LastFailure for a rejected answer
    };
    // One good answer and four ways to get none that can be used. The last column is a part of the
    // text that LastFailure must contain.
    const Case cases[] = {
        {SntpMode::Correct, true, ""},
        {SntpMode::Silent, false, "no answer"},
        {SntpMode::KissOfDeath, false, "kiss-o'-death"},
        {SntpMode::Zeroed, false, "zero transmit time"},
        {SntpMode::WrongOriginate, false, "originate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(content_server::SntpModeName(c.mode));
        // Without this reset the time kept by the Correct case would answer the cases after it,
        // and no packet would be sent. Time-out and host are then set again, as in SetUp.
        NtpTimeClient::ResetForTests();
        NtpTimeClient::SetReceiveTimeoutForTests(0.3);
        NtpTimeClient::SetServerHostForTests("127.0.0.1:" + std::to_string(sntp_.port()));
        sntp_.SetMode(c.mode);
        // The responder is not restarted between cases and its count keeps growing, so each case
        // measures from here.
        const int before = sntp_.RequestCount();

        Asked first = Ask();
        EXPECT_EQ(first.fromServer, c.kept);
        EXPECT_EQ(NtpTimeClient::HasNetworkTime(), c.kept);
        // A rejected answer still ends in a callback, which carries the local time and false.
        EXPECT_EQ(first.time, c.kept ? Local(kNewYear2024Ms + 500) : LocalNow());
        EXPECT_NE(NtpTimeClient::LastFailure().find(c.failure), std::string::npos)
            << NtpTimeClient::LastFailure();
        // One packet per question: a silent or rejected server is not asked a second time by
        // itself.
        EXPECT_EQ(sntp_.RequestCount(), before + 1);

        // A kept time is answered without a packet; anything else asks the server again.
        wall_ += std::chrono::hours(1);
        Asked second = Ask();
        EXPECT_EQ(second.fromServer, c.kept);
        // The wall clock is an hour ahead by now. The kept time must not follow it, as the
        // monotonic clock stood still, while a failed question returns the new local time.
        EXPECT_EQ(second.time, c.kept ? first.time : LocalNow());
        EXPECT_EQ(sntp_.RequestCount(), before + (c.kept ? 1 : 2));
        if (c.kept) EXPECT_EQ(NtpTimeClient::GetNetworkTime(), first.time);
    }
}

// Silent mode holds the first request open until the 0.3 s time-out, so the second and third call
// find it under way. They join it, and its end answers all three callbacks.
TEST_F(NetworkTimeTest, CallsWhileAskingShareOneRequest) {
    sntp_.SetMode(SntpMode::Silent);
    int answers = 0;
    for (int i = 0; i < 3; ++i) NtpTimeClient::GetNetworkTime([&](const KPDateTime&, bool) { ++answers; });
    ASSERT_TRUE(Pump([&] { return answers == 3; }));
    // Counted on both sides: packets that reached the responder and requests the client says it
    // sent.
    EXPECT_EQ(sntp_.RequestCount(), 1);
    EXPECT_EQ(NtpTimeClient::RequestsSent(), 1);
}

TEST_F(NetworkTimeTest, WithoutAUsableServerNothingIsSent) {
    // In turn: no host, a space in the name, a port above 65535, and a bracket that is never
    // closed.
    for (const char* host : {"", "two words", "host:99999", "[::1"}) {
        SCOPED_TRACE(host);
        NtpTimeClient::ResetForTests();
        NtpTimeClient::SetServerHostForTests(host);
        // fromServer starts as true, so the false expected below can only have come from the
        // callback. There is no pump here: the callback must have run before GetNetworkTime
        // returned.
        bool answered = false, fromServer = true;
        KPDateTime t = NtpTimeClient::GetNetworkTime([&](const KPDateTime&, bool server) {
            answered = true;
            fromServer = server;
        });
        EXPECT_TRUE(answered) << "told at once";
        EXPECT_FALSE(fromServer);
        EXPECT_EQ(t, LocalNow());
        EXPECT_EQ(NtpTimeClient::RequestsSent(), 0);
        EXPECT_EQ(NtpTimeClient::ServerHost(), "");
    }
    // Not even the UDP side was started. This relies on the Shutdown in each TearDown, as the
    // state is shared by the whole process.
    EXPECT_FALSE(engine::net::Udp::Started());
    EXPECT_EQ(sntp_.RequestCount(), 0);
}

TEST_F(NetworkTimeTest, EachAddressOfTheNameIsTriedWithItsOwnFamily) {
    // "localhost" names ::1 and 127.0.0.1; the responder listens only on the IPv4 one.
    engine::net::UdpOptions o;
    o.host = "localhost";
    o.port = sntp_.port();
    // The number 42 is the stamp sent with the request; ParseReply below must be given the same
    // one, because a server echoes it as the originate time.
    const auto request = NtpTimeClient::MakeRequest(42);
    o.payload.assign(reinterpret_cast<const char*>(request.data()), request.size());
    o.receiveTimeoutSeconds = 0.5;
    engine::net::UdpResult r = engine::net::UdpExchange(o);
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_TRUE(NtpTimeClient::ParseReply(r.reply, 42).has_value());
    // Only a lower bound, since the count depends on the order in which the system's resolver
    // lists the addresses.
    EXPECT_GE(r.addressesTried, 1);
}

TEST_F(NetworkTimeTest, ReplyChecks) {
    const uint64_t stamp = 0x0123456789abcdefull;
    // Built in memory by the responder's own code, without a socket. The temporary request lives
    // until the end of this full expression, long enough for the string to copy its 48 bytes.
    const std::string good = SntpResponder::Answer(
        std::string(reinterpret_cast<const char*>(NtpTimeClient::MakeRequest(stamp).data()), 48),
        SntpMode::Correct, NtpStamp{kNewYear2024Ntp, 1u << 31});
    ASSERT_EQ(good.size(), 48u);
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        const char* reason;  // empty: accepted
    };
    // Byte 0 packs leap indicator (2 bits), version (3) and mode (3); byte 1 is the stratum, bytes
    // 24 to 31 the originate time, bytes 40 to 47 the transmit time. 0xDC is 11 011 100: leap 3,
    // version 3 and the proper server mode 4, so only the leap check can reject it.
    const Case cases[] = {
        {"a correct reply", [](std::string&) {}, ""},
        {"with a trailing extension", [](std::string& p) { p += std::string(20, '\x01'); }, ""},
        {"stratum 1", [](std::string& p) { p[1] = 1; }, ""},
        {"stratum 15", [](std::string& p) { p[1] = 15; }, ""},
        {"cut short", [](std::string& p) { p.resize(47); }, "shorter"},
        {"a client request (mode 3)", [](std::string& p) { p[0] = 0x1B; }, "not a server reply"},
        {"a broadcast (mode 5)", [](std::string& p) { p[0] = 0x1D; }, "not a server reply"},
        {"kiss-o'-death (stratum 0)", [](std::string& p) { p[1] = 0; }, "kiss"},
        {"stratum 16", [](std::string& p) { p[1] = 16; }, "stratum"},
        {"leap indicator 3", [](std::string& p) { p[0] = static_cast<char>(0xDC); }, "leap"},
        {"another originate", [](std::string& p) { p[24] ^= 0x40; }, "originate"},
        {"zero transmit time", [](std::string& p) { std::fill(p.begin() + 40, p.begin() + 48, '\0'); },
         "zero"},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so exactly one thing is wrong with it and the reason
        // names that one.
        std::string reply = good;
        c.change(reply);
        std::string why;
        auto t = NtpTimeClient::ParseReply(reply, stamp, &why);
        if (std::string(c.reason).empty()) {
            ASSERT_TRUE(t) << c.what << ": " << why;
            EXPECT_EQ(t->value, kNewYear2024Ms + 500) << c.what;
        } else {
            EXPECT_FALSE(t) << c.what;
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        }
    }
}

TEST_F(NetworkTimeTest, SecondsSince1900AcrossThe2036Wrap) {
    struct Case {
        uint32_t seconds, fraction;
        int64_t epochMs;
    };
    // The top bit chooses the era: set means counted from 1900, clear means from the 2036 wrap. So
    // 0x80000000 gives 2,147,483,648 - 2,208,988,800 = -61,505,152 s, and 0 gives 4,294,967,296 -
    // 2,208,988,800 = 2,085,978,496 s. The largest fraction must be cut to 999 ms; rounding it
    // would carry into the next second.
    const Case cases[] = {
        {kNewYear2024Ntp, 1u << 31, kNewYear2024Ms + 500},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 2'085'978'495'999},  // 2036-02-07 06:28:15.999
        {0u, 0u, 2'085'978'496'000},                    // the wrap: 06:28:16 of the next era
        {86'400u, 0u, 2'086'064'896'000},               // a day into the next era
        {0x80000000u, 0u, -61'505'152'000},             // 1968-01-20 03:14:08, the era's last half
    };
    for (const Case& c : cases)
        EXPECT_EQ(NtpTimeClient::NtpToEpochMs(c.seconds, c.fraction), c.epochMs) << c.seconds;
}

TEST_F(NetworkTimeTest, HostAndPortSetting) {
    using HP = std::optional<std::pair<std::string, int>>;
    // Without a port the SNTP port 123 is used. Brackets around an IPv6 address are removed and
    // may be followed only by a port. Ports run from 1 to 65535, and a colon with nothing after it
    // is an error, not the default.
    const std::pair<const char*, HP> cases[] = {
        {"time.example.org", HP({"time.example.org", 123})},
        {"127.0.0.1:8766", HP({"127.0.0.1", 8766})},
        {"[::1]:8766", HP({"::1", 8766})},
        {"[::1]", HP({"::1", 123})},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"-host", std::nullopt},
        {"ho st", std::nullopt},
        {"host;rm", std::nullopt},
        {"[::1]x", std::nullopt},
        {"[nothex]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(NtpTimeClient::ParseHostPort(text), want) << text;
}

TEST_F(NetworkTimeTest, GameClockMovesOnFromTheServerTimeOnceKnown) {
    sntp_.SetMode(SntpMode::Correct);
    // Before any answer is known the game clock has only the device's time to offer, and it says
    // so in the source field.
    auto before = NetworkTimeHelper::Peek();
    EXPECT_EQ(before.source, sol::GameTimeSource::Local);
    EXPECT_EQ(before.local, LocalNow());

    std::optional<sol::GameTime> known;
    sol::GameTime at = NetworkTimeHelper::Now([&](const sol::GameTime& t) { known = t; });
    EXPECT_EQ(at.source, sol::GameTimeSource::Local) << "the caller never waits";
    ASSERT_TRUE(Pump([&] { return known.has_value(); }));
    EXPECT_EQ(known->source, sol::GameTimeSource::Network);
    EXPECT_EQ(known->local, Local(kNewYear2024Ms + 500));

    // Ninety minutes of play later the date moves with the monotonic clock, not the device's.
    mono_ += std::chrono::minutes(90);
    // Set back 400 days while the monotonic clock goes forward: any use of the device's date would
    // show up as a jump into the past.
    wall_ -= std::chrono::hours(24 * 400);
    auto later = NetworkTimeHelper::Now();
    EXPECT_EQ(later.source, sol::GameTimeSource::Network);
    // 90 * 60,000 ms is 5,400,000 ms on top of the received time, so the reading is 01:30:00.5 UTC
    // on the same New Year's Day.
    EXPECT_EQ(later.local, Local(kNewYear2024Ms + 500 + 90 * 60'000));
    // The second Now was served from the time already known and sent no packet.
    EXPECT_EQ(sntp_.RequestCount(), 1);
    const auto lines = sol::NetworkTimePanel::Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("(network)"), std::string::npos) << lines[0];
}

TEST_F(NetworkTimeTest, InternetReachability) {
    using R = engine::platform::NetworkReachability;
    // Carrier data counts as reachable just like a local network. TearDown lifts the override
    // again.
    const std::pair<R, bool> cases[] = {
        {R::NotReachable, false}, {R::ViaCarrierData, true}, {R::ViaLocalAreaNetwork, true}};
    for (auto [r, want] : cases) {
        engine::platform::SetReachabilityOverride(r);
        EXPECT_EQ(NetworkTimeHelper::IsInternetReachable(), want) << static_cast<int>(r);
    }
}

TEST_F(NetworkTimeTest, ServerAddressFillsTheTimeSettings) {
    auto& cnf = sol::KPAppCnfManager::GetInstance();
    // Both settings are in the table but empty, which is the state the server address has to fill.
    cnf.LoadAppEnv("key,value\nsntp_host,\nHttp_Date_Url,\n");
    // The SNTP port is 8766 whatever port the address has, as the case with 9000 shows; it is not
    // the HTTP port plus one. The date page keeps scheme and port, and a slash at the end of the
    // address is not doubled.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"http://127.0.0.1:8765", "127.0.0.1:8766", "http://127.0.0.1:8765/time"},
        {"http://[::1]:9000/", "[::1]:8766", "http://[::1]:9000/time"},
        {"https://content.example.org", "content.example.org:8766", "https://content.example.org/time"},
    };
    for (const auto& [url, sntp, date] : cases) {
        ASSERT_TRUE(cnf.UseServer(url)) << url;
        EXPECT_EQ(cnf.Sntp_Host().value_or("?"), sntp) << url;
        EXPECT_EQ(cnf.Http_Date_Url().value_or("?"), date) << url;
        // The derived setting must be readable by the client that uses it, brackets included.
        EXPECT_TRUE(NtpTimeClient::ParseHostPort(*cnf.Sntp_Host())) << url;
    }
    // An empty address takes the derived values back to those of the loaded table. The "?" tells a
    // missing setting from an empty one.
    ASSERT_TRUE(cnf.UseServer(""));
    EXPECT_EQ(cnf.Sntp_Host().value_or("?"), "") << "the shipped table names none";
}

TEST_F(NetworkTimeTest, HttpDateForms) {
    // Only the fixed-length form with a four-digit year and GMT is read. The two older forms of
    // the HTTP standard are refused, and so are days the month does not have, hour 24 and unknown
    // weekday names.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"Mon, 01 Jan 2024 00:00:00 GMT", kNewYear2024Ms},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784'111'777'000},
        {"Thu, 29 Feb 2024 23:59:59 GMT", 1'709'251'199'000},
        {"Fri, 30 Feb 2024 00:00:00 GMT", std::nullopt},
        {"Mon, 01 Jan 2024 24:00:00 GMT", std::nullopt},
        {"Mon, 01 Jan 2024 00:00:00 UTC", std::nullopt},
        {"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},
        {"Sun Nov  6 08:49:37 1994", std::nullopt},
        {"Xyz, 01 Jan 2024 00:00:00 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        auto got = NetworkTimeHelper::ParseHttpDate(text);
        EXPECT_EQ(got ? std::optional<int64_t>(got->value) : std::nullopt, want) << text;
    }
    // Round trip through the server's own formatter. It takes whole seconds, hence the division by
    // 1000.
    EXPECT_EQ(NetworkTimeHelper::ParseHttpDate(content_server::HttpDate(kNewYear2024Ms / 1000))->value,
              kNewYear2024Ms);
}

TEST_F(NetworkTimeTest, HttpDateOnlyFromTheConfiguredServer) {
    auto root = std::filesystem::temp_directory_path() / ("sol_http_date_" + std::to_string(::getpid()));
    content_server::ContentServer server(root);
    server.Add(content_server::MakeTimeRoutes());
    ASSERT_TRUE(server.Start());
    auto& cnf = sol::KPAppCnfManager::GetInstance();
    cnf.LoadAppEnv("key,value\n");

    // No page configured: nothing is asked.
    bool fromServer = true;
    KPDateTime t = NetworkTimeHelper::GetHttpDateTime([&](const KPDateTime&, bool s) { fromServer = s; });
    EXPECT_FALSE(fromServer);
    EXPECT_EQ(t, LocalNow());
    EXPECT_EQ(server.CountOf("/"), 0);

    ASSERT_TRUE(cnf.UseServer(server.BaseUrl()));
    std::optional<KPDateTime> got;
    // Only a server answer fills got. A fallback to local time leaves it empty, and the pump then
    // runs to its limit and fails the test.
    NetworkTimeHelper::GetHttpDateTime([&](const KPDateTime& d, bool s) {
        if (s) got = d;
    });
    ASSERT_TRUE(Pump([&] { return got.has_value(); }));
    const int64_t realMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    // The fixture's wall clock stands in 2030, so only a date from the server process clock can be
    // this near to the real time. The five seconds allow for an HTTP date that has no fractions
    // and for the time the request takes.
    EXPECT_LT(std::abs(got->Ticks() - Local(realMs).Ticks()), 5 * KPDateTime::TicksPerSecond)
        << "the server's clock, not the fake device clock";
    EXPECT_EQ(NetworkTimeHelper::GetHttpDateTime(), *got) << "kept";
    // The repeated call was answered from the kept date, so the page was fetched once.
    EXPECT_EQ(server.CountOf("/time"), 1);
    server.Stop();
    std::filesystem::remove_all(root);
}

}  // namespace
