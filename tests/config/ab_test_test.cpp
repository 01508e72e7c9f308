// The A/B service end to end against our server: the request, who takes part, how answers merge,
// that bad answers change nothing, and the action records.
#include <cstdlib>
#include <ctime>

#include "config/abtest/ab_request_helper.h"
#include "config/abtest/ab_request_params.h"
#include "config/abtest/ab_test_constants.h"
#include "config/abtest/kp_ab_test_manager.h"
#include "config/abtest/solitaire_ab.h"
#include "foundation/time/kp_clock.h"
#include "foundation/utils/kp_base64.h"
#include "server_fixture.h"

namespace sol::testing {
namespace {

using Json = nlohmann::ordered_json;

// The shipped assignment's two tests.
const std::string kTheme = "feature-7ilebn917";
// The prefix is part of the id in requests and assignment files, while GetAbAppliedCombDict keys
// the same test as "7dk03denc".
const std::string kLevels = "feature-7dk03denc";

// A support that points to a table to download. Json::array is spelled out because a bare brace
// list of pairs starting with strings would become an object.
Json UrlSupport(const std::string& path) {
    return Json{
        {"values",
         Json::array({Json{{"checksum", ""}, {"type", "csv"}, {"value", path}, {"defaultValue", ""}}})},
        {"type", "url"}};
}
// A support that carries its change inline. "csvname:config_game@key:theme_type@@value:1" makes
// theme_type read "1" in config_game, as the merge test shows.
Json RecordSupport(const std::string& record) {
    return Json{{"values", Json::array({record})}, {"type", "struct"}};
}
// Supports defaults to an empty object rather than null, so a feature without settings still has
// the expected shape.
Json Feature(const std::string& id, const std::string& comb, Json supports = Json::object()) {
    return Json{{"FeatureId", id},
                {"CombId", comb},
                {"FeatureType", "permanent"},
                {"FeatureName", id},
                {"Supports", supports}};
}
// An ab.json answering every segment with `features`.
std::string Answer(const Json& features) {
    // {0, 98} becomes a two-number array, since its first element is no string key. The fixture's
    // user segment is 10, which lies inside this range, so the answer applies to the test user.
    return Json{{"SampleRatio", 1.0},
                {"Groups", Json::array({Json{{"Segments", {0, 98}}, {"Features", features}}})}}
        .dump();
}

// Runs the A/B service against the test server with a manager the tests can reach. A test makes a
// process with Restart, arranges server, package or preferences, and then calls StartAndFinish.
// The members are public because the parameter tables below hold lambdas that work on an AbTest
// from outside the class.
class AbTest : public ServerConfigTest {
public:
    void SetUp() override {
        ServerConfigTest::SetUp();
        const fs::path src = fs::path(SOL_SOURCE_DIR) / "content" / "server";
        // The server starts out with the project's own content, so the expected variants, such as
        // comb-7ilebn917-new-theme, come from these files. Tests that need another answer publish
        // over them.
        PublishAb(ReadText(src / "ab.json"));
        PublishAbTable("level.csv", ReadText(src / "ab" / "csv" / "level.csv"));
        // A fixed segment makes the server's choice of variants the same on every run.
        KPPreferences::SetInt(AbTestConstants::UserSegment, 10);
        Publish(1, {});  // the remote tables answer "nothing new"
    }
    void TearDown() override {
        // The clock source is global, so a test's replacement has to be removed or later tests
        // would go on reading its time.
        KPClock::SetWallSourceForTests(nullptr);
        ServerConfigTest::TearDown();
    }

    // A new process with our own manager (kept for the test) behind the service.
    std::shared_ptr<KPABTestManager> Restart() {
        // The base restart comes first, and the manager made below is then installed before any
        // Start. Events of the previous run are cleared, so HasEventNamed speaks only of the
        // current process.
        ServerConfigTest::Restart();
        events.clear();
        auto ab = std::make_shared<KPABTestManager>();
        std::vector<std::string> names;
        for (const auto& e : DefaultConfigTables()) names.push_back(e.first);
        // The manager is told which tables exist. The case with "x_nothere" relies on this kind of
        // knowledge: its answer is refused without fetching a table.
        ab->SetRegisteredTables(names);
        ab->SetTableCheck(KPQuillon::GetTableTextCheck());
        ab->SetEventSink([this](const std::string& name, const AbEventParams& p) {
            events.push_back({name, p});
        });
        KPQuillon::SetAbTestSubmodule(ab);
        // Kept so that tests can call the manager directly, for example to end a session or to see
        // whether a request is still running.
        manager = ab;
        return ab;
    }
    // Starts the service and runs until it has finished starting.
    void StartAndFinish() {
        Start();
        // A failed ASSERT leaves only this helper, not the calling test, so the test's own checks
        // still run after a start that did not finish.
        ASSERT_TRUE(RunUntilFinished());
    }
    // A package whose shipped assignment is `features` (the tables are the build's).
    void BuiltInAssignment(const Json& features) {
        // Call it before the start that should see the package, and once per test, since creating
        // the CSV link again would fail on the existing one. Only the assignment is replaced.
        const fs::path pkg = dir_ / "pkg";
        fs::create_directories(pkg / "ABTest");
        fs::create_directory_symlink(fs::path(SOL_BINARY_DIR) / "assets" / "CSV", pkg / "CSV");
        net_test::WriteAll(pkg / "ABTest" / "ABTestConfig.json",
                           Json{{"AbtestCode", 3}, {"AbconfigId", "cfg"}, {"Features", features}}.dump());
        engine::platform::SetPackageDir(pkg);
    }

