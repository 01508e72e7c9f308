// The game's record kits behind the launcher's start-up: the event kit, error reports as
// records, and the two GE kits, against our collector with the addresses and keys of --server.
#include <gtest/gtest.h>

#include "analytics/record/dev_error_kit.h"
#include "analytics/record/ge_kit_base.h"
#include "analytics/record/pm_record_kit.h"
#include "analytics/record/record_pipeline.h"
#include "engine/platform/device_info.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/native/java_runtime.h"
#include "foundation/native/kp_native_bridge.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/time/kp_clock.h"
#include "tests/record/record_fixture.h"

namespace sol::record_test {
namespace {

// Runs the game's record kits on top of the record fixture, which supplies the collector, its
// server and the console. A test that wants uploads calls Online before it starts the pipeline;
// without that call the records stay in the ring.
class RecordKitsTest : public RecordTest {
protected:
    // Settings, preferences and app information are reset after the base set-up, so nothing read
    // by an earlier test is carried over.
    void SetUp() override {
        RecordTest::SetUp();
        engine::Settings::ResetForTests();
        KPPreferences::ResetForTests();
        KPFAppInfo::ResetForTests();
    }
    // Takes back what single tests install: the clock, the replaced native class, the screen, the
    // pipeline and the log targets. The base goes last, since the pipeline may still be using the
    // server it provides.
    void TearDown() override {
        KPClock::ResetForTests();
        JavaRuntime::ResetForTests();
        engine::platform::SetScreenOverride(std::nullopt);
        RecordPipeline::ResetForTests();
        KPLog::ResetForTests();
        RecordTest::TearDown();
    }
    // The shipped configuration with --server pointing at the collector.
    void Online(int batch = 20) {
        // An assertion that fails here leaves just this helper, not the test that called it. The
        // batch size is written into a small JSON text, so Online(2) loads {"ESBatchCount": 2}.
        auto& cnf = KPAppCnfManager::GetInstance();
        ASSERT_TRUE(cnf.UseServer(server->BaseUrl()));
        cnf.LoadAppInfoFromJson(R"({"ESBatchCount": )" + std::to_string(batch) + "}");
    }
    // Reads the records a kit still holds, oldest first. Each stored entry is a wrapper whose
    // content is itself JSON text, hence the two steps of parsing. The kit must be registered, and
    // tests call Flush first so that logged records have arrived.
    std::vector<nlohmann::ordered_json> Contents(const std::string& kit) {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& r : SLLoopThread::Instance().FindKit(kit)->Recorder()->FetchRecord(1000, false))
            out.push_back(nlohmann::ordered_json::parse(SLRecordItem::FromJson(r)->content));
        return out;
    }
    // The desktop's native application class, answering the advertising id with `gaid` (the app
    // information asks the same class for its context).
    static void AnswerGaid(const std::string& gaid) {
        // The registered class is replaced as a whole. The desktop's definition is therefore
        // copied and one static method exchanged, which keeps the others that the app information
        // needs. The lambda holds its own copy of gaid because it outlives this call.
        std::map<std::string, std::shared_ptr<const JavaClassDef>> desktop;
        RegisterDesktopJavaClasses(desktop);
        JavaClassDef app = *desktop.at(KPNativeBridge::BASE_APPLICATION_CLASS);
        app.staticMethods["getGoogleAdvertisingId"] = [gaid](const JavaArgs&) -> JavaValue { return gaid; };
        JavaRuntime::RegisterClass(KPNativeBridge::BASE_APPLICATION_CLASS, std::move(app));
    }
};

// ordered_json iterates in insertion order, so the result can be compared with a list to check the
// order of the keys.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& map) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : map.items()) keys.push_back(k);
    return keys;
}

// Without a server nothing may be queued or posted, however many events pile up.
TEST_F(RecordKitsTest, StartRegistersTheFourKitsAndOfflineTheyOnlyStore) {
    RecordPipeline::Start();
    for (const char* id : {"PmKit", "DevErrorKit", "GEDeviceInfoKit", "GEAdLogKit"})
        EXPECT_NE(SLLoopThread::Instance().FindKit(id), nullptr) << id;
    // 25 events are more than the batch of 20 that Online sets by default, so size alone must not
    // trigger an upload here.
    for (int i = 0; i < 25; ++i) PmRecordKit::Log("game_started", {{"round", i}});
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Held("PmKit"), 25);
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(server->CountOf("/collect"), 0);
}

