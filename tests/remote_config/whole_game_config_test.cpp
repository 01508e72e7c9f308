// The shipped program against our server, end to end: a fresh data folder builds its first
// database from the server's newer tables and the A/B variant; without a server nothing changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/platform/atomic_file.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/record/file_record_queue.h"
#include "foundation/record/sl_record_kit_base.h"
#include "foundation/record/sl_record_uploader.h"
#include "tools/content_server/ab_routes.h"
#include "tools/content_server/collect_routes.h"
#include "tools/content_server/config_routes.h"
#include "tools/content_server/content_server.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class WholeGameConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The development secret --server gives the game.
        sol::KPAppCnfManager::GetInstance().LoadAppEnv("key,value\n");
        ASSERT_TRUE(sol::KPAppCnfManager::GetInstance().UseServer("http://127.0.0.1:9"));
        server_.Add(content_server::MakeConfigRoutes());
        server_.Add(
            content_server::MakeAbRoutes(sol::KPAppCnfManager::GetInstance().AB_Secret().value_or("")));
        dir_ = fs::temp_directory_path() / ("sol_whole_config_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        auto collect = content_server::MakeCollectRoutes(content_server::DevCollectorKeys(), collected());
        collect_ = collect.get();
        server_.Add(std::move(collect));
        sol::KPAppCnfManager::ResetForTests();
        ASSERT_TRUE(server_.Start());
    }
    void TearDown() override {
        server_.Stop();
        fs::remove_all(dir_);
        fs::remove_all(collected());
    }

    int Run(const std::string& extra) {
        const std::string cmd = std::string(SOL_BINARY_DIR) +
                                "/app/solitaire --headless --frames 1500 --data-dir '" + dir_.string() +
                                "' --play-hint-moves 0 " + extra + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    std::string Config(const std::string& key) {
        SQLite::Database db((dir_ / "Databases" / "RawDatabase.db").string(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT Value FROM KPConfigGame WHERE Key = ?");
        q.bind(1, key);
        return q.executeStep() ? q.getColumn(0).getString() : "";
    }
    std::string Column(const std::string& sql) {
        SQLite::Database db((dir_ / "Databases" / "RawDatabase.db").string(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, sql);
        return q.executeStep() ? q.getColumn(0).getString() : "";
    }
    // The A/B action records in the order they were made: those the collector took, those
    // waiting in the upload queue (a batch cut near the quit goes next run), then those still in
    // the kit's ring for a full batch. A batch lists its actions newest first.
    std::vector<Json> Records() {
        std::vector<Json> out;
        auto addBatch = [&](const std::string& text) {
            const Json batch = Json::parse(text, nullptr, false);
            if (!batch.is_object() || !batch.contains("Actions")) return;
            const Json& actions = batch["Actions"];
            for (auto it = actions.rbegin(); it != actions.rend(); ++it) out.push_back(*it);
        };
        for (const auto& upload : collect_->Uploads())
            if (upload.route == "ab") addBatch(upload.batch);
        sol::FileRecordQueue queue(dir_ / "SLFileLog" / "upload.data", sol::SLRecordUploader::kSlotSize,
                                   sol::SLRecordUploader::kCount);
        for (const auto& text : queue.FetchRecord(sol::SLRecordUploader::kCount, false)) {
            auto item = sol::SLUploadItem::FromJson(text);
            if (item && item->kitId == "AbTestKit") addBatch(item->content);
        }
        sol::FileRecordQueue ring(dir_ / "SLFileLog" / "AbTestKit.data", 1024, 30000);
        for (const auto& text : ring.FetchRecord(30000, false)) {
            auto item = sol::SLRecordItem::FromJson(text);
            if (item) out.push_back(Json::parse(item->content));
        }
        return out;
    }

    fs::path collected() const { return dir_.string() + "_collected"; }

    content_server::ContentServer server_{fs::path(SOL_BINARY_DIR) / "server"};
    content_server::CollectRoutes* collect_ = nullptr;
    fs::path dir_;
};

TEST_F(WholeGameConfigTest, AFreshStartWithTheServerBuildsFromItsTablesAndVariant) {
    ASSERT_EQ(Run("--server " + server_.BaseUrl()), 0);
    EXPECT_EQ(Config("hint_time_count"), "3") << "the server's newer table";
    EXPECT_EQ(Config("score_normal_first_c_to_c"), "6");
    EXPECT_EQ(Column("SELECT en FROM language_table WHERE id = 100000"), "Points");
    EXPECT_EQ(Config("theme_type"), "1") << "the A/B variant's record";
    const Json prefs = Json::parse(*engine::platform::ReadFile(dir_ / "kp_default_prefs"));
    const int segment = prefs.at("UserSegment");
    EXPECT_EQ(Column("SELECT exp FROM level_table WHERE level = 1"), segment < 50 ? "80" : "100")
        << "the replacement level table of the lower segments";
    EXPECT_EQ(prefs.at("KpAbTestPrefIsTestUser"), 1);
    EXPECT_EQ(prefs.at("UpdateStatusCode"), 1);
    EXPECT_EQ(prefs.at("KPRemoteConfigManagerUpdateCodeKey"), 1);
    const auto applied =
        Json::parse(*engine::platform::ReadFile(dir_ / "AbTest" / "AbTestConfig" / "AbAppliedConfig.json"));
    EXPECT_EQ(applied["feature-7ilebn917"]["CombId"], "comb-7ilebn917-new-theme");

    // Actions made between the configuration's start and the A/B apply step go straight in: the
    // held ones, sent by that step, may follow them.
    std::vector<std::string> names, launch;
    for (const auto& r : Records()) {
        names.push_back(r["ActionName"]);
        if (names.back() == "active" || names.back() == "main_app_open" || names.back() == "test")
            launch.push_back(names.back());
    }
    ASSERT_GE(launch.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(launch.begin(), launch.begin() + 3)),
              (std::vector<std::string>{"active", "main_app_open", "test"}));
    EXPECT_EQ(names.back(), "main_app_close");
    EXPECT_EQ(server_.CountOf("/ab/config"), 1);

    // The next start asks the A/B service no more today; the tables are asked again behind it.
    ASSERT_EQ(Run("--server " + server_.BaseUrl()), 0);
    EXPECT_EQ(server_.CountOf("/ab/config"), 1);
    EXPECT_EQ(server_.CountOf("/config/1.0.0/index.json"), 2);
    EXPECT_EQ(Config("theme_type"), "1");
}

TEST_F(WholeGameConfigTest, WithoutAServerNothingChanges) {
    ASSERT_EQ(Run(""), 0);
    EXPECT_EQ(Config("hint_time_count"), "2");
    EXPECT_EQ(Config("theme_type"), "0");
    EXPECT_EQ(Column("SELECT exp FROM level_table WHERE level = 1"), "100");
    EXPECT_FALSE(fs::exists(dir_ / "AbTest"));
    EXPECT_FALSE(fs::exists(dir_ / "RemoteConfig" / "Temp"));
    EXPECT_FALSE(fs::exists(dir_ / "SLFileLog" / "AbTestKit.jsonl"));
    EXPECT_TRUE(server_.Seen().empty());
}

}  // namespace
