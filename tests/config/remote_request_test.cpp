// The remote tables against our server: what a server sends is checked before anything lands,
// and a bad, partial or failed answer leaves the database and the Disk copy as they were.
#include "config/remote/kp_remote_config_manager.h"
#include "server_fixture.h"

namespace sol::testing {
namespace {

const std::string kGame = "config_game.csv";

// config_game as shipped with one more row (a change the server publishes).
std::string GameWith(const std::string& extraRow) {
    // The row is added straight after the shipped text, which therefore has to end with a line
    // break. GameWith("added,7,x") gives the shipped table plus a key "added" with the value 7.
    return ServerConfigTest::Shipped(kGame) + extraRow + "\n";
}

class RemoteRequestTest : public ServerConfigTest {
public:
    // A first install against the server; returns the remote submodule's report.
    QuillonSubmoduleStatus FirstInstall() {
        Start();
        EXPECT_TRUE(RunUntilFinished());
        return KPQuillon::GetConfigStatus();
    }
    std::string DiskGameDigest() { return Md5(ReadText(Disk() / kGame)); }
};

struct IndexCase {
    const char* name;
    std::function<void(RemoteRequestTest&)> publish;
    QuillonSubmoduleStatus status;
    int csvFetched;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class IndexCases : public RemoteRequestTest, public ::testing::WithParamInterface<IndexCase> {};

// Each case publishes an index that must not lead to a single table download. The index itself is
// asked for once, also when it is refused, and version 1 with the shipped values stays in use.
TEST_P(IndexCases, TheIndexDecidesWhatIsFetched) {
    GetParam().publish(*this);
    EXPECT_EQ(FirstInstall(), GetParam().status);
    EXPECT_EQ(Fetched(ConfigPath("index.json")), 1);
    int csv = 0;
    // The length test comes first: size() is unsigned, so for a path shorter than four characters
    // size() - 4 would wrap around and substr would throw.
    for (const auto& r : server_->server->Seen())
        csv += r.path.size() > 4 && r.path.substr(r.path.size() - 4) == ".csv";
    EXPECT_EQ(csv, GetParam().csvFetched);
    EXPECT_EQ(Value("hint_time_count"), "2") << "the shipped value stays";
    EXPECT_EQ(KPQuillon::GetConfigVersion(), 1);
    EXPECT_FALSE(fs::exists(dir_ / "x.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "RemoteConfig" / "x.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Server, IndexCases,
    ::testing::Values(
        IndexCase{"SameVersionOtherDigests",
                  [](RemoteRequestTest& t) {
                      // The shipped tables have version 1 too, so the changed digest of
                      // config_game.csv counts for nothing.
                      t.Publish(1, {{kGame, GameWith("a,1,x")}});
                  },
                  QuillonSubmoduleStatus::SuccessNotUpdate, 0},
        IndexCase{"LowerVersion",
                  [](RemoteRequestTest& t) {
                      t.Publish(0, {{kGame, GameWith("a,1,x")}});
                  },
                  QuillonSubmoduleStatus::Fail, 0},
        IndexCase{
            "NotJson",
            [](RemoteRequestTest& t) { net_test::WriteAll(t.ServerTables() / "index.json", "{\"Data\":"); },
            QuillonSubmoduleStatus::Fail, 0},
        IndexCase{"Above64KB",
                  [](RemoteRequestTest& t) {
                      // 70 * 1024 gives a digest of 71680 characters, above the limit of 65536,
                      // while version 2 would be acceptable.
                      t.Publish(2, {{kGame, GameWith("a,1,x")}},
                                "\"pad.csv\":{\"md5\":\"" + std::string(70 * 1024, 'a') + "\"}");
                  },
                  QuillonSubmoduleStatus::Fail, 0},
        IndexCase{"MoreThan32Files",
                  [](RemoteRequestTest& t) {
                      std::string extra;
                      // Twelve entries on top of the 21 shipped tables make 33, one over the
                      // limit.
                      for (int i = 0; i < 12; ++i)
                          extra += (i ? "," : "") + ("\"t" + std::to_string(i) + ".csv\":{}");
                      t.Publish(2, {{kGame, GameWith("a,1,x")}}, extra);
                  },
                  QuillonSubmoduleStatus::Fail, 0},
        IndexCase{"PathAndUnknownTableNeverFetched",
                  [](RemoteRequestTest& t) {
                      net_test::WriteAll(t.server_->root / "config" / "x.csv", "key,value\na\nb\nc,d");
                      // Version 2 is newer, but both extra names are skipped, one for being a path
                      // and one for being no registered table. Nothing is left to fetch, so this
                      // ends as not updated rather than as failed.
                      t.Publish(2, {}, "\"../x.csv\":{\"md5\":\"00\"},\"x.csv\":{\"md5\":\"00\"}");
                  },
                  QuillonSubmoduleStatus::SuccessNotUpdate, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TableFault {
    const char* name;
    std::string served;       // what the server sends for config_game.csv
    std::string indexedText;  // what the index's digest was made of (empty: the served text)
    const char* fault;        // a fault switch on the file, or ""
    bool tempCleared;         // refused whole: nothing of the update kept
};

void PrintTo(const TableFault& c, std::ostream* os) { *os << c.name; }

class TableFaults : public RemoteRequestTest, public ::testing::WithParamInterface<TableFault> {};

// A sound change to language.csv goes along with the faulty config_game.csv, to show that one bad
// table holds back the whole update. Disk, database and version stay as shipped, and the stored
// code is 0.
TEST_P(TableFaults, ABadTableRefusesTheUpdateAndChangesNothing) {
    const auto& c = GetParam();
    const std::string good = "language.csv";
    std::string language = Shipped(good) + "\n";  // a second, sound change
    // The index digest is made from the text given here, and the next line then replaces the
    // served file. In the WrongMd5 case the index describes "added,2,x" while the server sends
    // "added,1,x".
    Publish(2, {{kGame, c.indexedText.empty() ? c.served : c.indexedText}, {good, language}});
    net_test::WriteAll(ServerTables() / kGame, c.served);
    if (*c.fault) Fault(ConfigPath(kGame) + ":" + c.fault);
    const std::string diskBefore = Md5(Shipped(kGame));

    EXPECT_EQ(FirstInstall(), QuillonSubmoduleStatus::Fail);
    EXPECT_EQ(KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1), 0);
    EXPECT_FALSE(fs::exists(Temp() / kGame)) << "a refused file is never in Temp";
    // language.csv stays in Temp when the other file failed in transfer or by its digest, so a
    // later request can use it; a table refused for its content clears Temp as a whole.
    EXPECT_EQ(fs::exists(Temp() / good), !c.tempCleared);
    EXPECT_EQ(DiskGameDigest(), diskBefore);
    EXPECT_EQ(Value("hint_time_count"), "2");
    EXPECT_EQ(Value("added"), "");
    EXPECT_EQ(KPQuillon::GetConfigVersion(), 1);
    EXPECT_TRUE(KPQuillon::IsInitializeFinished());
}

const std::string kGameHeader = "key,value,des\nstring,string,string\nk,v,d\n";

// The first two cases fail before the rows matter: a wrong digest, and a file cut in half. In the
// other three the digest matches the served text, so the fault lies in the content: a missing
// column, an extra one, or a line with two fields under a header of three. In BadLine the sound
// row before the bad one must not be applied either.
INSTANTIATE_TEST_SUITE_P(
    Server, TableFaults,
    ::testing::Values(TableFault{"WrongMd5", GameWith("added,1,x"), GameWith("added,2,x"), "", false},
                      TableFault{"CutShort", GameWith("added,1,x"), "", "cut=50%", false},
                      TableFault{"MissingColumn", "key,des\nstring,string\nk,d\nadded,x\n", "", "", true},
                      TableFault{"UnknownColumn", "key,value,des,extra\na\nb\nadded,1,x,y\n", "", "", true},
                      TableFault{"BadLine", kGameHeader + "added,1,x\nhint_time_count,5\n", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The digest matches and the row has its two fields; the update is refused because 'many' cannot
// become the integer exp. The sound change to config_game is refused with it, and level_table
// keeps its 100 rows.
TEST_F(RemoteRequestTest, TextInAnIntColumnRefusesTheUpdate) {
    const std::string level = "level.csv";
    std::string text = Shipped(level);
    text += "101,many\n";
    Publish(2, {{level, text}, {kGame, GameWith("added,1,x")}});
    EXPECT_EQ(FirstInstall(), QuillonSubmoduleStatus::Fail);
    EXPECT_FALSE(fs::exists(Temp())) << "Temp cleared";
    EXPECT_EQ(Count("level_table"), 100);
    EXPECT_EQ(Value("added"), "");
    EXPECT_TRUE(log_->Has("cannot convert 'many' for field 'exp'"));
}

TEST_F(RemoteRequestTest, FirstInstallBuildsFromTheServersTablesWithinTheWait) {
    Publish(2, {{kGame, GameWith("added,7,x")}});
    EXPECT_EQ(FirstInstall(), QuillonSubmoduleStatus::SuccessUpdated);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithoutTimeout);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("added", 0), 7);
    EXPECT_EQ(KPQuillon::GetConfigVersion(), 2);
    EXPECT_EQ(ReadText(Disk() / kGame), GameWith("added,7,x")) << "Temp replaced the Disk copy";
    EXPECT_FALSE(fs::exists(Temp()));
    // The code is 1 once the update has been applied; a 2 would announce waiting files to the next
    // start.
    EXPECT_EQ(KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1), 1);
    EXPECT_EQ(Fetched(ConfigPath(kGame)), 1);
    EXPECT_EQ(Fetched(ConfigPath("level.csv")), 0) << "unchanged files are not fetched";
}

TEST_F(RemoteRequestTest, ALateAnswerComesAsDataUpdated) {
    Publish(2, {{kGame, GameWith("added,7,x")}});
    // The server holds back the index in real time while Advance() moves the fake clock at once,
    // so the wait runs out before the answer arrives.
    Fault(ConfigPath("index.json") + ":delay=0.5");
    int updates = 0;
    KPQuillon::AddDataUpdateCallBack([&] { ++updates; });
    Start();
    delays_->Advance(8000);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithTimeout);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("added", 0), 0) << "the first build is the shipped one";
    ASSERT_TRUE(
        RunUntil([] { return KPQuillon::GetInitializeStatus() == QuillonInitializeStatus::DataUpdated; }));
    EXPECT_EQ(KPQuillon::GameConfigIntValue("added", 0), 7);
    EXPECT_EQ(updates, 1);
}

TEST_F(RemoteRequestTest, AReturningPlayersUpdateWaitsForTheNextStart) {
    Start();  // offline first install: the shipped tables
    ASSERT_TRUE(RunUntilFinished());
    Publish(2, {{kGame, GameWith("added,7,x")}});

    Restart();  // a normal start asks in the background after it has finished
    EXPECT_EQ(Start(), 1);
    // This start has already finished, so the stored code is what shows that the background
    // request is done: 2 means a verified update waits in Temp.
    ASSERT_TRUE(
        RunUntil([] { return KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1) == 2; }));
    EXPECT_EQ(KPQuillon::GameConfigIntValue("added", 0), 0) << "not in this run";
    EXPECT_TRUE(fs::exists(Temp() / kGame));

    Restart();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(KPQuillon::GetConfigStatus(), QuillonSubmoduleStatus::SuccessUpdated);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("added", 0), 7) << "applied at the next start";
    EXPECT_EQ(KPQuillon::GetConfigVersion(), 2);
    ASSERT_TRUE(
        RunUntil([] { return KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1) == 1; }));
    EXPECT_EQ(Fetched(ConfigPath(kGame)), 1);
}

TEST_F(RemoteRequestTest, TwelveChangedFilesTenAtOnceOneFailingKeepsTheOthersInTemp) {
    std::map<std::string, std::string> changed;
    std::vector<std::string> names;
    // Directory order is unspecified, so the twelve files and names[5] may differ between systems;
    // the checks use the collected names and not a certain table.
    for (const auto& e : fs::directory_iterator(fs::path(SOL_BINARY_DIR) / "assets" / "CSV")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".csv" || names.size() == 12) continue;
        names.push_back(name);
        changed[name] = Shipped(name) + "\n";  // a blank line: another digest, the same rows
    }
    ASSERT_EQ(names.size(), 12u);
    Publish(2, changed);
    Fault(ConfigPath(names[5]) + ":status=500");
    // The delay keeps downloads open long enough to overlap; without it the highest count might
    // stay below ten.
    Fault("/config/:delay=0.3");
    int most = 0;
    Start();
    ASSERT_TRUE(RunUntil([&] {
        // The count is sampled on each pass of the loop and the highest value kept; the null check
        // covers passes with no download manager.
        if (auto* m = KPDownloadManager::Instance()) most = std::max(most, m->OngoingCount());
        return KPQuillon::IsInitializeFinished();
    }));
    EXPECT_EQ(KPQuillon::GetConfigStatus(), QuillonSubmoduleStatus::Fail);
    EXPECT_EQ(most, 10) << "at most ten at once, and ten when there are more";
    for (const auto& name : names) EXPECT_EQ(fs::exists(Temp() / name), name != names[5]) << name;
    EXPECT_EQ(Fetched(ConfigPath(names[5])), 1) << "no retry";