    // The last stored outcome, or -1 when none was stored. In the tests below 0 follows a bad
    // answer, 1 an answer without changes, and 2 an assignment that waits for the next start.
    int Stored() const { return KPPreferences::GetInt(AbTestConstants::UpdateStatusCode, -1); }
    // The assignment in force. The UnApplied folder holds a file of the same name that is waiting
    // for the next start.
    fs::path Applied() const { return dir_ / "AbTest" / "AbTestConfig" / "AbAppliedConfig.json"; }
    fs::path UnApplied() const { return dir_ / "AbTest" / "UnApplied"; }
    // Returns an empty text both when the file cannot be read as an assignment and when the test
    // is not in it.
    std::string AppliedComb(const std::string& id) {
        auto list = ab_json::ReadAssignmentFile(ReadText(Applied()));
        const FeatureModel* f = list ? FindFeature(*list, id) : nullptr;
        return f ? f->CombId : "";
    }
    // The action records the stand-in wrote, in order.
    std::vector<Json> Records() {
        // Each line of the file is one JSON object whose "content" is the action. A line that does
        // not parse throws and fails the test.
        std::vector<Json> out;
        std::istringstream lines(ReadText(dir_ / AbRecordStandIn::FileName));
        for (std::string line; std::getline(lines, line);) out.push_back(Json::parse(line)["content"]);
        return out;
    }
    std::vector<std::string> RecordNames() {
        std::vector<std::string> out;
        for (const auto& r : Records()) out.push_back(r["ActionName"]);
        return out;
    }
    // Removing a file that does not exist is no error, so this may be called before anything was
    // recorded.
    void ClearRecords() { fs::remove(dir_ / AbRecordStandIn::FileName); }
    bool HasEventNamed(const std::string& name) const {
        for (const auto& e : events)
            if (e.first == name) return true;
        return false;
    }

