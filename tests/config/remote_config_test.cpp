/*
 * Tests KPRemoteConfigManager without a server, on small package folders the tests write, and once
 * on the tables really shipped. Tables are copied from the package to RemoteConfig/Disk at a first
 * install; a downloaded update waits in RemoteConfig/Temp until SaveUpdateData moves it to Disk.
 * Init reports a status code through its callback, and the code stored in the preferences tells
 * the next run whether files are waiting. A new manager object on the same folders stands for that
 * next run.
 */
#include <fstream>

#include "config/remote/kp_remote_config_manager.h"
#include "config_fixture.h"

namespace sol::testing {
namespace {

namespace fs = std::filesystem;

class RemoteConfigTest : public ConfigTest {
protected:
    // A package folder of our own with the given index and CSV files.
    void Package(const std::string& index, const std::map<std::string, std::string>& files) {
        const fs::path pkg = dir_ / "pkg" / "CSV";
        fs::create_directories(pkg);
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before a manager reads it.
        std::ofstream(pkg / "index.json") << index;
        for (const auto& [name, text] : files) std::ofstream(pkg / name) << text;
        engine::platform::SetPackageDir(dir_ / "pkg");
    }
    KPRemoteConfigManager Manager() {
        KPRemoteConfigManager m;
        // No address is set, so a manager made here has no server to ask. An index entry counts as
        // a known table if its name is one of these two.
        m.SetRegisteredTables({"level", "item"});
        return m;
    }
    fs::path Disk() const { return dir_ / "RemoteConfig" / "Disk"; }
    fs::path Temp() const { return dir_ / "RemoteConfig" / "Temp"; }
};

// Of the four index entries two are taken over: "../evil.csv" is a path and "notes.txt" is no CSV
// file, so neither is among the returned tables.
TEST_F(RemoteConfigTest, FirstInstallCopiesOnlyRegisteredBuiltInTables) {
    Package(
        R"({"Data":{"version":4},"Resource":{"level.csv":{"md5":"a"},"../evil.csv":{"md5":"b"},"notes.txt":{},"item.csv":{"md5":"c"}}})",
        {{"level.csv", "level,exp\nx\ny\n1,10"}, {"item.csv", "id\nx\ny\n5"}});
    fs::create_directories(Temp());
    std::ofstream(Temp() / "level.csv") << "stale download";
    auto m = Manager();
    // -9 is none of the codes expected here, so a callback that did not run is told apart from a
    // reported status.
    int reported = -9;
    m.Init(true, false, [&](int s) { reported = s; });
    EXPECT_EQ(reported, 1) << "no address: finished, nothing new";
    EXPECT_EQ(m.GetConfigVersion(), 4);
    EXPECT_TRUE(fs::exists(Disk() / "index.json"));
    EXPECT_TRUE(fs::exists(Disk() / "level.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "RemoteConfig" / "evil.csv"));
    EXPECT_FALSE(fs::exists(Temp())) << "a first start discards earlier downloads";
    const auto all = m.GetAllConfigCsvContents();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 2u);
    EXPECT_EQ(all->at("level"), "level,exp\nx\ny\n1,10");
    EXPECT_TRUE(m.GetUpdatedConfigCsvContents().empty());
    // Names work with or without ".csv": "item" and "level.csv" are found, while "../evil" is
    // logged as missing and left out, which makes 2.
    EXPECT_EQ(m.GetConfigCsvContents({"item", "../evil", "level.csv"}).size(), 2u);
    EXPECT_EQ(log_->CountFatal("../evil.csv csv文件找不到"), 1);
    EXPECT_EQ(KPPreferences::GetInt(KPRemoteConfigManager::_updateCodeKey, -1), 1);
}

TEST_F(RemoteConfigTest, FirstInstallCopyLeftDamagedByACrashIsMadeAgainFromThePackage) {
    const std::string level = "level,exp\nx\ny\n1,10", item = "id\nx\ny\n5";
    // The index carries real digests here, because the digest is what tells a damaged copy from a
    // whole one.
    Package(R"({"Data":{"version":4},"Resource":{"level.csv":{"md5":")" + KPCSVUtil::MD5EncryptString(level) +
                R"("},"item.csv":{"md5":")" + KPCSVUtil::MD5EncryptString(item) + R"("}}})",
            {{"level.csv", level}, {"item.csv", item}});
    Manager().Init(true, false, [](int) {});
    // The copies are not flushed one by one: a power cut may leave one short or empty.
    std::ofstream(Disk() / "level.csv", std::ios::trunc) << "level,e";
    std::ofstream(Disk() / "item.csv", std::ios::trunc);
    auto m = Manager();
    m.Init(false, false, [](int) {});
    const auto all = m.GetAllConfigCsvContents();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->at("level"), level);
    EXPECT_EQ(all->at("item"), item);
    EXPECT_EQ(KPCSVUtil::GetDiskCsvContent((Disk() / "level.csv").string()), level)
        << "the copy is whole again";
    // One message for each of the two repaired tables; the count staying at 2 below shows that the
    // second read repaired nothing.
    EXPECT_EQ(log_->CountFatal("磁盘副本损坏"), 2);
    // Whole copies are read as they are, without a word.
    EXPECT_EQ(m.GetAllConfigCsvContents()->at("level"), level);
    EXPECT_EQ(log_->CountFatal("磁盘副本损坏"), 2);
}