// The params may be null or an object. An array is refused, and so is an object that already has
// one of the two keys the kit adds.
TEST_F(RecordKitsTest, LogAddsActionAndNetworkStateAfterTheParamsAndRefusesThemInside) {
    RecordPipeline::Start();
    struct Case {
        nlohmann::ordered_json params;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {nullptr, true},
        {{{"score", 120}, {"won", "Y"}, {"rate", 0.5}}, true},
        {{{"action", "mine"}}, false},
        {{{"network_state", "wifi"}}, false},
        {nlohmann::ordered_json::array({1, 2}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PmRecordKit::Log("page_show", c.params), c.accepted) << c.params.dump();
    ASSERT_TRUE(Flush());
    const auto held = Contents("PmKit");
    // Two of the five cases are accepted. The refused three store nothing and leave one error line
    // each.
    ASSERT_EQ(held.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : held[1].items()) keys.push_back(k);
    // The caller's keys keep their order and the kit's two follow at the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"score", "won", "rate", "action", "network_state"}));
    EXPECT_EQ(held[0], (nlohmann::ordered_json{{"action", "page_show"},
                                               {"network_state", KPFAppInfo::GetNetworkType_v2()}}));
    EXPECT_EQ(console.Count("E temp_error PmRecordKit.Log"), 3);
}

// With a batch size of two the second event completes the batch, so exactly one upload is
// expected.
TEST_F(RecordKitsTest, EventBatchesCarryTheInstallHeadAndNewestEventsFirst) {
    Online(2);
    RecordPipeline::Start();
    PmRecordKit::Log("first", {{"n", 1}});
    PmRecordKit::Log("second", {{"n", 2}});
    // The upload happens on another thread, so the test waits for it and does not look at once.
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    auto batch = nlohmann::ordered_json::parse(collector->Uploads()[0].batch);
    std::vector<std::string> keys;
    for (const auto& [k, v] : batch.items()) keys.push_back(k);
    // The head describes the installation once for the whole batch, and the events array comes
    // last.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"product_name", "uid", "device_type", "device_model", "device_brand",
                                        "os_version", "country_source", "country", "app_version",
                                        "first_login_time", "first_login_app_version", "system_language",
                                        "user_segment", "platform", "time_zone", "events"}));
    EXPECT_TRUE(batch["user_segment"].is_number_integer());
    EXPECT_EQ(batch["uid"], KPFAppInfo::GetUUid());
    // Inside a batch the order is turned round: the event logged second stands first.
    EXPECT_EQ(batch["events"][0]["action"], "second");
    EXPECT_EQ(batch["events"][1]["action"], "first");
}

// The batch size is 20 here, yet a single fatal line has to be uploaded without waiting for
// others.
TEST_F(RecordKitsTest, AFatalLineBecomesAOneEventErrorBatchAtOnce) {
    Online();
    RecordPipeline::Start();
    // Connects the log to the error kit, so from here on a fatal line also becomes a record.
    KPLog::Init(KPLogType::Log, {std::make_shared<ErrorReportLog>()});
    KPLog::LogTrace("before the failure");
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "a bundle is missing");
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    auto batch = nlohmann::ordered_json::parse(collector->Uploads()[0].batch);
    ASSERT_EQ(batch["events"].size(), 1u);
    const auto& e = batch["events"][0];
    EXPECT_EQ(e["reason"], "a bundle is missing");
    // The error domain is sent as a number in text form.
    EXPECT_EQ(e["code"], "10");
    // The trace line before the failure travels along as context, one line of text per log line.
    EXPECT_EQ(e["logs"], "before the failure\n");
    EXPECT_TRUE(e.contains("callstack") && e.contains("metadata") && e.contains("event_id"));
    EXPECT_EQ(collector->Uploads()[0].route, "es");
}

