/*
 * Drives the remote bundle updater against a local HTTP server and checks what a pass leaves
 * behind: table rows, stored files, events and log lines. A test first publishes bundles, adds
 * rows and sets server faults, then StartUpdater begins a pass and RunUntil steps until Idle.
 * Later passes on the same updater come from CheckRemoteUpdateInfo or a regained focus. The last
 * test needs no updater and only asks the static availability queries.
 */
#include "downloads_fixture.h"

using downloads_test::DownloadsTest;
using sol::RemoteResModel;
using sol::UpdateMgr;

namespace {

// The count holds the download state: -1 for a bundle that is stored, otherwise the number of
// failed passes so far. The constructor does not take it, so it is set afterwards.
RemoteResModel Row(int id, const std::string& pathAndName, const std::string& hash, int count,
                   int priority = 0) {
    RemoteResModel r(id, pathAndName, hash, priority);
    r.count = count;
    return r;
}

class UpdateMgrTest : public DownloadsTest {
protected:
    // Looks for the server's host and port in the captured log lines, since log and events may
    // name a bundle only by its relative path.
    bool AddressLogged() const {
        const std::string address = "127.0.0.1:" + std::to_string(server_->server->port());
        return std::any_of(log_->lines.begin(), log_->lines.end(), [&](const assets_test::LogLine& l) {
            return l.text.find(address) != std::string::npos;
        });
    }
};

TEST_F(UpdateMgrTest, EachServerFaultEndsInOneResultAndNeverTearsTheBundle) {
    // The fault text is appended to the bundle's request path to form the server's rule. The
    // requests field counts what the server sees in one pass, retries included.
    struct Case {
        const char* what;
        std::string fault;
        bool downloaded;
        int requests;
    };
    // A permanently cut body shows the limit of three requests per bundle. Faults limited to one
    // time succeed on the second request, while wrong bytes and a 404 end after the first.
    const std::vector<Case> cases = {
        {"wrong bytes", ":wrong", false, 1},
        {"a body cut at 60% every time", ":cut=60%", false, 3},
        {"500, then 200", ":status=500,times=1", true, 2},
        {"404 is not retried", ":status=404", false, 1},
        {"a stall mid-body, once", ":stall=2000@3,times=1", true, 2},
        {"a range answered whole", ":norange", true, 1},
        {"no fault", "", true, 1},
    };
    UpdateMgr* m = nullptr;
    int id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new id gives every case its own name and path, so neither a fault rule nor a request
        // count from an earlier case applies to it.
        ++id;
        const std::string name = "b" + std::to_string(id);
        const std::string hash = PublishBundle("remote", name, net_test::Pattern(6000, id));
        const std::string rel = "remote/" + name + "_" + hash;
        if (!c.fault.empty()) server_->Fault("/res/" + rel + c.fault);
        // An older copy under the final name stands for the bundle a failed download must keep.
        net_test::WriteAll(StoredFile(rel), "old bundle");
        // Without the earlier rows the pass has just this case's bundle to fetch; a bundle that
        // failed before would otherwise be tried again here.
        tables_->bundles.clear();
        tables_->res.clear();
        AddRemoteRow(id, "remote", name, hash, 0, 1000 + id);
        events_.clear();
        // Starting the updater runs the first pass by itself, so only the later cases have to ask
        // for one.
        if (!m) {
            m = StartUpdater();
        } else {
            m->CheckRemoteUpdateInfo();
        }
        ASSERT_TRUE(RunUntil([&] { return Idle(m); }));

        EXPECT_EQ(server_->server->CountOf("/res/" + rel), c.requests);
        ASSERT_TRUE(tables_->remote.count(id));
        EXPECT_EQ(UpdateMgr::IsRemoteBundleDownloaded(id), c.downloaded);
        // This also relies on the pass deleting the previous case's file, whose bundle row was
        // cleared above.
        EXPECT_EQ(FilesUnder(root_ / "data" / "bundles" / "remote"),
                  std::vector<std::string>{name + "_" + hash})
            << "no temporary file is left";
        if (c.downloaded) {
            EXPECT_EQ(tables_->remote[id].count, -1);
            EXPECT_TRUE(engine::assets::AssetBundle::Open(StoredFile(rel), hash, nullptr));
            // The number counts failed passes before the success, not retries within a pass: "500,
            // then 200" takes two requests and still reports 0.
            EXPECT_EQ(EventTimes("RemoteBundle_Download_Success"), std::vector<std::string>{"0"});
        } else {
            EXPECT_EQ(tables_->remote[id].count, 1);
            EXPECT_EQ(*engine::platform::ReadFile(StoredFile(rel)), "old bundle");
            EXPECT_EQ(EventTimes("RemoteBundle_Download_Failed"), std::vector<std::string>{"1"});
            EXPECT_EQ(events_.back().params.at("download_url"), rel)
                << "the event names the path, not the address";
            // One line per failed bundle, even when the cut body took three requests.
            EXPECT_EQ(FatalCount("bundle " + std::to_string(id) + " (" + rel + ") not downloaded"), 1);
        }
    }
    EXPECT_FALSE(AddressLogged());
}