// Three managers play three runs: one with no stored code, one first install that fills Disk, and
// one that finds code 2 and newer files in Temp. Reading prefers Temp; SaveUpdateData then moves
// the files to Disk, leaves version 2 in force and the code at 1.
TEST_F(RemoteConfigTest, ReturningPlayerReportsStoredStatusAndAppliesPendingFiles) {
    Package(R"({"Data":{"version":1},"Resource":{"level.csv":{"md5":"a"}}})",
            {{"level.csv", "level,exp\nx\ny\n1,10"}});
    {
        auto never = Manager();
        int reported = -9;
        never.Init(false, false, [&](int s) { reported = s; });
        EXPECT_EQ(reported, -1) << "no request has ever finished";
        EXPECT_TRUE(fs::exists(Disk() / "index.json")) << "the built-in index becomes the current one";
    }
    {
        auto m = Manager();
        m.Init(true, false, [](int) {});
    }
    // A background request of the last run left a verified update in the Temp folder.
    fs::create_directories(Temp());
    std::ofstream(Temp() / "index.json") << R"({"Data":{"version":2},"Resource":{"level.csv":{"md5":"b"}}})";
    std::ofstream(Temp() / "level.csv") << "level,exp\nx\ny\n1,20";
    KPPreferences::SetInt(KPRemoteConfigManager::_updateCodeKey, 2);

    auto m = Manager();
    int reported = -9;
    m.Init(false, false, [&](int s) { reported = s; });
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(m.GetUpdatedConfigCsvContents().at("level"), "level,exp\nx\ny\n1,20");
    EXPECT_EQ(m.GetAllConfigCsvContents()->at("level"), "level,exp\nx\ny\n1,20") << "pending files win";
    m.SaveUpdateData(true);
    EXPECT_EQ(m.GetConfigVersion(), 2);
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_EQ(KPCSVUtil::GetDiskCsvContent((Disk() / "level.csv").string()), "level,exp\nx\ny\n1,20");
    EXPECT_EQ(m.GetUpdateStatusCode(), 1);
}

// Goes through KPQuillon to show that a failing Init does not stop the service: the error is
// logged, start-up runs into its wait and ends at 8000.
TEST_F(RemoteConfigTest, MissingBuiltInIndexFailsTheStartAndTheServiceGoesOn) {
    Package("", {});
    fs::remove(dir_ / "pkg" / "CSV" / "index.json");
    int finished = 0;
    KPQuillon::Initialize([&] { ++finished; });
    EXPECT_EQ(finished, 0) << "the failed submodule never reports: the wait ends start-up";
    delays_->Advance(8000);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithTimeout);
    EXPECT_EQ(log_->CountFatal("Resources 目录下没有 CSV/index.json"), 1);
    EXPECT_EQ(log_->CountFatal("KPRemoteConfigManager.init : "), 1);
}

TEST_F(RemoteConfigTest, ParseIndexJson) {
    struct Case {
        std::string text;
        bool usable;
        // Expected start of the one new fatal message; an empty string leaves the log unchecked.
        std::string fatal;
    };
    const std::vector<Case> cases = {
        {"", false, ""},
        {"{not json", false, "11 ParseIndexJsonModel fail "},
        {"[1,2]", false, "11 ParseIndexJsonModel error [1,2]"},
        {R"({"Data":{"version":3},"Resource":{"a.txt":{}}})", false, "11 ParseIndexJsonModel error "},
        {R"({"Data":{"version":3},"Resource":{"b.csv":{"md5":"X"},"a.csv":{"md5":"y"}}})", true, ""},
    };
    for (const auto& c : cases) {
        const auto before = log_->fatal.size();
        const auto model = KPRemoteConfigManager::ParseIndexJsonModel(c.text);
        EXPECT_EQ(model.has_value(), c.usable) << c.text;
        if (!c.fatal.empty()) {
            ASSERT_EQ(log_->fatal.size(), before + 1) << c.text;
            // rfind limited to position 0 is a starts-with test, so the rest of the message may
            // vary.
            EXPECT_EQ(log_->fatal.back().rfind(c.fatal, 0), 0u) << log_->fatal.back();
        }
        if (model) {
            EXPECT_EQ(model->Data->Version, 3);
            ASSERT_EQ(model->ResDic.size(), 2u);
            // A container sorted by name would put "a.csv" first.
            EXPECT_EQ(model->ResDic[0].first, "b.csv") << "members keep their order";
        }
    }
}

TEST_F(RemoteConfigTest, ShippedIndexMatchesShippedFiles) {
    const auto text = KPCSVUtil::GetAssetCsvContent("CSV/index");
    const auto index = KPRemoteConfigManager::ParseIndexJsonModel(text);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->ResDic.size(), DefaultConfigTables().size());
    for (const auto& [name, item] : index->ResDic) {
        const auto csv = KPCSVUtil::GetAssetCsvContent("CSV/" + name);
        // The comparison is exact, so the index must hold digests in the same letter case as
        // MD5EncryptString writes them, and a changed CSV needs a new digest in the index.
        EXPECT_EQ(KPCSVUtil::MD5EncryptString(csv), item.Md5) << name;
    }
}

}  // namespace
}  // namespace sol::testing
