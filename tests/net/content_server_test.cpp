/*
 * Checks the test content server itself: how fault switches are parsed and which resource paths it
 * serves. Parsing is tested on plain strings without a server. The path test starts one, asks for
 * paths that must give 404 and then for the proper path.
 */
#include <gtest/gtest.h>

#include "loopback_server.h"

namespace {

using content_server::ParseFault;

TEST(ContentServerFaults, SwitchesParseOrAreRefused) {
    struct Case {
        const char* text;
        bool ok;
        // Called only when parsing succeeded, so the refused cases can leave it null.
        std::function<bool(const content_server::Fault&)> check;
    };
    // A switch text is a path starting with a slash, a colon and a comma-separated list.
    // "stall=1000@11" means byte 1000 and 11 seconds, and without the @ part the seconds are 0. A
    // cut is either a percentage or a byte count: "60%" sets cutPercent and leaves cutAfter at -1.
    // Flags such as wrong and noanswer take no value.
    const std::vector<Case> cases = {
        {"/res/:delay=1.5", true, [](const auto& f) { return f.prefix == "/res/" && f.delaySeconds == 1.5; }},
        {"/res/a:status=500,times=1", true, [](const auto& f) { return f.status == 500 && f.times == 1; }},
        {"/res/a:stall=1000@11", true,
         [](const auto& f) { return f.stallAfter == 1000 && f.stallSeconds == 11; }},
        {"/res/a:stall=0", true, [](const auto& f) { return f.stallAfter == 0 && f.stallSeconds == 0; }},
        {"/res/a:cut=60%", true, [](const auto& f) { return f.cutPercent == 60 && f.cutAfter == -1; }},
        {"/res/a:cut=4096,wrong,norange", true,
         [](const auto& f) { return f.cutAfter == 4096 && f.wrongBytes && f.ignoreRange; }},
        {"/res/a:rate=51200", true, [](const auto& f) { return f.bytesPerSecond == 51200; }},
        {"/collect/es:noanswer,times=1", true, [](const auto& f) { return f.noAnswer && f.times == 1; }},
        {"/collect/es:noanswer=1", false, nullptr},
        {"res/a:status=500", false, nullptr},
        {"/res/a", false, nullptr},
        {"/res/a:", false, nullptr},
        {"/res/a:status=99", false, nullptr},
        {"/res/a:cut=120%", false, nullptr},
        {"/res/a:rate=0", false, nullptr},
        {"/res/a:delay=-1", false, nullptr},
        {"/res/a:wrong=1", false, nullptr},
        {"/res/a:explode", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        auto f = ParseFault(c.text, &why);
        // Stops the test on a mismatch, so the branch below follows what the table expects.
        ASSERT_EQ(f.has_value(), c.ok) << why;
        if (f) {
            EXPECT_TRUE(c.check(*f));
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(ContentServerRoutes, ResourcePathsStayInsideTheRoot) {
    net_test::LoopbackServer s("routes");
    ASSERT_TRUE(s.started);
    // The file really exists one level above the served folder, so a 404 for it shows that the
    // path was refused and not merely absent.
    net_test::WriteAll(s.root / "secret.txt", "outside res/");
    s.Publish("theme/board/board_4_ab12", "bundle bytes");
    // The last path differs from the published one only in the case of its first letter and must
    // not match, even where the file system ignores case.
    for (const char* rel :
         {"../secret.txt", "theme/../../secret.txt", "theme//board", "Theme/board/board_4_ab12"}) {
        SCOPED_TRACE(rel);
        engine::net::RequestOptions o;
        o.url = s.Url(rel);
        o.retries = 0;
        auto req = engine::net::Http::Send(o);
        ASSERT_TRUE(net_test::PumpUntil([&] { return req->isDone(); }));
        EXPECT_EQ(req->response().status, 404);
    }
    // The control: the exact path is served, so the 404s above do not come from a broken server.
    engine::net::RequestOptions o;
    o.url = s.Url("theme/board/board_4_ab12");
    auto ok = engine::net::Http::Send(o);
    ASSERT_TRUE(net_test::PumpUntil([&] { return ok->isDone(); }));
    EXPECT_EQ(ok->response().body, "bundle bytes");
    engine::net::Http::Shutdown();
}

}  // namespace