// A GE record is the whole body of its upload: no head, no events array and no added action or
// network_state.
TEST_F(RecordKitsTest, AGERecordGoesAloneUnchangedWithItsGroup) {
    Online();
    RecordPipeline::Start();
    // The mix of empty text, number and, in the second record, null shows that values of each kind
    // pass through untouched.
    const nlohmann::ordered_json device = {
        {"gdpr_status", "0"}, {"gaid", ""}, {"ram", "16000MB"}, {"apiv", 1}};
    const nlohmann::ordered_json ad = {
        {"event_name", "ad_click"}, {"event_type", 3}, {"event_time", nullptr}};
    SLLoopThread::Instance().AddRecordMsg(GEDeviceInfoKit::kId, device);
    // Waiting for the first upload before adding the second record fixes the order in which the
    // collector lists them.
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    SLLoopThread::Instance().AddRecordMsg(GEAdLogKit::kId, ad);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }));
    const auto uploads = collector->Uploads();
    EXPECT_EQ(uploads[0].route, "ge_device");
    // Comparing the dumped text and not the parsed value also catches a changed key order.
    EXPECT_EQ(uploads[0].batch, device.dump());
    EXPECT_EQ(uploads[1].route, "ge_event");
    EXPECT_EQ(uploads[1].batch, ad.dump());
    for (const auto& u : uploads) EXPECT_EQ(u.headers.at("group"), keys.group);
}

using Modal = GEAdLogKit::GEAdLogModal;

// Follows the real device record from BuildDeviceInfo to the collector, with the screen and the
// advertising id set by the test so that their values are known.
TEST_F(RecordKitsTest, TheDeviceRecordGoesAloneUnchangedWithItsGroupAndItsKeysInOrder) {
    Online();
    RecordPipeline::Start();
    KPFAppInfo::Init();
    engine::platform::SetScreenOverride(engine::platform::ScreenInfo{1080, 2340, 420.f});
    AnswerGaid("38400000-8cf0-11bd-b23e-10b96e40000d");
    // Built separately from the record that is sent. The two texts can match only if building it
    // twice gives the same values, so a field that changes between calls would break this test.
    const auto expected = GEDeviceInfoKit::BuildDeviceInfo();
    GEDeviceInfoKit::Log_Device_Info();
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    const auto upload = collector->Uploads()[0];
    EXPECT_EQ(upload.route, "ge_device");
    EXPECT_EQ(upload.headers.at("group"), keys.group);
    EXPECT_EQ(upload.batch, expected.dump());

    const auto record = nlohmann::ordered_json::parse(upload.batch);
    // The desktop has neither an idfa nor a carrier, so both keys stay out.
    EXPECT_EQ(KeysOf(record), (std::vector<std::string>{"gdpr_status",
                                                        "gaid",
                                                        "cpu_model",
                                                        "imei",
                                                        "ram",
                                                        "screen",
                                                        "user_agent",
                                                        "os_version",
                                                        "country",
                                                        "country_source",
                                                        "platform",
                                                        "device_type",
                                                        "device_band",
                                                        "device_model",
                                                        "language",
                                                        "sdk_int",
                                                        "uuid",
                                                        "time_zone",
                                                        "apiv",
                                                        "app_bundle",
                                                        "app_version_name",
                                                        "app_version_code"}));
    EXPECT_EQ(record["gdpr_status"], "0");
    EXPECT_EQ(record["gaid"], "38400000-8cf0-11bd-b23e-10b96e40000d");
    // Width and height in pixels; the third screen value, 420, does not appear.
    EXPECT_EQ(record["screen"], "1080x2340");
    EXPECT_EQ(record["ram"], std::to_string(engine::platform::SystemMemoryMB()) + "MB");
    // The platform is reported as Android even though the test runs on the desktop.
    EXPECT_EQ(record["platform"], "Android");
    EXPECT_EQ(record["uuid"], KPFAppInfo::GetUUid());
    EXPECT_EQ(record["apiv"], 1);
    EXPECT_TRUE(record["time_zone"].is_number_integer());
    EXPECT_EQ(record["app_version_code"], KPFAppInfo::GetVersionCode_v2());
    ASSERT_TRUE(Flush());
    // An uploaded record must also leave the ring, or it would be sent again.
    EXPECT_EQ(Held(GEDeviceInfoKit::kId), 0);
}