    std::shared_ptr<KPABTestManager> manager;
    std::vector<std::pair<std::string, AbEventParams>> events;
};

TEST_F(AbTest, TheBodyKeepsItsOrderAndTheTimeZoneInSeconds) {
    const char* oldTz = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = oldTz ? oldTz : "";
    // In the POSIX form the sign counts westwards, so -05:30 means 5 hours 30 minutes east of UTC:
    // 5 * 3600 + 30 * 60 = 19800, the value expected below.
    setenv("TZ", "IST-05:30", 1);
    tzset();
    const std::string body = AbRequestHelper::GetRequestParams(
        {FeatureModel{kTheme, "c1", "", "", {}}, FeatureModel{kLevels, "c2", "", "", {}}});
    // The zone is put back before the first check, so a failing assertion cannot leave it changed
    // for later tests. An unset variable is unset again rather than set to an empty text.
    if (oldTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    const Json j = Json::parse(body);
    // The order can be checked because ordered_json keeps members as they were written. The
    // default nlohmann type would sort them and hide a change.
    auto keys = [](const Json& o) {
        std::vector<std::string> k;
        for (const auto& [key, v] : o.items()) k.push_back(key);
        return k;
    };
    EXPECT_EQ(keys(j), (std::vector<std::string>{"AbtestProperty", "DeviceProperty", "AppProperty",
                                                 "UserProperty", "AbtestData"}));
    EXPECT_EQ(keys(j["AbtestProperty"]),
              (std::vector<std::string>{"AbtestCode", "AbconfigId", "XabVersion"}));
    EXPECT_EQ(j["AbtestProperty"]["XabVersion"], "2.0.0.kp");
    EXPECT_EQ(keys(j["UserProperty"]),
              (std::vector<std::string>{"UserSegment", "IsFirstDay", "IsFirstLaunch"}));
    EXPECT_EQ(j["UserProperty"]["UserSegment"], 10);
    EXPECT_EQ(keys(j["AppProperty"]), (std::vector<std::string>{"AppName", "AppPlatform", "AppVersion"}));
    EXPECT_EQ(j["AppProperty"]["AppPlatform"], "Android");
    const auto device = keys(j["DeviceProperty"]);
    // Three leading members, the time zone and at least two more. The check also protects the
    // range of three taken from the front.
    ASSERT_GE(device.size(), 6u);
    EXPECT_EQ((std::vector<std::string>(device.begin(), device.begin() + 3)),
              (std::vector<std::string>{"UF", "GDPRStatus", "AFId"}));
    EXPECT_EQ(device.back(), "TimeZone");
    EXPECT_EQ(j["DeviceProperty"]["TimeZone"], 19800);
    EXPECT_EQ(j["DeviceProperty"]["UF"], j["DeviceProperty"]["AFId"]);
    // These members are optional: a property that is not known has to be left out and must not be
    // sent as "unknown".
    for (const char* k : {"DeviceType", "DeviceBrand", "DeviceModel", "OSVersion"})
        if (j["DeviceProperty"].contains(k)) {
            EXPECT_NE(j["DeviceProperty"][k], "unknown") << k;
        }
    EXPECT_EQ(j["AbtestData"], (Json{{kTheme, "c1"}, {kLevels, "c2"}}));
    // With no features the member is still there, as an empty object.
    EXPECT_EQ(Json::parse(AbRequestHelper::GetRequestParams({}))["AbtestData"], Json::object());
}

TEST_F(AbTest, EncryptionMatchesOpensslAndNeedsASixteenByteSecret) {
    // A case without a base64 value expects the helper to refuse the secret and return nothing.
    struct Case {
        std::string plain, secret;
        std::optional<std::string> base64;  // made with: openssl enc -aes-128-ecb -K <hex> -base64 -A
    };
    // Padding always adds at least one byte, so the empty text still encrypts to one full block of
    // 16 bytes, which is 24 characters of base64.
    const std::vector<Case> cases = {
        {R"({"AbtestProperty":{"AbtestCode":1}})", "0123456789abcdef",
         "YrbTj10OO8dQd59iMkO4wotrvyYKsdgviUuNZDdPOfEn10Z5/c/vtDPNbcgUcHj5"},
        {"", "0123456789abcdef", "N3Ii4GGpJMWRzZwn6hY+1A=="},
        {"x", "short", std::nullopt},
        {"x", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbRequestHelper::GetEncryptString(c.plain, c.secret), c.base64) << c.plain;
    // The first text has 35 bytes, which padding brings to the next multiple of 16, that is 48.
    ASSERT_EQ(KPBase64::Decode(*cases[0].base64).value_or("").size(), 48u);
}

TEST_F(AbTest, TheServerReadsWhatTheGameSends) {
    Restart();
    StartAndFinish();
    // The log of received bodies is shared with the server, so its mutex is held while they are
    // read.
    std::lock_guard lock(abLog_->mutex);
    ASSERT_EQ(abLog_->bodies.size(), 1u);
    const Json sent = Json::parse(abLog_->bodies[0]);
    // The request names the shipped variants, not the ones the answer then brings, because it is
    // built before the answer is known.
    EXPECT_EQ(sent["AbtestData"],
              (Json{{kTheme, "comb-7ilebn917-old-theme"}, {kLevels, "comb-7dk03denc-base"}}));
    EXPECT_EQ(sent["AbtestProperty"]["AbconfigId"], "solitaire-ab-1");
    // The secret and the install id reach no log line.
    for (const auto& line : log_->all) {
        EXPECT_EQ(line.find(secret_), std::string::npos) << line;
        EXPECT_EQ(line.find(sent["DeviceProperty"]["UF"].get<std::string>()), std::string::npos) << line;
    }
}

struct EnrolCase {
    const char* name;
    std::function<void(AbTest&)> before;  // server and package, before the first start
    QuillonSubmoduleStatus firstReport;
    bool testUser;
    int requests;  // A/B requests over the first start and a second one on the same day
};

// GoogleTest uses this to print a parameter by its name; otherwise it would dump the bytes of the
// struct in failure messages.
void PrintTo(const EnrolCase& c, std::ostream* os) { *os << c.name; }

class Enrolment : public AbTest, public ::testing::WithParamInterface<EnrolCase> {};

TEST_P(Enrolment, WhoTakesPart) {
    const auto& c = GetParam();
    Restart();
    c.before(*this);
    StartAndFinish();
    EXPECT_EQ(KPQuillon::GetAbTestStatus(), c.firstReport);
    EXPECT_EQ(KPABTestManager::IsTestUser(), c.testUser);
    // A second process on the same day. An enrolled user now reports no update, since the variants
    // were applied in the first run. Everyone else reports a failure, including the user whose
    // first start said SuccessNotUpdate.
    Restart();
    StartAndFinish();
    EXPECT_EQ(KPQuillon::GetAbTestStatus(),
              c.testUser ? QuillonSubmoduleStatus::SuccessNotUpdate : QuillonSubmoduleStatus::Fail);
    // The condition is never true, so this simply runs for 0.3 seconds and gives an unwanted
    // second request the time to reach the server before the count.
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(Fetched("/ab/config"), c.requests);
    // theme_type is "1" only under the new variant, so this shows whether the assignment really
    // reached the tables.
    EXPECT_EQ(Value("theme_type"), c.testUser ? "1" : "0");
}

// The last argument turns the case names into test names, so they have to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Server, Enrolment,
                         ::testing::Values(EnrolCase{"AnAnswerWithNewVariantsEnrols", [](AbTest&) {},
                                                     QuillonSubmoduleStatus::SuccessUpdated, true, 1},
                                           EnrolCase{"AFailedRequestNeverEnrols",
                                                     [](AbTest& t) { t.Fault("/ab/config:status=500"); },
                                                     QuillonSubmoduleStatus::Fail, false, 1},
                                           EnrolCase{"NoShippedFeaturesNoRequest",
                                                     [](AbTest& t) { t.BuiltInAssignment(Json::array()); },
                                                     QuillonSubmoduleStatus::Fail, false, 0},
                                           EnrolCase{"NoChangedVariantNoEnrolment",
                                                     [](AbTest& t) {
                                                         // The answer repeats the variant ids of the shipped
                                                         // assignment, so the request succeeds but there is
                                                         // nothing to change.
                                                         t.PublishAb(Answer(Json::array(
                                                             {Feature(kTheme, "comb-7ilebn917-old-theme"),
                                                              Feature(kLevels, "comb-7dk03denc-base")})));
                                                     },
                                                     QuillonSubmoduleStatus::SuccessNotUpdate, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbTest, AnUpgradeThatFindsAnAppliedAssignmentEnrolsBeforeReporting) {
    Restart();
    Fault("/ab/config:status=500");
    StartAndFinish();
    ASSERT_FALSE(KPABTestManager::IsTestUser());
    // The applied file is written by hand between two starts, after a run that did not enrol the
    // user. The higher version below then makes the next start an upgrade that finds it.
    net_test::WriteAll(Applied(),
                       ab_json::WriteAssignmentFile({FeatureModel{kLevels, "comb-x", "permanent", "", {}}}));
    version_ = "1.1.0";
    Restart();
    StartAndFinish();
    EXPECT_TRUE(KPQuillon::IsUpgradeUser());
    EXPECT_TRUE(KPABTestManager::IsTestUser());
    EXPECT_EQ(KPQuillon::GetAbTestStatus(), QuillonSubmoduleStatus::Fail)
        << "the stored status of the failed request";
    // The key is the test's id without its "feature-" prefix.
    EXPECT_EQ(KPQuillon::GetAbAppliedCombDict().at("7dk03denc"), "comb-x");
}

// One answer of the server set against a fixed shipped assignment, with the status, the downloads
// and the theme variant it should lead to.
struct MergeCase {
    const char* name;
    Json answer;  // Features
    QuillonSubmoduleStatus status;
    int tablesFetched;
    std::string themeComb;  // pending (or applied) afterwards
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class Merge : public AbTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merge, TheServerChangesVariantsButNeverAddsTests) {
    const auto& c = GetParam();
    Restart();
    // The shipped assignment: the theme test with a record, the level test with a table.
    BuiltInAssignment(
        Json::array({Feature(kTheme, "t1",
                             {{"x_config_game", RecordSupport("csvname:config_game@key:theme_type@@value:0")},
                              {"plain", RecordSupport("kept")}}),
                     Feature(kLevels, "l1",
                             {{"x_level", UrlSupport(server_->server->BaseUrl() + "/ab/csv/level.csv")}})}));
    PublishAb(Answer(c.answer));
    StartAndFinish();
    EXPECT_EQ(KPQuillon::GetAbTestStatus(), c.status);
    EXPECT_EQ(Fetched("/ab/csv/"), c.tablesFetched);
    // Without a change no applied file may appear at all. The checks after this block are reached
    // only by the case that changes a variant.
    if (c.status != QuillonSubmoduleStatus::SuccessUpdated) {
        EXPECT_FALSE(fs::exists(Applied()));
        return;
    }
    auto applied = ab_json::ReadAssignmentFile(ReadText(Applied()));
    ASSERT_TRUE(applied);
    ASSERT_EQ(applied->size(), 2u) << "no test added";
    // With two features in the list and no new one allowed in, both shipped tests have to be
    // there. The theme test must carry the answered variant id.
    const FeatureModel* theme = FindFeature(*applied, kTheme);
    EXPECT_EQ(theme->CombId, c.themeComb);
    // The answer does not mention "plain", so it can only come from the shipped feature. Supports
    // are merged key by key and not replaced as a whole.
    EXPECT_EQ(AbRequestHelper::GetCsvSupportValue(*theme->FindSupport("plain")), "kept") << "supports merge";
    // The answered record with value 1 has replaced the shipped one with value 0 under the same
    // support key.
    EXPECT_EQ(Value("theme_type"), "1");
    EXPECT_EQ(Count("level_table"), 100);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", 0), 2);
}

// Only a different, non-empty CombId of a known test counts as a change. In the last case the
// theme goes from t1 to t2 while the answer leaves the level test out, yet one table is fetched,
// because the unchanged l1 still names its level table. The unknown feature-new is dropped.
INSTANTIATE_TEST_SUITE_P(
    Server, Merge,
    ::testing::Values(
        MergeCase{"AnUnknownTestIsIgnored", Json::array({Feature("feature-new", "n1")}),
                  QuillonSubmoduleStatus::SuccessNotUpdate, 0, ""},
        MergeCase{"AnEmptyCombIsIgnored", Json::array({Feature(kTheme, "")}),
                  QuillonSubmoduleStatus::SuccessNotUpdate, 0, ""},
        MergeCase{"TheSameCombWithOtherSupportsIsNoChange",
                  Json::array({Feature(kLevels, "l1", {{"x_level", UrlSupport("/ab/csv/other.csv")}})}),
                  QuillonSubmoduleStatus::SuccessNotUpdate, 0, ""},
        MergeCase{"OneChangedVariantFetchesEveryTableOfTheAssignment",
                  Json::array({Feature(kTheme, "t2",
                                       {{"x_config_game",
                                         RecordSupport("csvname:config_game@key:theme_type@@value:1")}}),
                               Feature("feature-new", "n1")}),
                  QuillonSubmoduleStatus::SuccessUpdated, 1, "t2"}),
    [](const auto& info) { return std::string(info.param.name); });

// One way for the daily request to go wrong. The function is run between two starts and may break
// the server's answer or the local storage. tablesFetched is 0 when the answer is refused before
// any download and 1 when the failure comes after it.
struct BadAnswer {
    const char* name;
    std::function<void(AbTest&)> serve;
    int tablesFetched;
};

void PrintTo(const BadAnswer& c, std::ostream* os) { *os << c.name; }

class BadAnswers : public AbTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(BadAnswers, ATestUsersVariantsStayAsTheyWere) {
    Restart();
    StartAndFinish();  // enrolled, with the new-theme variant applied
    ASSERT_TRUE(KPABTestManager::IsTestUser());
    ASSERT_EQ(AppliedComb(kTheme), "comb-7ilebn917-new-theme");
    // The whole text is kept, so even a rewrite of the file with other content of the same meaning
    // would be noticed.
    const std::string appliedBefore = ReadText(Applied());

    // The next day's request meets a bad answer.
    KPPreferences::SetString(AbTestConstants::LastRequestTime, "20000101");
    // Forgets the requests of the enrolling run, so the table count below belongs to the bad
    // answer alone.
    server_->server->ClearSeen();
    GetParam().serve(*this);
    Restart();
    StartAndFinish();
    // The start finishes before the daily answer is handled, so the test has to wait for it. The
    // stored status leaves 1 when the answer has been judged, and the helper must be idle too, or
    // files could still change under the checks.
    ASSERT_TRUE(RunUntil([this] { return Stored() != 1 && !manager->RequestHelper()->IsRequesting(); }, 10))
        << "no answer was handled";
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(Fetched("/ab/csv/"), GetParam().tablesFetched);
    EXPECT_EQ(ReadText(Applied()), appliedBefore);
    // A pending file that is missing or unreadable counts as an empty list, which is a valid
    // outcome here. Only the newer variant must not be waiting.
    auto pending =
        ab_json::ReadAssignmentFile(ReadText(UnApplied() / "AbAppliedConfig.json")).value_or(FeatureList{});
    const FeatureModel* theme = FindFeature(pending, kTheme);
    EXPECT_TRUE(!theme || theme->CombId != "comb-7ilebn917-newer") << "no newer assignment is pending";
    // One more start shows both sides of the failure: the status reports it, while the variant
    // applied earlier stays in force.
    Restart();
    StartAndFinish();
    EXPECT_EQ(KPQuillon::GetAbTestStatus(), QuillonSubmoduleStatus::Fail);
    EXPECT_EQ(Value("theme_type"), "1") << "the applied variant stays in the tables";
    EXPECT_EQ(KPQuillon::GetAbAppliedCombDict().at("7ilebn917"), "comb-7ilebn917-new-theme");
}

// An answer that changes only the theme test and brings both a record and a table. It can use
// kTheme because constants in one file are initialised in the order they are defined.
const Json kNewer =
    Json::array({Feature(kTheme, "comb-7ilebn917-newer",
                         {{"x_config_game", RecordSupport("csvname:config_game@key:theme_type@@value:2")},
                          {"x_level", UrlSupport("/ab/csv/level.csv")}})});

INSTANTIATE_TEST_SUITE_P(
    Server, BadAnswers,
    ::testing::Values(BadAnswer{"NotJson", [](AbTest& t) { t.Fault("/ab/config:wrong"); }, 0},
                      BadAnswer{"CodeNot200", [](AbTest& t) { fs::remove(t.server_->root / "ab.json"); }, 0},
                      BadAnswer{"HttpError", [](AbTest& t) { t.Fault("/ab/config:status=503"); }, 0},
                      BadAnswer{"AnUrlForAnUnknownTable",
                                [](AbTest& t) {
                                    t.PublishAb(Answer(Json::array(
                                        {Feature(kTheme, "comb-7ilebn917-newer",
                                                 {{"x_nothere", UrlSupport("/ab/csv/level.csv")}})})));
                                },
                                0},
                      BadAnswer{"ATableThatDoesNotHoldToItsRows",
                                [](AbTest& t) {
                                    t.PublishAb(Answer(kNewer));
                                    // The lines before the data give the names and types of the
                                    // columns. The row "1,many" puts a text into the int column
                                    // exp, so the table downloads but fails its check.
                                    t.PublishAbTable("level.csv", "level,exp\nint,int\nx,y\n1,many\n");
                                },
                                1},
                      BadAnswer{"ThePendingAssignmentCannotBeWritten",
                                [](AbTest& t) {
                                    t.PublishAb(Answer(kNewer));
                                    fs::remove(t.UnApplied() / "AbAppliedConfig.json");
                                    // A folder with something in it takes the place of the file,
                                    // so it can neither be opened for writing nor replaced by a
                                    // plain file. The old file has to go first, because a folder
                                    // cannot be created over it. The table has been fetched by
                                    // then, hence the count of 1.
                                    fs::create_directories(t.UnApplied() / "AbAppliedConfig.json" /
                                                           "in_the_way");
                                },
                                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbTest, APendingAssignmentOfTheDailyRequestAppliesAtTheNextStart) {
    Restart();
    StartAndFinish();
    // An old date makes the daily request due again at the next start.
    KPPreferences::SetString(AbTestConstants::LastRequestTime, "20000101");
    PublishAb(Answer(kNewer));
    Restart();
    StartAndFinish();
    // The value 2 says that the new assignment was accepted and is waiting. The tables of the
    // running process keep the earlier variant.
    ASSERT_TRUE(RunUntil([this] { return Stored() == 2; }, 10));
    EXPECT_EQ(Value("theme_type"), "1") << "not in this run";

    // The next start applies it; its own daily request then meets the variants now applied.
    KPPreferences::SetString(AbTestConstants::LastRequestTime, "20000102");
    // Taken before the restart, so the last check can show that applying the pending assignment
    // and repeating the request downloaded nothing more.
    const int tables = Fetched("/ab/csv/");
    ClearRecords();
    Restart();
    StartAndFinish();
    EXPECT_EQ(Value("theme_type"), "2");
    EXPECT_EQ(AppliedComb(kTheme), "comb-7ilebn917-newer");
    int tests = 0;
    // The comparison adds 1 for each "test" action and 0 for the others. The level test kept its
    // variant, so it must not send one.
    for (const auto& r : Records()) tests += r["ActionName"] == "test";
    EXPECT_EQ(tests, 1) << "one changed test, one test action";
    // The date set above serves as a marker: once it has changed and the helper is idle, this
    // run's daily request is over.
    ASSERT_TRUE(RunUntil(
        [this] {
            return KPPreferences::GetString(AbTestConstants::LastRequestTime) != "20000102" &&
                   !manager->RequestHelper()->IsRequesting();
        },
        10));
    EXPECT_EQ(Stored(), 1) << "this run's confirmed tests are not a change of the answer";
    EXPECT_EQ(Fetched("/ab/csv/"), tables);
}

TEST_F(AbTest, TwoChangedTestsSendTwoTestActionsAfterTheHeldBackOnes) {
    Restart();
    StartAndFinish();
    const auto records = Records();
    // The first two actions arise during start-up and are held until it finishes. The test actions
    // follow in the order of the assignment.
    ASSERT_EQ(RecordNames(), (std::vector<std::string>{"active", "main_app_open", "test", "test"}));
    const std::vector<std::string> combs = {"comb-7ilebn917-new-theme", "comb-7dk03denc-gentle-levels"};
    EXPECT_EQ(records[1]["Combs"], combs) << "held-back actions carry the variants known when sent";
    EXPECT_FALSE(records[1].contains("ActionValue"));
    EXPECT_EQ(records[2]["FeatureId"], kTheme);
    EXPECT_EQ(records[3]["FeatureId"], kLevels);
    EXPECT_EQ(records[3]["CombId"], "comb-7dk03denc-gentle-levels");
    EXPECT_EQ(records[3]["ActionValue"], 1);
    // The count starts at 1 and rises by one with each record, so a lost or repeated action would
    // show as a gap.
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]["ActionCount"], i + 1);
    // 36 is the length of a UUID in text form: 32 digits and 4 hyphens.
    EXPECT_EQ(records[0]["ActionId"].get<std::string>().size(), 36u);
    EXPECT_TRUE(HasEventNamed("ab_test_init_success"));
    EXPECT_EQ(KPQuillon::GetAbAppliedCombDict(),
              (std::map<std::string, std::string>{{"7dk03denc", combs[1]}, {"7ilebn917", combs[0]}}));
}

TEST_F(AbTest, ActionsOfTheDayTheSessionAndTheOnceVariants) {
    using namespace std::chrono;
    // The clock's function and the test share this time through the pointer, so moving it here
    // moves the clock without installing a new source.
    auto now = std::make_shared<system_clock::time_point>(system_clock::now());
    KPClock::SetWallSourceForTests([now] { return *now; });
    Restart();
    StartAndFinish();
    // Drops the records of the start-up, including the day's "active", so the list below holds
    // only what this test sends.
    ClearRecords();
    KPQuillon::LogAppAction("a", 1);
    SolitaireAb::ABLogAppActionOnceADay("once_a_day");
    SolitaireAb::ABLogAppActionOnceADay("once_a_day");
    // 59999 is recorded as 59: it is divided by 1000 and the remainder is dropped, not rounded up
    // to 60.
    manager->SessionEnd(59999);
    // A test that is not applied can still log actions. The record gets the type "permanent" and
    // has no CombId.
    KPQuillon::LogFeatureAction("feature-notapplied", "f", "text");
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"a", "once_a_day", "main_app_close", "f"}))
        << "the day was already active";
    auto records = Records();
    EXPECT_EQ(records[1]["ActionValue"], 1.0);
    EXPECT_EQ(records[2]["ActionValue"], 59);
    // The type is checked apart from the value because 59 and 59.0 compare equal in this JSON
    // library.
    EXPECT_TRUE(records[2]["ActionValue"].is_number_integer());
    EXPECT_EQ(records[3]["FeatureType"], "permanent");
    EXPECT_FALSE(records[3].contains("CombId"));
    EXPECT_EQ(records[3]["ActionValue"], "text");

    *now += hours(24);
    ClearRecords();
    SolitaireAb::ABLogAppActionOnceADay("once_a_day");
    KPQuillon::LogAppAction("b");
    // On the new day the first action is preceded by "active", and the once-a-day action may be
    // sent again.
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"active", "once_a_day", "b"}));
    EXPECT_FALSE(Records()[0].contains("ActionValue"));

    ClearRecords();
    // 5000 characters exceed the limit of 4096 bytes on their own, whatever the other members add.
    // The refusal is logged once as a fatal line.
    KPQuillon::LogAppAction("big", std::string(5000, 'x'));
    EXPECT_TRUE(Records().empty()) << "a record above 4 KB is refused";
    EXPECT_EQ(log_->CountFatal("bytes refused"), 1);
}