    // The next start of a returning player applies nothing; its background request fetches only
    // the file that failed, and the verified rest counts as the update.
    server_->server->ClearFaults();
    Restart();
    EXPECT_EQ(Start(), 1);
    ASSERT_TRUE(
        RunUntil([] { return KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1) == 2; }));
    for (const auto& name : names) EXPECT_EQ(Fetched(ConfigPath(name)), name == names[5] ? 2 : 1) << name;
}

// The file is put straight into Temp, with no code 2 stored. The background request finds that its
// digest matches the index, so it skips the fetch but still records 2, and the next start applies
// the file.
TEST_F(RemoteRequestTest, AVerifiedUpdateLeftInTempIsReportedAndApplied) {
    Start();
    ASSERT_TRUE(RunUntilFinished());
    Publish(2, {{kGame, GameWith("added,7,x")}});
    // An earlier request fetched and verified the file, then its run ended before reporting.
    net_test::WriteAll(Temp() / kGame, GameWith("added,7,x"));

    Restart();
    EXPECT_EQ(Start(), 1);
    ASSERT_TRUE(
        RunUntil([] { return KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1) == 2; }));
    EXPECT_EQ(Fetched(ConfigPath(kGame)), 0) << "already verified in Temp";
    Restart();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("added", 0), 7);
}