// One case for each of the six kinds. The Log functions fill in the name, type and time, and the
// test reads the stored records back to compare them.
TEST_F(RecordKitsTest, EachAdEventKindIsNamedTimedAndCarriesItsMetaNested) {
    RecordPipeline::Start();  // offline: the records stay in the ring, where the test reads them
    KPFAppInfo::Init();
    AnswerGaid("gaid-7");

    auto request = std::make_shared<GEAdLogKit::AdRequestEventMeta>();
    // The second request has no load result, which must appear as null in the list and not be left
    // out.
    request->request_list.push_back({"admob", "interstitial", "unit-1", "success", 100, 250});
    request->request_list.push_back({"applovin", "interstitial", "unit-2", std::nullopt, 100, 0});
    auto chance = std::make_shared<GEAdLogKit::AdChanceEventMeta>();
    chance->ad_chance_name = "game_start";
    chance->ad_format = "interstitial";
    chance->start_time = 42;
    // A generic lambda, so it works for every meta type with these fields. It returns the pointer
    // with its own type, which lets the reward below set ad_finish as well.
    auto show = [](auto meta) {
        meta->ad_chance_name = "hint";
        meta->ad_format = "rewarded";
        meta->vendor = "admob";
        meta->id = "unit-7";
        meta->duration = 1500;
        return meta;
    };
    auto reward = show(std::make_shared<GEAdLogKit::AdRewardEventMeta>());
    reward->ad_finish = 1;
    auto returned = std::make_shared<GEAdLogKit::AdReturnEventMeta>();  // texts left unset

    // Impression and click carry the same fields, so they share one expected text.
    const std::string shown =
        R"({"ad_chance_name":"hint","ad_format":"rewarded","vendor":"admob","id":"unit-7","duration":1500})";
    // log takes the event by non-const reference because the call completes it. requestId and
    // appId are optional, since an absent value is treated differently for each of them.
    struct Case {
        const char* name;
        int type;
        bool (*log)(Modal&, int64_t);
        std::shared_ptr<GEAdLogKit::Event_Meta> meta;
        std::optional<std::string> requestId, appId;
        std::string metaJson;
    };
    const std::vector<Case> cases = {
        {"request_summary", 0, &GEAdLogKit::Log_Request_Summary, request, "r-1", std::nullopt,
         R"({"request_list":[{"vendor":"admob","ad_format":"interstitial","id":"unit-1","load_result":"success","start_time":100,"end_time":250},)"
         R"({"vendor":"applovin","ad_format":"interstitial","id":"unit-2","load_result":null,"start_time":100,"end_time":0}]})"},
        {"ad_chance", 1, &GEAdLogKit::Log_Ad_Chance, chance, std::nullopt, std::nullopt,
         R"({"ad_chance_name":"game_start","ad_format":"interstitial","start_time":42})"},
        {"ad_impression", 2, &GEAdLogKit::Log_Ad_Impression,
         show(std::make_shared<GEAdLogKit::AdImpressionEventMeta>()), "r-2", std::nullopt, shown},
        {"ad_click", 3, &GEAdLogKit::Log_Ad_Click, show(std::make_shared<GEAdLogKit::AdClickEventMeta>()),
         "r-3", "app-9", shown},
        {"ad_return", 4, &GEAdLogKit::Log_Ad_Return, returned, std::nullopt, std::nullopt,
         R"({"ad_chance_name":null,"ad_format":null,"vendor":null,"id":null,"duration":0})"},
        {"ad_reward", 5, &GEAdLogKit::Log_Ad_Reward, reward, "r-5", std::nullopt,
         R"({"ad_chance_name":"hint","ad_format":"rewarded","vendor":"admob","id":"unit-7","duration":1500,"ad_finish":1})"},
    };
    // Each event gets its own time, t0 plus its index. A record stored under the wrong case would
    // show in event_time.
    const int64_t t0 = 1767571200000;
    for (size_t i = 0; i < cases.size(); ++i) {
        Modal event;
        event.placement_name = "gamestart";
        event.request_id = cases[i].requestId;
        event.app_id = cases[i].appId;
        event.event_meta = cases[i].meta;
        EXPECT_TRUE(cases[i].log(event, t0 + static_cast<int64_t>(i))) << cases[i].name;
    }
    ASSERT_TRUE(Flush());
    const auto held = Contents(GEAdLogKit::kId);
    ASSERT_EQ(held.size(), cases.size());

    std::vector<std::string> base = {"gdpr_status",
                                     "event_time",
                                     "uuid",
                                     "gaid",
                                     "imei",
                                     "event_name",
                                     "event_type",
                                     "request_id",
                                     "apiv",
                                     "network_type",
                                     "placement_name",
                                     "app_version_name",
                                     "app_version_code",
                                     "app_sub_version",
                                     "app_bundle",
                                     "country",
                                     "platform",
                                     "event_meta"};
    std::string country_source;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto& e = held[i];
        SCOPED_TRACE(c.name);
        // Works on a copy, so that app_id, which only the click case sets, does not stay in the
        // list for the cases after it.
        auto keys = base;
        if (c.appId) keys.push_back("app_id");
        EXPECT_EQ(KeysOf(e), keys);
        EXPECT_EQ(e["event_name"], c.name);
        EXPECT_EQ(e["event_type"], c.type);
        EXPECT_EQ(e["event_time"], t0 + static_cast<int64_t>(i));
        // request_id is always present and null when unset, in contrast to app_id, whose key is
        // missing altogether.
        EXPECT_EQ(e["request_id"], c.requestId ? nlohmann::ordered_json(*c.requestId) : nullptr);
        // The meta must be a nested object. Had it been stored as text, dump would add quotes and
        // escapes and the comparison would fail.
        EXPECT_EQ(e["event_meta"].dump(), c.metaJson);
        EXPECT_EQ(e["gdpr_status"], "0");
        EXPECT_EQ(e["gaid"], "gaid-7");
        EXPECT_EQ(e["uuid"], KPFAppInfo::GetUUid());
        EXPECT_EQ(e["apiv"], 1);
        EXPECT_EQ(e["app_version_code"], KPFAppInfo::GetVersionCode_v2());
        EXPECT_EQ(e["country"], KPFAppInfo::GetCountryCode_v2(country_source));
        EXPECT_EQ(e["platform"], "Android");
    }
}

