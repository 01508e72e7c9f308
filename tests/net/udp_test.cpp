// The engine's UDP exchange against the SNTP responder of our content server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/udp.h"
#include "tools/content_server/sntp_responder.h"

namespace {

using content_server::SntpMode;
using content_server::SntpResponder;
using engine::net::Udp;
using engine::net::UdpOptions;
using engine::net::UdpResult;

UdpOptions ClientRequest(int port, double timeout) {
    UdpOptions o;
    o.host = "127.0.0.1";
    o.port = port;
    o.payload = std::string(48, '\0');
    // 0x1B is 00 011 011 in bits: no leap warning, version 3, mode 3 (client). The other 47 bytes
    // stay zero.
    o.payload[0] = 0x1B;
    o.receiveTimeoutSeconds = timeout;
    return o;
}

class UdpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sntp_.Start("127.0.0.1", 0)); }
    // The client is shut down first, so no exchange is still open when its responder goes away.
    void TearDown() override {
        Udp::Shutdown();
        sntp_.Stop();
    }
    SntpResponder sntp_;
};

TEST_F(UdpTest, AnswersReachTheCallerOnlyThroughUpdate) {
    int calls = 0;
    UdpResult got;
    std::thread::id on;
    Udp::Send(ClientRequest(sntp_.port(), 2), [&](const UdpResult& r) {
        ++calls;
        got = r;
        on = std::this_thread::get_id();
    });
    EXPECT_TRUE(Udp::Started());
    // Waits up to a second for the request to reach the responder; the 50 ms after it give the
    // reply time to come back, so that zero calls means held back, not late.
    for (int i = 0; i < 200 && sntp_.RequestCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 0) << "nothing is delivered between frames";
    EXPECT_EQ(Udp::PendingCount(), 1);
    for (int i = 0; i < 400 && calls == 0; ++i) {
        Udp::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(calls, 1);
    // The callback ran on the thread that called Update, which is why the plain counter needs no
    // lock.
    EXPECT_EQ(on, std::this_thread::get_id());
    EXPECT_TRUE(got.ok) << got.errorText;
    EXPECT_EQ(got.reply.size(), 48u);
    EXPECT_EQ(Udp::PendingCount(), 0);
}

TEST_F(UdpTest, SilenceEndsWithTheTimeOutAndShutdownEndsItSooner) {
    sntp_.SetMode(SntpMode::Silent);
    UdpResult r = engine::net::UdpExchange(ClientRequest(sntp_.port(), 0.2));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.errorText.find("no answer"), std::string::npos) << r.errorText;
    EXPECT_EQ(r.addressesTried, 1);

    int calls = 0;
    Udp::Send(ClientRequest(sntp_.port(), 60), [&](const UdpResult&) { ++calls; });
    // The responder already counted the blocking exchange above, so the second request is the one
    // that brings the count to 2.
    for (int i = 0; i < 200 && sntp_.RequestCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto t0 = std::chrono::steady_clock::now();
    Udp::Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10))
        << "a quit does not wait for the server";
    Udp::Update();
    // Shutdown drops the open request: its callback is not called, not even with a failure.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Udp::Started());
}

// The port number is read before Stop, then nobody listens on it. The text "refused" instead of
// "no answer" shows that the exchange ended by the system's report and not by the 30-second
// time-out.
TEST_F(UdpTest, ARefusedPortFailsWithoutWaiting) {
    const int port = sntp_.port();
    sntp_.Stop();
    UdpResult r = engine::net::UdpExchange(ClientRequest(port, 30));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorText, "refused");
}

}  // namespace