TEST_F(UpdateMgrTest, NamesThatLeaveTheBundleFolderAreRefusedBeforeAnyRequest) {
    struct Case {
        std::string path, name, hash;
    };
    // Covers parent segments in path, name and hash, an absolute path, a backslash, an empty
    // segment, a hash in capitals and an empty name.
    const std::vector<Case> cases = {{"../../x", "b", "h1"}, {"/etc", "x", "h2"},    {"a\\b", "n", "h3"},
                                     {"p", "../n", "h4"},    {"p", "n", "../../h5"}, {"p", "n", "h/../../6"},
                                     {"p//q", "n", "h7"},    {"p", "n", "AB"},       {"p", "", "h9"}};
    int id = 40;
    for (const auto& c : cases) AddRemoteRow(++id, c.path, c.name, c.hash);
    // A stored row with such a path (as an older version might have written) whose bundle left.
    tables_->remote[99] = Row(99, "../../x", "h", -1);
    net_test::WriteAll(root_ / "x_h", "outside the bundle folder");
    // Must be taken after planting x_h and before the updater starts, or the comparison at the end
    // would miss a deletion.
    auto before = FilesUnder(root_);

    UpdateMgr* m = StartUpdater();
    ASSERT_TRUE(RunUntil([&] { return Idle(m); }));
    EXPECT_TRUE(server_->server->Seen().empty());
    EXPECT_FALSE(engine::net::Http::Started()) << "no connection was opened";
    EXPECT_TRUE(tables_->remote.empty()) << "no row for a refused bundle; the stray row is dropped";
    EXPECT_EQ(FatalCount("is never fetched"), static_cast<int>(cases.size()));
    EXPECT_EQ(FatalCount("nothing deleted"), 1);
    EXPECT_EQ(FilesUnder(root_), before) << "nothing written or deleted";
}