// Shows the map of an event nobody has filled in. Texts and optional numbers become null, while
// event_type is still 0 and the meta an empty object.
TEST_F(RecordKitsTest, AnUnfilledEventMapsItsLongsToNullAndAddsIdfaAndAppIdOnlyWhenSet) {
    Modal event;
    EXPECT_EQ(
        event.ToMap().dump(),
        R"({"gdpr_status":null,"event_time":null,"uuid":null,"gaid":null,"imei":null,"event_name":null,)"
        R"("event_type":0,"request_id":null,"apiv":null,"network_type":null,"placement_name":null,)"
        R"("app_version_name":null,"app_version_code":null,"app_sub_version":null,"app_bundle":null,)"
        R"("country":null,"platform":null,"event_meta":{}})");
    // app_id is set before idfa, yet idfa is expected first: the order comes from ToMap and not
    // from the caller.
    event.app_id = "app-1";
    event.idfa = "idfa-1";
    event.event_meta = nullptr;  // a caller that dropped the meta still sends an object
    const auto map = event.ToMap();
    const auto keys = KeysOf(map);
    // The optional keys are added behind event_meta, so the last three keys are enough to check
    // both their presence and their order.
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"event_meta", "idfa", "app_id"}));
    EXPECT_EQ(map["event_meta"], nlohmann::ordered_json::object());
}

// The placement is checked before anything is filled in or stored. The caller gets false, and the
// mistake is reported through the error kit.
TEST_F(RecordKitsTest, AnAdEventWithoutAPlacementIsRefusedWithAFatalReportAndNotRecorded) {
    Online();
    RecordPipeline::Start();
    KPFAppInfo::Init();
    KPLog::Init(KPLogType::Log, {std::make_shared<ErrorReportLog>()});
    // An unset placement and an empty text count as missing alike.
    const std::vector<std::optional<std::string>> placements = {std::nullopt, ""};
    for (const auto& placement : placements) {
        Modal event;
        event.placement_name = placement;
        event.event_meta = std::make_shared<GEAdLogKit::AdClickEventMeta>();
        EXPECT_FALSE(GEAdLogKit::Log_Ad_Click(event, 1));
        // event_name is normally written by the Log call, so its absence shows that the check came
        // first.
        EXPECT_FALSE(event.event_name.has_value()) << "a refused event is left as it was";
    }
    // Two refused events give two fatal lines, and each is uploaded as a batch of its own.
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }));
    ASSERT_TRUE(Flush());
    // Read after Flush, so a record still on its way to the ring would have been counted.
    EXPECT_EQ(Held(GEAdLogKit::kId), 0);
    for (const auto& upload : collector->Uploads()) {
        EXPECT_EQ(upload.route, "es");
        const auto e = nlohmann::ordered_json::parse(upload.batch)["events"][0];
        // The reason ends with the name of the missing property, so the report says what the
        // caller forgot.
        EXPECT_EQ(e["reason"], "GE上传Ad忘记填写如下字段 : placement_name");
        EXPECT_EQ(e["code"], "1");
    }

    // Several missing properties are named together, the meta's with their prefix.
    Modal event;
    auto meta = std::make_shared<GEAdLogKit::AdShowEventMeta>();
    meta->ad_format = "banner";
    event.event_meta = meta;
    // vendor is unset and is reported, ad_format is set, and duration is not reported although
    // nobody changed it. The event's own properties come before those of the meta.
    EXPECT_EQ(GEAdLogKit::CheckPropertiesFromAd(event, {"placement_name", "request_id"},
                                                {"vendor", "ad_format", "duration"}),
              (std::vector<std::string>{"placement_name", "request_id", "meta.vendor"}));
}

