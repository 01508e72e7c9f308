#pragma once
// Downloads against our content server in-process: the assets fixture's temporary folders, fake
// tables and frame clock, plus a loopback server, the download manager and the app configuration
// pointed at the server.
#include <chrono>
#include <thread>

#include "../assets/assets_fixture.h"
#include "../net/loopback_server.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/download/kp_download_queue.h"
#include "foundation/singleton_obj.h"
#include "resources/update_mgr.h"

namespace downloads_test {

using assets_test::FileSpec;

class DownloadsTest : public assets_test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        server_ = std::make_unique<net_test::LoopbackServer>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(server_->started);
        sol::KPAppCnfManager::GetInstance().LoadAppEnv("key,value\n");
        ASSERT_TRUE(sol::KPAppCnfManager::GetInstance().UseServer(server_->server->BaseUrl()));
        sol::UpdateMgr::Services().logEvent = [this](const std::string& name, const auto& params) {
            events_.push_back({name, {params.begin(), params.end()}});
        };
        sol::UpdateMgr::Services().configureDownload = [](sol::KPFileDownloader& d) {
            d.RetryDelaySeconds = 0.02;
            d.NoResponseTimeout = 1;
        };
        downloads_ = sol::SingletonObj::CreateIns<sol::KPDownloadManager>();
    }
    void TearDown() override {
        // The downloads go with the scene before the network stops and the server closes.
        engine::ProcessState::ResetAll();
        engine::net::Http::Shutdown();
        server_.reset();
        AssetsTest::TearDown();
    }

    // Frames with real time passing, until `done` holds or `seconds` have gone.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        return net_test::FramesUntil([this] { Frame(); }, done, seconds);
    }

    // A bundle of one text asset as the server publishes it; returns its content hash.
    std::string PublishBundle(const std::string& path, const std::string& name, const std::string& text) {
        auto tmp = root_ / "made" / (name + ".zip");
        std::string hash =
            assets_test::WriteBundle(tmp, name, {{name + ".txt", "text", name + ".txt", text}});
        server_->Publish((path.empty() ? "" : path + "/") + name + "_" + hash,
                         *engine::platform::ReadFile(tmp));
        return hash;
    }
    // A remote bundle row (locate 2) with one resource row.
    void AddRemoteRow(int id, const std::string& path, const std::string& name, const std::string& hash,
                      int priority = 0, int resId = 0) {
        tables_->bundles.push_back({id, name, path, "", 2, hash, priority});
        if (resId) tables_->res.push_back({resId, name + ".txt", id, "", 0});
    }
    std::filesystem::path StoredFile(const std::string& rel) const {
        return root_ / "data" / "bundles" / rel;
    }

    sol::UpdateMgr* StartUpdater() {
        tables_->remoteSwitch = 1;
        auto* m = sol::SingletonObj::CreateIns<sol::UpdateMgr>();
        m->Init();
        return m;
    }
    bool Idle(sol::UpdateMgr* m) { return !m->IsBusy(); }

    struct Event {
        std::string name;
        std::map<std::string, std::string> params;
    };
    std::vector<std::string> EventTimes(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& e : events_)
            if (e.name == name) out.push_back(e.params.at("download_times"));
        return out;
    }
    // Files under a folder, relative, sorted.
    static std::vector<std::string> FilesUnder(const std::filesystem::path& dir) {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != decltype(it)();
             ++it)
            if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<net_test::LoopbackServer> server_;
    sol::KPDownloadManager* downloads_ = nullptr;
    std::vector<Event> events_;
};

}  // namespace downloads_test