TEST_F(UpdateMgrTest, ThePassBringsTheRowsInLineWithTheBundleTable) {
    const std::string hashA = PublishBundle("p", "a", "a"), hashB = PublishBundle("p", "b", "b new"),
                      hashE = PublishBundle("moved", "e", "e");
    AddRemoteRow(1, "p", "a", hashA);
    AddRemoteRow(2, "p", "b", hashB);
    tables_->bundles.push_back({3, "c", "p", "", 1, "hc", 0});  // was remote, now in the app
    AddRemoteRow(5, "moved", "e", hashE);                       // same hash, new place
    // One row for each state: 1 is current, 2 has an outdated hash, 3 and 4 are no longer remote,
    // and 5 keeps its hash but changes its path.
    tables_->remote = {{1, Row(1, "p/a", hashA, -1)},
                       {2, Row(2, "p/b", "oldb", -1)},
                       {3, Row(3, "p/c", "hc", -1)},
                       {4, Row(4, "p/d", "hd", -1)},  // its bundle row is gone
                       {5, Row(5, "old/e", hashE, -1)}};
    for (const char* f : {"p/b_oldb", "p/c_hc", "p/d_hd"}) net_test::WriteAll(StoredFile(f), "old");
    net_test::WriteAll(StoredFile("old/e_" + hashE), "e at its old place");
    net_test::WriteAll(StoredFile("p/a_" + hashA),
                       *engine::platform::ReadFile(server_->root / "res/p" / ("a_" + hashA)));
    EXPECT_FALSE(UpdateMgr::IsRemoteBundleDownloaded(5)) << "a copy for the old place does not count";

    UpdateMgr* m = StartUpdater();
    ASSERT_TRUE(RunUntil([&] { return Idle(m); }));
    EXPECT_EQ(server_->server->CountOf("/res/p/a_"), 0) << "a current copy is not fetched again";
    EXPECT_FALSE(tables_->remote.count(3));
    EXPECT_FALSE(tables_->remote.count(4));
    EXPECT_EQ(tables_->remote[2].hash, hashB);
    EXPECT_EQ(tables_->remote[5].path, "moved/e");
    // Bundle 3 counts as downloaded although its row is gone, because a bundle that is in the app
    // needs no download.
    for (int id : {1, 2, 3, 5}) EXPECT_TRUE(UpdateMgr::IsRemoteBundleDownloaded(id)) << id;
    // The exact list also proves that the four outdated copies were deleted: b_oldb, c_hc, d_hd
    // and the one under old/.
    EXPECT_EQ(FilesUnder(root_ / "data" / "bundles"),
              (std::vector<std::string>{"moved/e_" + hashE, "p/a_" + hashA, "p/b_" + hashB}));
}

TEST_F(UpdateMgrTest, HigherPrioritiesDownloadFirstOneAtATime) {
    for (auto [id, priority] : {std::pair{1, 5}, {2, 9}, {3, 1}}) {
        std::string name = "n" + std::to_string(id);
        AddRemoteRow(id, "q", name, PublishBundle("q", name, name), priority);
    }
    // The delay keeps each download open for several frames, so two running at once would show up
    // in the count sampled below.
    server_->Fault("/res/q/:delay=0.1");
    UpdateMgr* m = StartUpdater();
    int most = 0;
    ASSERT_TRUE(RunUntil([&] {
        most = std::max(most, downloads_->OngoingCount());
        return Idle(m);
    }));
    std::vector<std::string> order;
    // Cuts the hash off, so "/res/q/n2_" plus a hash becomes "/res/q/n2". The server lists
    // requests in arrival order, which here is the priority order 9, 5, 1.
    for (const auto& s : server_->server->Seen()) order.push_back(s.path.substr(0, s.path.find('_')));
    EXPECT_EQ(order, (std::vector<std::string>{"/res/q/n2", "/res/q/n1", "/res/q/n3"}));
    EXPECT_EQ(most, 1);
    EXPECT_TRUE(Logged("2 - 9"));
}