TEST_F(AbTest, ActionsBeforeStartUpHasFinishedAreHeldBackAndSentOnce) {
    Restart();
    // The delayed answer keeps start-up unfinished long enough for the actions below to arrive too
    // early.
    Fault("/ab/config:delay=0.4");
    Start();
    ASSERT_FALSE(KPQuillon::IsInitializeFinished());
    KPQuillon::LogAppAction("x", 1);
    // Held-back actions with the same name are merged: the second "x" replaces the value 1 with 2
    // but keeps its place ahead of "f".
    KPQuillon::LogAppAction("x", 2);
    KPQuillon::LogFeatureAction(kLevels, "f", 3);
    EXPECT_TRUE(Records().empty());
    ASSERT_TRUE(RunUntilFinished());
    const auto records = Records();
    ASSERT_EQ(RecordNames(), (std::vector<std::string>{"active", "main_app_open", "x", "f", "test", "test"}));
    EXPECT_EQ(records[2]["ActionValue"], 2) << "one action, the later value";
    EXPECT_EQ(records[3]["CombId"], "comb-7dk03denc-gentle-levels") << "the variant known when sent";
}

TEST_F(AbTest, TheKitsBatchAndCounts) {
    AbActionKit kit;
    kit.Init();
    EXPECT_EQ(kit.BatchCount(), 20);
    // The batch size follows the setting at each call, as the same kit answers 20 before this line
    // and 10 after it.
    KPAppCnfManager::GetInstance().LoadAppInfoFromJson(R"({"RuntimeDebug": true})");
    EXPECT_EQ(kit.BatchCount(), 10);
    EXPECT_EQ(kit.Id(), "AbTestKit");
    EXPECT_EQ(kit.Url(), server_->server->BaseUrl() + "/collect/ab");
    // Three lines go in and two actions come out: the one that is not JSON is skipped and does not
    // spoil the batch. The rest are put in reverse order.
    const Json batch = Json::parse(kit.CombineBatch(
        {R"({"logtime":"2026-01-01T00:00:00Z","content":{"ActionName":"first"}})", "not json",
         R"({"logtime":"2026-01-01T00:00:01Z","content":{"ActionName":"second"}})"}));
    std::vector<std::string> members;
    for (const auto& [k, v] : batch.items()) members.push_back(k);
    EXPECT_EQ(members, (std::vector<std::string>{"AbtestProperty", "DeviceProperty", "AppProperty",
                                                 "UserProperty", "AbeventMeta", "Actions"}));
    EXPECT_EQ(batch["UserProperty"],
              (Json{{"UserSampleRandom", 0}, {"IsSampleUSer", true}, {"IsFirstLaunch", false}}));
    ASSERT_EQ(batch["Actions"].size(), 2u);
    EXPECT_EQ(batch["Actions"][0]["ActionName"], "second") << "newest first";
    // The time of the outer record is moved into the action under the name log_time, and each
    // action also receives an event_id that its line did not have.
    EXPECT_EQ(batch["Actions"][0]["log_time"], "2026-01-01T00:00:01Z");
    EXPECT_EQ(batch["Actions"][1]["event_id"].get<std::string>().size(), 36u);
}

