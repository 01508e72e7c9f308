/*
 * Tests the HTTP client against a loopback server that can be told to fail in chosen ways. A test
 * publishes a body, sets a fault, sends a request and pumps until it is done, then compares the
 * outcome, the attempts and sometimes the requests the server saw. Requests sent through
 * Http::Send finish by pumping, while those sent from any thread answer through a callback outside
 * it. Http is static, so it is shut down before the server it talks to goes away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "loopback_server.h"

using engine::net::ErrorKind;
using engine::net::Http;
using engine::net::RequestOptions;
using net_test::LoopbackServer;
using net_test::Pattern;
using net_test::PumpUntil;
using net_test::ReadAll;

namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ =
            std::make_unique<LoopbackServer>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(server_->started);
        // Lies under the server's root, so it belongs to the same test folder as the published
        // files.
        out_ = server_->root / "out" / "file.bin";
    }
    // The order matters: the client lets go of its connections first, and the server is destroyed
    // after that.
    void TearDown() override {
        Http::Shutdown();
        server_.reset();
    }

    // Pumps on the calling thread until the request is done. If it never finishes, the expectation
    // fails here and the response is returned as it stands.
    engine::net::Response Fetch(RequestOptions o) {
        auto req = Http::Send(std::move(o));
        EXPECT_TRUE(PumpUntil([&] { return req->isDone(); })) << "no answer";
        return req->response();
    }
    // Short waits keep the fault cases fast. With a watchdog of 0.5 seconds, the two-second stall
    // in the table is sure to be noticed.
    RequestOptions Quick(const std::string& url) {
        RequestOptions o;
        o.url = url;
        o.retryDelaySeconds = 0.02;
        o.stallSeconds = 0.5;
        return o;
    }

    std::unique_ptr<LoopbackServer> server_;
    std::filesystem::path out_;
};

// What the server does to one body, and what the request must end with.
TEST_F(HttpTest, ServerFaultsEndAsExpected) {
    const std::string body = Pattern(300 * 1024);
    struct Case {
        const char* what;
        std::string fault;  // empty: none
        bool toFile, resume;
        std::optional<std::string> partial;  // bytes in the file before the request
        ErrorKind error;
        int attempts;
        // An empty string means a request without a Range header, and the length of the list is
        // also the number of requests that reached the server.
        std::vector<std::string> ranges;  // Range header of each request the server saw
    };
    // The body is 307200 bytes, so a cut at 60% leaves 184320 and the resumed request must ask for
    // "bytes=184320-".
    const std::string n60 = std::to_string(body.size() * 60 / 100);
    const std::string tenK = std::to_string(10 * 1024);
    // Without resume a second attempt starts from byte 0; with it, the attempt asks for what
    // follows the bytes already in the file. If the server ignores the range, the old bytes must
    // go, which the file full of 'x' would reveal. A 416 is a success only when the file has
    // exactly the body's size: five bytes more make it an HTTP error.
    const std::vector<Case> cases = {
        {"plain body", "", false, false, std::nullopt, ErrorKind::None, 1, {""}},
        {"500 then 200 is retried",
         ":status=500,times=1",
         false,
         false,
         std::nullopt,
         ErrorKind::None,
         2,
         {"", ""}},
        {"500 every time gives up after two retries",
         ":status=500",
         false,
         false,
         std::nullopt,
         ErrorKind::HttpStatus,
         3,
         {"", "", ""}},
        {"404 is not retried", ":status=404", false, false, std::nullopt, ErrorKind::HttpStatus, 1, {""}},
        {"a stall mid-body is aborted and retried",
         ":stall=100000@2,times=1",
         false,
         false,
         std::nullopt,
         ErrorKind::None,
         2,
         {"", ""}},
        {"a body cut at 60% starts the file again",
         ":cut=60%,times=1",
         true,
         false,
         std::nullopt,
         ErrorKind::None,
         2,
         {"", ""}},
        {"a resumable body cut at 60% resumes where it stopped",
         ":cut=60%,times=1",
         true,
         true,
         std::nullopt,
         ErrorKind::None,
         2,
         {"", "bytes=" + n60 + "-"}},
        {"a range answered whole restarts the file",
         ":norange",
         true,
         true,
         std::string(10 * 1024, 'x'),
         ErrorKind::None,
         1,
         {"bytes=" + tenK + "-"}},
        {"a 206 appends to the bytes held",
         "",
         true,
         true,
         body.substr(0, 10 * 1024),
         ErrorKind::None,
         1,
         {"bytes=" + tenK + "-"}},
        {"416 with the whole body held completes",
         "",
         true,
         true,
         body,
         ErrorKind::None,
         1,
         {"bytes=" + std::to_string(body.size()) + "-"}},
        {"416 past the end is not retried",
         "",
         true,
         true,
         body + "extra",
         ErrorKind::HttpStatus,
         1,
         {"bytes=" + std::to_string(body.size() + 5) + "-"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name per case keeps a fault set for an earlier case from touching this one.
        std::string rel = "case" + std::to_string(n++) + "_abc";
        std::string url = server_->Publish(rel, body);
        if (!c.fault.empty()) server_->Fault("/res/" + rel + c.fault);
        // The server's record runs on across cases, so it is emptied before the request whose
        // ranges are compared.
        server_->server->ClearSeen();
        // All cases use the same output path, and a file left by the last one would be taken for a
        // partial download.
        std::filesystem::remove(out_);
        if (c.partial) net_test::WriteAll(out_, *c.partial);
        RequestOptions o = Quick(url);
        if (c.toFile) o.file = out_;
        o.resume = c.resume;
        auto r = Fetch(o);
        EXPECT_EQ(r.error, c.error) << engine::net::ErrorKindName(r.error) << ": " << r.errorText;
        EXPECT_EQ(r.attempts, c.attempts);
        std::vector<std::string> ranges;
        for (const auto& s : server_->server->Seen()) ranges.push_back(s.range);
        EXPECT_EQ(ranges, c.ranges);
        // Failed cases end here, since the table states no body or file content for them.
        if (c.error != ErrorKind::None) continue;
        if (c.toFile) {
            EXPECT_EQ(ReadAll(out_), body);
            // Counts the whole file, not just what this request brought: with 10240 bytes held
            // before, the result is still 307200.
            EXPECT_EQ(r.fileBytes, static_cast<int64_t>(body.size()));
        } else {
            EXPECT_EQ(r.body, body);
        }
    }
}

// Plain http is accepted only for this machine, and schemes other than http and https are refused.
// Zero attempts shows that the refusal comes before any connection is tried.
TEST_F(HttpTest, RefusedAddressesNeverReachTheNetwork) {
    const std::vector<std::string> refused = {
        "http://example.com/res/x",  // plain http off this machine
        "ftp://127.0.0.1/x",        "file:///etc/passwd", "gopher://127.0.0.1/",
        "not an address",           "http:///nohost",
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        auto r = Fetch(Quick(url));
        EXPECT_EQ(r.error, ErrorKind::Refused);
        EXPECT_EQ(r.attempts, 0);
    }
    // Holds because TearDown shuts the client down after the other fixture tests and nothing in
    // this one has started it.
    EXPECT_FALSE(Http::Started()) << "no connection opens for refused addresses";
    // These addresses are only put to the check and never requested, so nothing needs to listen
    // there.
    for (const char* ok :
         {"http://127.0.0.1:1/x", "http://localhost/x", "http://[::1]/x", "https://example.com/x"})
        EXPECT_TRUE(Http::IsAllowedUrl(ok)) << ok;
}

TEST_F(HttpTest, WhatTheCallerRefusesIsNotRetried) {
    const std::string body = Pattern(64 * 1024);
    std::string url = server_->Publish("big_1", body);
    {
        RequestOptions o = Quick(url);
        // The body has 65536 bytes, far over this limit. Another attempt would meet the same size,
        // so one is all that is allowed.
        o.maxBytes = 1000;
        auto r = Fetch(o);
        EXPECT_EQ(r.error, ErrorKind::TooLarge);
        EXPECT_EQ(r.attempts, 1);
    }
    {
        RequestOptions o = Quick(url);
        o.file = out_;
        std::filesystem::path seen;
        // The check's own text must come back as errorText, and its refusal must end the request
        // although the transfer itself went well.
        o.verify = [&seen](const std::filesystem::path& f, std::string* why) {
            seen = f;
            *why = "digest differs";
            return false;
        };
        auto r = Fetch(o);
        EXPECT_EQ(r.error, ErrorKind::Verify);
        EXPECT_EQ(r.errorText, "digest differs");
        EXPECT_EQ(r.attempts, 1);
        EXPECT_EQ(seen, out_);
        // The refused file is still in place afterwards, so removing it is left to the caller.
        EXPECT_EQ(ReadAll(out_), body) << "the check sees the whole, flushed file";
    }
}

TEST_F(HttpTest, SlowBodiesThatKeepComingComplete) {
    // 50 KB/s for about two seconds, with a watchdog of half a second.
    const std::string body = Pattern(100 * 1024);
    std::string url = server_->Publish("slow_1", body);
    server_->Fault("/res/slow_1:rate=51200");
    RequestOptions o = Quick(url);
    // Without retries a wrongly aborted first attempt shows up as an error and is not hidden by a
    // second one.
    o.retries = 0;
    auto req = Http::Send(o);
    double maxProgress = 0;
    ASSERT_TRUE(PumpUntil([&] {
        maxProgress = std::max(maxProgress, req->progress());
        return req->isDone();
    }));
    EXPECT_EQ(req->response().error, ErrorKind::None) << req->response().errorText;
    EXPECT_EQ(req->response().body, body);
    EXPECT_EQ(req->expected(), static_cast<int64_t>(body.size()));
}

TEST_F(HttpTest, TimeOutAndAbortEndTheRequest) {
    std::string url = server_->Publish("late_1", "late");
    server_->Fault("/res/late_1:delay=3");
    {
        RequestOptions o = Quick(url);
        o.timeoutSeconds = 0.3;
        // Set well above the time-out, so that the time-out of 0.3 seconds ends the attempt and
        // not the stall watchdog.
        o.stallSeconds = 10;
        o.retries = 1;
        auto r = Fetch(o);
        EXPECT_EQ(r.error, ErrorKind::Timeout);
        EXPECT_EQ(r.attempts, 2) << "a time-out is retried";
    }
    {
        RequestOptions o = Quick(url);
        o.stallSeconds = 10;
        bool called = false;
        auto req = Http::Send(o, [&called](const engine::net::Request&) { called = true; });
        // The condition is never true, so this simply pumps for 0.1 seconds to get the request
        // under way; its result is of no interest.
        PumpUntil([] { return false; }, 0.1);
        req->Abort();
        // Five seconds is the limit for pumping. The abort has to go through the same pumping as
        // an ordinary answer, and the callback has to run for it too.
        ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }, 5));
        EXPECT_EQ(req->response().error, ErrorKind::Aborted);
        EXPECT_TRUE(called) << "the answer arrives through Update";
    }
    {
        // A large body is let in with a 100 Continue; the time-out after it leaves no answer.
        content_server::ContentServer slow(server_->root);
        // A server of its own is needed for a route that takes POST. The route would answer 200,
        // but the delay of 3 seconds outlasts the time-out of 1.
        slow.Post("/slow", [](content_server::Exchange& ex) { ex.res.status = 200; });
        ASSERT_TRUE(slow.Start());
        std::string why;
        slow.AddFault(*content_server::ParseFault("/slow:delay=3", &why));
        RequestOptions o = Quick(slow.BaseUrl() + "/slow");
        o.method = "POST";
        o.body = Pattern(2 * 1024 * 1024);
        o.headers = {{"Content-Type", "application/octet-stream"}};
        o.timeoutSeconds = 1;
        o.stallSeconds = 10;
        o.retries = 0;
        auto r = Fetch(o);
        EXPECT_EQ(r.error, ErrorKind::Timeout);
        // The status must be 0: neither the interim 100 nor the late 200 may be reported as the
        // answer.
        EXPECT_EQ(r.status, 0);
        // Ends the client before the local server stops. TearDown calls Shutdown again, so a
        // repeated call has to be harmless.
        Http::Shutdown();
        slow.Stop();
    }
}

}  // namespace

namespace {

// Requests a worker thread sends: the answer comes on the network thread, Update never sees it,
// and a shutdown answers those still open.
TEST(HttpFromAnyThreadTest, AnswersRefusalsAndShutdownAllReachTheCallbackOnce) {
    LoopbackServer server("anythread");
    ASSERT_TRUE(server.started);
    const std::string url = server.Publish("a/b_1", "body bytes");
    // Nothing is published at this path; the fault alone keeps the request open until the shutdown
    // at the end.
    server.Fault("/res/hang:noanswer");
    // Filled by a callback on one thread and read on another. The atomic counter is what makes
    // that work, so response and thread may be read only after calls has been seen to change.
    struct Outcome {
        std::atomic<int> calls{0};
        engine::net::Response response;
        std::thread::id thread;
    };
    Outcome answered, refused, aborted;
    // The callback holds a reference to the outcome, so the outcomes must live until the last
    // callback has run, which is at the Shutdown below.
    auto record = [](Outcome& o) {
        return [&o](const engine::net::Response& r) {
            o.response = r;
            o.thread = std::this_thread::get_id();
            // Has to come last: a reader that sees the new count then also sees the response and
            // thread id written before it.
            ++o.calls;
        };
    };
    std::thread worker([&] {
        RequestOptions o;
        o.url = url;
        Http::SendFromAnyThread(o, record(answered));
        // Plain http to an address off this machine, so it is refused without being sent.
        o.url = "http://192.0.2.1/x";
        Http::SendFromAnyThread(o, record(refused));
        o.url = server.server->BaseUrl() + "/res/hang";
        o.connectSeconds = 2;
        Http::SendFromAnyThread(o, record(aborted));
    });
    // Read before the join, because a joined thread no longer has an id to compare with.
    const auto workerId = worker.get_id();
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return answered.calls == 1; }));
    EXPECT_EQ(answered.response.body, "body bytes");
    EXPECT_NE(answered.thread, std::this_thread::get_id());
    // Already 1 without waiting, and on the worker's own thread: a refusal is answered inside the
    // call that sends it.
    EXPECT_EQ(refused.calls, 1);
    EXPECT_EQ(refused.response.error, ErrorKind::Refused);
    EXPECT_EQ(refused.thread, workerId);
    EXPECT_EQ(Http::PendingCount(), 0) << "the main thread's count is its own";
    EXPECT_EQ(aborted.calls, 0);
    // Must answer the open request before it returns, since the count is checked right after
    // without any pumping.
    Http::Shutdown();
    EXPECT_EQ(aborted.calls, 1);
    EXPECT_EQ(aborted.response.error, ErrorKind::Aborted);
    // The request that was already answered must not get a second call from the shutdown.
    EXPECT_EQ(answered.calls, 1);
}

}  // namespace