TEST_F(UpdateMgrTest, FailedPassesCountTheAttemptsTheSuccessReports) {
    const std::string hash = PublishBundle("r", "x", "x");
    AddRemoteRow(7, "r", "x", hash);
    // Each pass uses up one of the two faults because a 404 is not retried. Passes one and two
    // fail and the third succeeds.
    server_->Fault("/res/r/:status=404,times=2");
    UpdateMgr* m = StartUpdater();
    for (int pass = 0; pass < 3; ++pass) {
        if (pass) m->CheckRemoteUpdateInfo();
        ASSERT_TRUE(RunUntil([&] { return Idle(m); }));
    }
    EXPECT_EQ(EventTimes("RemoteBundle_Download_Failed"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(EventTimes("RemoteBundle_Download_Success"), std::vector<std::string>{"2"});
    EXPECT_EQ(tables_->remote[7].count, -1);
}

TEST_F(UpdateMgrTest, FocusRegainedDuringADownloadWaitsForIt) {
    const std::string hash = PublishBundle("s", "slow", net_test::Pattern(40 * 1024));
    AddRemoteRow(8, "s", "slow", hash);
    // The slow rate stretches the 40 KiB over many frames, so the five focus changes below fall
    // inside the download.
    server_->Fault("/res/s/:rate=65536");
    UpdateMgr* m = StartUpdater();
    ASSERT_TRUE(RunUntil([&] { return downloads_->OngoingCount() > 0; }));
    for (int i = 0; i < 5; ++i) {
        m->OnApplicationFocus(false);
        m->OnApplicationFocus(true);
        Frame();
    }
    ASSERT_TRUE(RunUntil([&] { return Idle(m); }));
    EXPECT_TRUE(EventTimes("RemoteBundle_Download_Failed").empty()) << "the download was not aborted";
    EXPECT_EQ(EventTimes("RemoteBundle_Download_Success"), std::vector<std::string>{"0"});
    // The pass from the start plus one for all five focus changes.
    EXPECT_EQ(m->passesRun(), 2) << "one pass followed, however often the focus came back";
    EXPECT_EQ(server_->server->CountOf("/res/s/"), 1);
}

TEST_F(UpdateMgrTest, APassStopsAfterThreeFailures) {
    // None of these bundles is published, so each request fails.
    for (int id = 1; id <= 5; ++id) AddRemoteRow(id, "t", "m" + std::to_string(id), "h" + std::to_string(id));
    UpdateMgr* m = StartUpdater();
    ASSERT_TRUE(RunUntil([&] { return Idle(m); }));
    EXPECT_EQ(server_->server->CountOf("/res/t/"), UpdateMgr::kMaxFailuresPerPass);
    int failed = 0;
    // Each bundle tried adds 1 and an untried one adds nothing; a success would subtract 1.
    for (const auto& [id, r] : tables_->remote) failed += r.count;
    EXPECT_EQ(failed, UpdateMgr::kMaxFailuresPerPass);
}

TEST_F(UpdateMgrTest, WithoutAServerNothingIsRequested) {
    sol::KPAppCnfManager::GetInstance().UseServer("");
    AddRemoteRow(1, "p", "a", "h");
    UpdateMgr* m = StartUpdater();
    // Checked without RunUntil, because the pass must be over by the time StartUpdater returns.
    EXPECT_TRUE(Idle(m)) << "the pass ends at once";
    EXPECT_TRUE(Logged("remote bundles: no resource server configured"));
    EXPECT_FALSE(engine::net::Http::Started());
    EXPECT_FALSE(UpdateMgr::IsRemoteBundleDownloaded(1));
}

TEST_F(UpdateMgrTest, AvailabilityIsFalseWhenItCannotBeKnown) {
    tables_->remoteSwitch = 1;
    // The fifth value is the locate: 2 marks a remote bundle, 1 one in the app. Resource 10 leads
    // to bundle 1, whose stored row has the same hash and a count of -1.
    tables_->bundles = {{1, "r", "p", "", 2, "h", 0}, {2, "z", "p", "", 0, "h", 0}};
    tables_->res = {{10, "r.txt", 1, "", 0}, {20, "z.txt", 2, "", 0}};
    tables_->remote[1] = Row(1, "p/r", "h", -1);
    EXPECT_TRUE(UpdateMgr::IsRemoteResDownloaded(10));
    EXPECT_FALSE(UpdateMgr::IsRemoteResDownloaded(20)) << "locate 0 names no file";
    // From here table reads fail. Each query must answer false instead of throwing, and logs one
    // fatal line, which makes the two counted below.
    tables_->failDb = true;
    EXPECT_FALSE(UpdateMgr::IsRemoteBundleDownloaded(1));
    EXPECT_FALSE(UpdateMgr::IsRemoteResDownloaded(10));
    EXPECT_EQ(FatalCount("database is locked"), 2);
}

}  // namespace