TEST(AbFeatureSettings, GettersFallBackToTheDefault) {
    auto feature = ab_json::ReadFeature(Json::parse(R"({"FeatureId":"feature-a","Supports":{
        "count":{"values":[3]}, "name":{"values":["glow"]}, "shape":{"values":[{"size":2,"tag":"x"}]},
        "empty":{"values":[]}}})"));
    ASSERT_TRUE(feature);
    // The type to read is taken from the default, here int. The text case names std::string
    // explicitly, because a literal alone would not give that type.
    EXPECT_EQ(AbTestUtils::GetSupportValue(*feature, "count", 0), 3);
    EXPECT_EQ(AbTestUtils::GetSupportValue<std::string>(*feature, "name", ""), "glow");
    EXPECT_EQ(AbTestUtils::GetSupportValue(*feature, "name", 7), 7) << "a text is no number";
    EXPECT_EQ(AbTestUtils::GetSupportValue(*feature, "missing", 7), 7);
    // A support that exists but holds no value is treated like a missing one.
    EXPECT_EQ(AbTestUtils::GetSupportValue(*feature, "empty", 7), 7);
    EXPECT_EQ(AbTestUtils::GetSupportMemberValue(*feature, "shape", "size", 0), 2);
    EXPECT_EQ(AbTestUtils::GetSupportMemberValue(*feature, "shape", "other", 5), 5);
    EXPECT_EQ(AbTestUtils::GetSupportMemberValue(*feature, "count", "size", 5), 5) << "not an object";
}

TEST(AbCombKey, TheIdWithoutItsPrefix) {
    // The prefix is removed only at the very start and only when it is complete: "feat" is too
    // short, and in "xfeature-a" it begins one character late, so both stay as they are.
    const std::vector<std::pair<std::string, std::string>> cases = {{"feature-7dk03denc", "7dk03denc"},
                                                                    {"7dk03denc", "7dk03denc"},
                                                                    {"feat", "feat"},
                                                                    {"xfeature-a", "xfeature-a"}};
    for (const auto& [id, key] : cases) EXPECT_EQ(KPABTestManager::CombKey(id), key) << id;
}

}  // namespace
}  // namespace sol::testing