// The stored marker of the last day decides. It is compared for equality with today's, so each new
// day makes one record and further calls on that day make none.
TEST_F(RecordKitsTest, TheDailyDeviceRecordIsMadeOncePerLocalDay) {
    RecordPipeline::Start();  // offline: the records stay in the ring, where the test counts them
    KPFAppInfo::Init();
    auto clock = ManualClock::Install(1773482400000);  // 2026-03-14 10:00 UTC
    auto& settings = engine::Settings::Instance();
    // Checks one day: the first call makes the record, the second refuses, and the marker in the
    // settings is today's. expectedHeld is the running total, since offline records are never
    // removed. The fatal check inside returns from this lambda only.
    auto day = [&](int expectedHeld) {
        EXPECT_TRUE(GEDeviceInfoKit::Do_Daily_Upload());
        EXPECT_FALSE(GEDeviceInfoKit::Do_Daily_Upload());
        EXPECT_FALSE(GEDeviceInfoKit::Is_New_Day());
        ASSERT_TRUE(Flush());
        EXPECT_EQ(Held(GEDeviceInfoKit::kId), expectedHeld);
        EXPECT_EQ(settings.GetString(GEConsts::player_prefer_current_day),
                  GEDeviceInfoKit::CurrentDayMarker());
    };
    day(1);
    // Exactly one day, so the time of day stays at 10:00 and only the date moves.
    clock->Advance(24LL * 3600 * 1000);
    day(2);
    // A marker that is not today's, whatever wrote it, means a new day.
    settings.SetString(GEConsts::player_prefer_current_day, "not a day");
    day(3);
}

// Needs no fixture, because the marker is worked out from the given time alone. The cases take the
// first millisecond of a day, the last one of a year, and a noon with a one-digit day.
TEST(GEDayMarker, YearMonthAndDayWithoutLeadingZeros) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {1767571200000, "2026_1_5"},    // 2026-01-05 00:00
        {1798761599999, "2026_12_31"},  // 2026-12-31 23:59:59.999
        {1823083200000, "2027_10_9"},   // 2027-10-09 12:00
    };
    for (const auto& [ms, marker] : cases) EXPECT_EQ(GEDeviceInfoKit::DayMarker(ms), marker) << ms;
}

// The thread check comes before the native call, so even a registered answer is not returned off
// the main thread.
TEST_F(RecordKitsTest, TheAdvertisingIdIsAskedOfTheNativeApplicationOnTheMainThreadOnly) {
    KPFAppInfo::Init();
    EXPECT_EQ(GEAdLogKit::GetGaid(), "") << "the desktop application has no advertising id";
    AnswerGaid("gaid-main");
    EXPECT_EQ(GEAdLogKit::GetGaid(), "gaid-main");
    // Starts with a text that is neither of the possible answers, so the empty result below must
    // have come from GetGaid itself.
    std::string offThread = "unset";
    // Joined before the result is read, which makes sharing offThread between the two threads
    // correct.
    std::thread([&] { offThread = GEAdLogKit::GetGaid(); }).join();
    EXPECT_EQ(offThread, "");
    // One line in total: the two calls on the main thread must not report a thread error.
    EXPECT_EQ(console.Count("GEAdLogKit.GetGaid: [线程错误]"), 1);
}

}  // namespace
}  // namespace sol::record_test
