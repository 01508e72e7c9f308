// The record collector of our server: what it refuses, what it stores, and that it stores an
// event once, also after a restart.
#include <gtest/gtest.h>

#include "foundation/app_cnf/kp_crypto_manager.h"
#include "loopback_server.h"
#include "tools/content_server/collect_routes.h"

namespace {

using content_server::CollectorKeys;

// One request with the parts the tests vary. The default content type is the accepted one, and an
// empty group means that the header is not sent at all.
struct Post {
    std::string path;
    std::string contentType = "application/json; charset=utf-8";
    std::string token;
    std::string group;
    std::string body;
};

// Runs a content server with the collector routes and talks to it over real HTTP. A test builds a
// Post with To, seals the body with a route's key, sends it and then asks the collector what it
// stored and counted.
class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override { StartCollector(); }
    // The client is shut down before the server, so no request is still open when the server
    // stops.
    void TearDown() override {
        engine::net::Http::Shutdown();
        server->Stop();
    }
    // Also serves as the restart inside a test: the old server is replaced by a new one over the
    // same "collected" folder. Stored events survive because they are on disk, while the counters
    // begin again at zero.
    void StartCollector() {
        if (server) {
            engine::net::Http::Shutdown();
            server->Stop();
        }
        server = std::make_unique<content_server::ContentServer>(s.root);
        auto routes = content_server::MakeCollectRoutes(keys, s.root / "collected");
        // The plain pointer has to be taken before the move, which leaves routes empty. The server
        // owns the object from then on, so the pointer is valid only until the next StartCollector
        // or the end of the server.
        collector = routes.get();
        server->Add(std::move(routes));
        ASSERT_TRUE(server->Start());
    }
    // Encrypts first and encodes second, so the body travels as Base64 text.
    static std::string Seal(const std::string& text, const std::string& key) {
        return sol::KPCryptoManager::ToBase64(sol::KPCryptoManager(key).Encrypt(text));
    }
    int Send(const Post& p) {
        engine::net::RequestOptions o;
        o.url = server->BaseUrl() + p.path;
        o.method = "POST";
        // A retry would send the same token and the same events again and so change the counts the
        // tests compare.
        o.retries = 0;
        o.body = p.body;
        o.headers = {{"Content-Type", p.contentType}, {"X-Tesk-Token", p.token}};
        if (!p.group.empty()) o.headers.emplace_back("group", p.group);
        auto req = engine::net::Http::Send(o);
        EXPECT_TRUE(net_test::PumpUntil([&] { return req->isDone(); }));
        return req->response().status;
    }
    // Gives {"uid":"u","events":[{"action":"a","event_id":"e1"}]} for the single id "e1". The list
    // key is a parameter because the A/B route expects its list under "Actions".
    static std::string Batch(const std::vector<std::string>& ids, const char* listKey = "events") {
        nlohmann::ordered_json batch = {{"uid", "u"}, {listKey, nlohmann::ordered_json::array()}};
        for (const auto& id : ids) batch[listKey].push_back({{"action", "a"}, {"event_id", id}});
        return batch.dump();
    }
    // A well-formed request with a token of its own.
    Post To(std::string path, std::string body, std::string group = "") {
        Post p;
        p.path = std::move(path);
        p.body = std::move(body);
        p.group = std::move(group);
        // A GUID has 36 characters and the terminating null makes 37. The counter fills the last
        // twelve digits, so the first token ends in 000000000001 and no two calls in a test give
        // the same one.
        char t[37];
        std::snprintf(t, sizeof t, "00000000-0000-4000-8000-%012d", ++tokens);
        p.token = t;
        return p;
    }
    // Not reset by StartCollector, so tokens stay unique across a restart within one test.
    int tokens = 0;

    // Used here only for its root folder; the requests go to the server made in StartCollector.
    net_test::LoopbackServer s{"collect"};
    // The three keys differ, so a body sealed for one route must be refused by another. The last
    // value is the group that the GE routes accept.
    CollectorKeys keys{"esKey0123456789a", "geKey0123456789a", "abKey0123456789a", "grp"};
    std::unique_ptr<content_server::ContentServer> server;
    content_server::CollectRoutes* collector = nullptr;
};

