#pragma once
// The configuration service against our content server in-process: the config fixture's data
// folder and fakes, a loopback server with the table and A/B routes over a temporary root, the
// download manager, and frames with real time passing so answers arrive.
#include <chrono>
#include <thread>

#include "../net/loopback_server.h"
#include "config/abtest/ab_action_kit.h"
#include "config/abtest/ab_events_helper.h"
#include "config_fixture.h"
#include "engine/app/scheduler.h"
#include "engine/net/http.h"
#include "engine/platform/atomic_file.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/singleton_obj.h"
#include "foundation/utils/kp_routine_util.h"
#include "tools/content_server/ab_routes.h"
#include "tools/content_server/config_routes.h"

namespace sol::testing {

namespace fs = std::filesystem;

inline std::string Md5(const std::string& text) { return KPCSVUtil::MD5EncryptString(text); }

inline std::string ReadText(const fs::path& p) { return engine::platform::ReadFile(p).value_or(""); }

class ServerConfigTest : public ConfigTest {
public:
    void SetUp() override {
        ConfigTest::SetUp();
        clock_ = &engine::Time::UseFakeClock();
        server_ = std::make_unique<net_test::LoopbackServer>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(server_->started);
        // The development secret the build setting gives with --server.
        KPAppCnfManager::ResetForTests();
        KPAppCnfManager::GetInstance().LoadAppEnv("key,value\n");
        ASSERT_TRUE(KPAppCnfManager::GetInstance().UseServer("http://127.0.0.1:9"));
        secret_ = KPAppCnfManager::GetInstance().AB_Secret().value_or("");
        ASSERT_EQ(secret_.size(), 16u);
        abLog_ = std::make_shared<content_server::AbRequestLog>();
        // Routes go in before a server starts: a fresh one on the same root.
        server_->server->Stop();
        server_->server = std::make_unique<content_server::ContentServer>(server_->root);
        server_->server->Add(content_server::MakeConfigRoutes());
        server_->server->Add(content_server::MakeAbRoutes(secret_, abLog_));
        ASSERT_TRUE(server_->server->Start("127.0.0.1", 0));
        ASSERT_TRUE(KPAppCnfManager::GetInstance().UseServer(server_->server->BaseUrl()));
        Restart();
    }
    void TearDown() override {
        KPQuillon::ResetForTests();
        KPRoutineUtil::ResetForTests();
        SingletonObj::ReleaseAll();
        engine::Scene::Instance().Clear();
        engine::net::Http::Shutdown();
        server_.reset();
        KPAppCnfManager::ResetForTests();
        AbRecordPipeline::ResetForTests();
        ConfigTest::TearDown();
    }

    // A new process of the game on the same data folder, pointed at the server.
    void Restart() {
        KPQuillon::ResetForTests();
        KPRoutineUtil::ResetForTests();
        SingletonObj::ReleaseAll();
        engine::Scene::Instance().Clear();
        AbRecordPipeline::ResetForTests();
        ConfigTest::Restart();
        finished_ = 0;
        KPQuillon::SetRemoteConfigUrl(KPAppCnfManager::GetInstance().Remote_Config_Url().value_or(""));
        SingletonObj::CreateIns<KPDownloadManager>();
    }

    // The finish action may run long after Initialize returned: it counts into the fixture.
    int Start() {
        KPQuillon::Initialize([this] { ++finished_; });
        return finished_;
    }

    void Frame() {
        clock_->Advance(1.0 / 60.0);
        engine::Time::BeginFrame();
        engine::TickSchedulers();
    }
    // Frames with real time passing, until `done` holds or `seconds` have gone.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        return net_test::FramesUntil([this] { Frame(); }, done, seconds);
    }
    bool RunUntilFinished() {
        return RunUntil([] { return KPQuillon::IsInitializeFinished(); });
    }

    fs::path ServerTables() const { return server_->root / "config" / KPAppCnfManager::_XYZ_Version_Name(); }
    // The shipped tables as the server's set of `version`, with `changed` (name -> text) in
    // place and `extra` entries written into the index as they are.
    std::string Publish(int version, const std::map<std::string, std::string>& changed,
                        const std::string& extraEntries = "") {
        const fs::path shipped = fs::path(SOL_BINARY_DIR) / "assets" / "CSV";
        fs::create_directories(ServerTables());
        std::string entries;
        for (const auto& e : fs::directory_iterator(shipped)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() != ".csv") continue;
            auto it = changed.find(name);
            const std::string text = it != changed.end() ? it->second : ReadText(e.path());
            net_test::WriteAll(ServerTables() / name, text);
            entries += (entries.empty() ? "" : ",") + ("\"" + name + "\":{\"md5\":\"" + Md5(text) + "\"}");
        }
        if (!extraEntries.empty()) entries += "," + extraEntries;
        const std::string index =
            "{\"Data\":{\"version\":" + std::to_string(version) + "},\"Resource\":{" + entries + "}}";
        net_test::WriteAll(ServerTables() / "index.json", index);
        return index;
    }
    static std::string Shipped(const std::string& name) {
        return ReadText(fs::path(SOL_BINARY_DIR) / "assets" / "CSV" / name);
    }
    void PublishAb(const std::string& abJson) { net_test::WriteAll(server_->root / "ab.json", abJson); }
    void PublishAbTable(const std::string& file, const std::string& text) {
        net_test::WriteAll(server_->root / "ab" / "csv" / file, text);
    }
    void Fault(const std::string& text) { server_->Fault(text); }
    int Fetched(const std::string& prefix) const { return server_->server->CountOf(prefix); }
    std::string ConfigPath(const std::string& file) const {
        return "/config/" + KPAppCnfManager::_XYZ_Version_Name() + "/" + file;
    }

    fs::path Disk() const { return dir_ / "RemoteConfig" / "Disk"; }
    fs::path Temp() const { return dir_ / "RemoteConfig" / "Temp"; }
    std::string Value(const std::string& key) {
        for (const auto& row : KPQuillon::CustomExecuteDeferredQuery(
                 "SELECT Value FROM KPConfigGame WHERE Key = ?", SqlParams{key}))
            return std::get<std::string>(row[0]);
        return "";
    }

    std::string secret_;
    int finished_ = 0;
    engine::FakeClock* clock_ = nullptr;
    std::unique_ptr<net_test::LoopbackServer> server_;
    std::shared_ptr<content_server::AbRequestLog> abLog_;
};

}  // namespace sol::testing
