// The remote board, end to end: the game pointed at our server downloads it after start-up and
// the assets cache serves it; a restart keeps it without asking again; without a server nothing
// is requested.
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "../launcher/launcher_fixture.h"
#include "app/app_wiring.h"
#include "config/quillon/kp_quillon.h"
#include "core/player/user_data_db.h"
#include "engine/assets/asset.h"
#include "engine/net/http.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_writer.h"
#include "foundation/singleton_obj.h"
#include "resources/assets_cache.h"
#include "resources/game_theme_manager.h"
#include "resources/res_tables.h"
#include "resources/update_mgr.h"
#include "tools/content_server/content_server.h"

namespace sol::testing {
namespace {

constexpr int kRemoteBoard = 13004;

class WholeGameDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Add(content_server::MakeResRoutes());
        ASSERT_TRUE(server_.Start());
        dir_ = FreshTempDir("download");
        // Earlier tests of this program point the package elsewhere.
        engine::platform::SetPackageDir(std::filesystem::path(SOL_BINARY_DIR) / "assets");
    }
    void TearDown() override {
        // With a server the game also asks for its tables and A/B variants: nothing may still be
        // writing into the folder when it goes.
        engine::net::Http::Shutdown();
        server_.Stop();
        RemoveDataDir(dir_);
    }

    // The shipped program on the test's data folder, as a separate process. Headless frames go as
    // fast as they can: enough of them that a download begun after start-up lands before the end.
    int RunProgram(const std::string& extra) {
        std::string cmd = std::string(SOL_BINARY_DIR) +
                          "/app/solitaire --headless --frames 20000 --data-dir '" + dir_.string() + "' " +
                          extra + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    std::string LastLog() {
        std::filesystem::path newest;
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "log"))
            if (newest.empty() || e.path().filename() > newest.filename()) newest = e.path();
        return newest.empty() ? "" : *engine::platform::ReadFile(newest);
    }

    content_server::ContentServer server_{std::filesystem::path(SOL_BINARY_DIR) / "server"};
    std::filesystem::path dir_;
};

TEST_F(WholeGameDownloadTest, TheServersBoardArrivesAfterStartUpAndTheAssetsCacheServesIt) {
    ResetProcessState(dir_);
    KPQuillon::ResetForTests();
    AppWiring::ResetForTests();
    ResTables::Set(nullptr);
    AssetsCache::ResetForTests();
    AppWiring::RegisterModules();
    {
        HeadlessApp app;
        ASSERT_TRUE(app.ok);
        std::string why;
        ASSERT_TRUE(AppWiring::UseServer(server_.BaseUrl(), &why)) << why;
        AppWiring::BuildFirstScreen();
        ASSERT_TRUE(app.StepUntil(AppWiring::IsMainPageShown, 600));
        EXPECT_FALSE(UpdateMgr::IsRemoteResDownloaded(kRemoteBoard));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!UpdateMgr::IsRemoteResDownloaded(kRemoteBoard) && std::chrono::steady_clock::now() < until) {
            app.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(UpdateMgr::IsRemoteResDownloaded(kRemoteBoard));
        EXPECT_EQ(server_.CountOf("/res/theme/board/board_4_"), 1);

        engine::assets::AssetPtr board;
        bool answered = false;
        AssetsCache::Instance().GetAssets(
            kRemoteBoard,
            [&](engine::assets::AssetPtr a) {
                board = std::move(a);
                answered = true;
            },
            false);
        ASSERT_TRUE(app.StepUntil([&] { return answered; }, 120));
        auto texture = engine::assets::As<engine::assets::TextureAsset>(board);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->texture->width(), 1242);

        // Once the player owns it, the theme lists take it in and the table can wear it.
        GameThemeManager* themes = GameThemeManager::Instance();
        ASSERT_NE(themes, nullptr);
        UserDataDB::Instance().PutUnlock(UnlockModel(kRemoteBoard, GameThemeManager::PokeBackground, 1));
        engine::Routines::Start(themes->ownerId(), themes->CheckNewValidTheme());
        ASSERT_TRUE(app.StepUntil(
            [&] {
                for (const auto& b : themes->boardList)
                    if (b.id == kRemoteBoard) return true;
                return false;
            },
            120));
        bool applied = false, ok = false;
        themes->RefreshBoard(false, themes->GetBackgroundByResId(kRemoteBoard), [&](bool result) {
            applied = true;
            ok = result;
        });
        ASSERT_TRUE(app.StepUntil([&] { return applied; }, 600));
        EXPECT_TRUE(ok);
        EXPECT_EQ(themes->currentBackground->id, kRemoteBoard);
        EXPECT_NE(themes->GetBottomBgTheme(), nullptr);
        SingletonObj::ReleaseAll();
    }
    UserDataDB::ResetForTests();
    AssetsCache::ResetForTests();
    KPLog::Close();
    KPLog::ResetForTests();
    AppWiring::ResetForTests();
    KPAppCnfManager::ResetForTests();
}

TEST_F(WholeGameDownloadTest, ARestartKeepsTheBoardAndNoServerMeansNoRequest) {
    ASSERT_EQ(RunProgram("--server " + server_.BaseUrl()), 0);
    EXPECT_EQ(server_.CountOf("/res/"), 1);
    EXPECT_NE(LastLog().find("remote bundle 14 (theme/board/board_4_"), std::string::npos);
    bool stored = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_ / "bundles"))
        stored |= e.path().filename().string().rfind("board_4_", 0) == 0;
    EXPECT_TRUE(stored);

    ASSERT_EQ(RunProgram("--server " + server_.BaseUrl()), 0);
    EXPECT_EQ(server_.CountOf("/res/"), 1) << "the stored copy counts after a restart";

    ASSERT_EQ(RunProgram(""), 0);
    EXPECT_EQ(server_.Seen().size(), 1u);
    EXPECT_NE(LastLog().find("remote bundles: no resource server configured"), std::string::npos);

    EXPECT_NE(RunProgram("--server http://example.com"), 0) << "plain http off this machine is refused";
}

}  // namespace
}  // namespace sol::testing
