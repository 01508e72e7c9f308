// The game's record kits behind the launcher's start-up: the event kit, error reports as
// records, and the two GE kits, against our collector with the addresses and keys of --server.
#include <gtest/gtest.h>

#include "analytics/record/dev_error_kit.h"
#include "analytics/record/ge_kit_base.h"
#include "analytics/record/pm_record_kit.h"
#include "analytics/record/record_pipeline.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/prefs/kp_preferences.h"
#include "tests/record/record_fixture.h"

namespace sol::record_test {
namespace {

class RecordKitsTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        engine::Settings::ResetForTests();
        KPPreferences::ResetForTests();
        KPFAppInfo::ResetForTests();
    }
    void TearDown() override {
        RecordPipeline::ResetForTests();
        KPLog::ResetForTests();
        RecordTest::TearDown();
    }
    // The shipped configuration with --server pointing at the collector.
    void Online(int batch = 20) {
        auto& cnf = KPAppCnfManager::GetInstance();
        ASSERT_TRUE(cnf.UseServer(server->BaseUrl()));
        cnf.LoadAppInfoFromJson(R"({"ESBatchCount": )" + std::to_string(batch) + "}");
    }
    std::vector<nlohmann::ordered_json> Contents(const std::string& kit) {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& r : SLLoopThread::Instance().FindKit(kit)->Recorder()->FetchRecord(1000, false))
            out.push_back(nlohmann::ordered_json::parse(SLRecordItem::FromJson(r)->content));
        return out;
    }
};

TEST_F(RecordKitsTest, StartRegistersTheFourKitsAndOfflineTheyOnlyStore) {
    RecordPipeline::Start();
    for (const char* id : {"PmKit", "DevErrorKit", "GEDeviceInfoKit", "GEAdLogKit"})
        EXPECT_NE(SLLoopThread::Instance().FindKit(id), nullptr) << id;
    for (int i = 0; i < 25; ++i) PmRecordKit::Log("game_started", {{"round", i}});
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Held("PmKit"), 25);
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(server->CountOf("/collect"), 0);
}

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
    ASSERT_EQ(held.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : held[1].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"score", "won", "rate", "action", "network_state"}));
    EXPECT_EQ(held[0], (nlohmann::ordered_json{{"action", "page_show"},
                                               {"network_state", KPFAppInfo::GetNetworkType_v2()}}));
    EXPECT_EQ(console.Count("E temp_error PmRecordKit.Log"), 3);
}

TEST_F(RecordKitsTest, EventBatchesCarryTheInstallHeadAndNewestEventsFirst) {
    Online(2);
    RecordPipeline::Start();
    PmRecordKit::Log("first", {{"n", 1}});
    PmRecordKit::Log("second", {{"n", 2}});
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    auto batch = nlohmann::ordered_json::parse(collector->Uploads()[0].batch);
    std::vector<std::string> keys;
    for (const auto& [k, v] : batch.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"product_name", "uid", "device_type", "device_model", "device_brand",
                                        "os_version", "country_source", "country", "app_version",
                                        "first_login_time", "first_login_app_version", "system_language",
                                        "user_segment", "platform", "time_zone", "events"}));
    EXPECT_TRUE(batch["user_segment"].is_number_integer());
    EXPECT_EQ(batch["uid"], KPFAppInfo::GetUUid());
    EXPECT_EQ(batch["events"][0]["action"], "second");
    EXPECT_EQ(batch["events"][1]["action"], "first");
}

TEST_F(RecordKitsTest, AFatalLineBecomesAOneEventErrorBatchAtOnce) {
    Online();
    RecordPipeline::Start();
    KPLog::Init(KPLogType::Log, {std::make_shared<ErrorReportLog>()});
    KPLog::LogTrace("before the failure");
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "a bundle is missing");
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    auto batch = nlohmann::ordered_json::parse(collector->Uploads()[0].batch);
    ASSERT_EQ(batch["events"].size(), 1u);
    const auto& e = batch["events"][0];
    EXPECT_EQ(e["reason"], "a bundle is missing");
    EXPECT_EQ(e["code"], "10");
    EXPECT_EQ(e["logs"], "before the failure\n");
    EXPECT_TRUE(e.contains("callstack") && e.contains("metadata") && e.contains("event_id"));
    EXPECT_EQ(collector->Uploads()[0].route, "es");
}

TEST_F(RecordKitsTest, AGERecordGoesAloneUnchangedWithItsGroup) {
    Online();
    RecordPipeline::Start();
    const nlohmann::ordered_json device = {
        {"gdpr_status", "0"}, {"gaid", ""}, {"ram", "16000MB"}, {"apiv", 1}};
    const nlohmann::ordered_json ad = {
        {"event_name", "ad_click"}, {"event_type", 3}, {"event_time", nullptr}};
    SLLoopThread::Instance().AddRecordMsg(GEDeviceInfoKit::kId, device);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    SLLoopThread::Instance().AddRecordMsg(GEAdLogKit::kId, ad);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }));
    const auto uploads = collector->Uploads();
    EXPECT_EQ(uploads[0].route, "ge_device");
    EXPECT_EQ(uploads[0].batch, device.dump());
    EXPECT_EQ(uploads[1].route, "ge_event");
    EXPECT_EQ(uploads[1].batch, ad.dump());
    for (const auto& u : uploads) EXPECT_EQ(u.headers.at("group"), keys.group);
}

}  // namespace
}  // namespace sol::record_test