TEST_F(CollectorTest, RequestsThatBreakTheFormAreRefusedAndStoreNothing) {
    const std::string good = Seal(Batch({"e1"}), keys.es);
    struct Case {
        const char* name;
        std::function<void(Post&)> change;
    };
    // Each case breaks one rule and keeps the rest well-formed, so a 400 can be traced to that
    // rule. The upper-case token, for example, is a proper GUID apart from its letter case. The GE
    // and A/B cases replace the whole request, since they need another path.
    const std::vector<Case> cases = {
        {"text content type", [](Post& p) { p.contentType = "text/plain"; }},
        {"token not a GUID", [](Post& p) { p.token = "not-a-guid"; }},
        {"upper-case token", [](Post& p) { p.token = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }},
        {"not Base64", [](Post& p) { p.body = "***" + p.body; }},
        {"another route's key", [&](Post& p) { p.body = Seal(Batch({"e1"}), keys.ge); }},
        {"no events list", [&](Post& p) { p.body = Seal(R"({"uid":"u"})", keys.es); }},
        {"an event without id", [&](Post& p) { p.body = Seal(R"({"events":[{"action":"a"}]})", keys.es); }},
        {"not an object", [&](Post& p) { p.body = Seal("[1,2]", keys.es); }},
        {"GE without group", [&](Post& p) { p = To("/collect/ge/device", Seal(R"({"a":1})", keys.ge)); }},
        {"GE with another group",
         [&](Post& p) { p = To("/collect/ge/event", Seal(R"({"a":1})", keys.ge), "other"); }},
        {"A/B batch under events", [&](Post& p) { p = To("/collect/ab", Seal(Batch({"e1"}), keys.ab)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a change does not carry over and no token repeats, which
        // would be a reason for refusal by itself.
        Post p = To("/collect/es", good);
        c.change(p);
        EXPECT_EQ(Send(p), 400);
    }
    EXPECT_EQ(collector->Rejected(), static_cast<int>(cases.size()));
    // The stores are named apart from the paths: /collect/ge/device is kept under "ge_device".
    for (const char* route : {"es", "ge_device", "ge_event", "ab"})
        EXPECT_TRUE(collector->Stored(route).empty());
}

TEST_F(CollectorTest, EachRouteStoresWhatItDecryptsAndAnEventOnceAcrossRestarts) {
    EXPECT_EQ(Send(To("/collect/es", Seal(Batch({"e1", "e2"}), keys.es))), 200);
    EXPECT_EQ(Send(To("/collect/ab", Seal(Batch({"a1"}, "Actions"), keys.ab))), 200);
    EXPECT_EQ(Send(To("/collect/ge/device", Seal(R"({"gdpr_status":"0"})", keys.ge), "grp")), 200);
    EXPECT_EQ(Send(To("/collect/ge/event", Seal(R"({"event_type":2})", keys.ge), "grp")), 200);
    // The same token again, and a batch sent again after its answer was lost.
    Post first = To("/collect/es", Seal(Batch({"e3"}), keys.es));
    EXPECT_EQ(Send(first), 200);
    Post reused = To("/collect/es", Seal(Batch({"e4"}), keys.es));
    reused.token = first.token;
    // The body is new and valid, so the refusal comes from the used token alone, and e4 must be
    // missing from the final list.
    EXPECT_EQ(Send(reused), 400);
    EXPECT_EQ(Send(To("/collect/es", Seal(Batch({"e2", "e3", "e5"}), keys.es))), 200);
    // Of e2, e3 and e5 the first two were already stored. The batch still gets a 200, so a sender
    // that lost an answer can stop repeating it, and only e5 is added.
    EXPECT_EQ(collector->Duplicates(), 2);

    StartCollector();
    EXPECT_EQ(Send(To("/collect/es", Seal(Batch({"e1", "e6"}), keys.es))), 200);
    EXPECT_EQ(collector->Duplicates(), 1) << "what an earlier run stored counts";
    std::vector<std::string> ids;
    for (const auto& line : collector->Stored("es")) {
        ids.push_back(line["event"]["event_id"]);
        // The head holds the batch's fields without its event list, and it is stored with each
        // event.
        EXPECT_EQ(line["head"], (nlohmann::json{{"uid", "u"}}));
    }
    // Ids come back in the order they were first stored, with the restart between e5 and e6
    // leaving no gap or repeat.
    EXPECT_EQ(ids, (std::vector<std::string>{"e1", "e2", "e3", "e5", "e6"}));
    EXPECT_EQ(collector->Stored("ab").size(), 1u);
    // The GE routes take one object per request, not a list, and keep it whole under "record".
    EXPECT_EQ(collector->Stored("ge_device").at(0)["record"], (nlohmann::json{{"gdpr_status", "0"}}));
    EXPECT_EQ(collector->Stored("ge_event").at(0)["record"], (nlohmann::json{{"event_type", 2}}));
}

}  // namespace