// Row 101 in the leftover level.csv would enter the database if everything in Temp were applied.
// The file is gone once the request has recorded its update, so level_table stays at 100 rows.
TEST_F(RemoteRequestTest, AStaleTempFileOfAnOlderAttemptIsNotAppliedWithTheUpdate) {
    Start();
    ASSERT_TRUE(RunUntilFinished());
    // An older attempt changed level.csv; the server's newer index no longer does.
    net_test::WriteAll(Temp() / "level.csv", Shipped("level.csv") + "101,9\n");
    Publish(3, {{kGame, GameWith("added,7,x")}});
    Restart();
    EXPECT_EQ(Start(), 1);
    ASSERT_TRUE(
        RunUntil([] { return KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1) == 2; }));
    EXPECT_FALSE(fs::exists(Temp() / "level.csv"));
    Restart();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("added", 0), 7);
    EXPECT_EQ(Count("level_table"), 100);
}

TEST_F(RemoteRequestTest, NoCurrentIndexFailsWithoutAsking) {
    Publish(2, {{kGame, GameWith("added,7,x")}});
    KPRemoteConfigManager m;
    m.SetRegisteredTables({"config_game"});
    // An address is set, so that the empty request list at the end comes from the missing index
    // and not from a missing address.
    m.SetBaseUrl(KPAppCnfManager::GetInstance().Remote_Config_Url().value_or(""));
    engine::platform::SetPackageDir(dir_ / "empty_package");  // no built-in index either
    int reported = -9;
    m.Init(false, false, [&](int s) { reported = s; });
    EXPECT_EQ(reported, -1);
    EXPECT_EQ(m.GetConfigVersion(), -1);
    m.SaveUpdateData(false);  // a returning player's background request
    EXPECT_EQ(m.GetUpdateStatusCode(), 0);
    EXPECT_EQ(server_->server->Seen().size(), 0u) << "nothing to compare with: nothing asked";
}

}  // namespace
}  // namespace sol::testing
