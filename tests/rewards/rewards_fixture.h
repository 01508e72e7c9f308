/*
 * Gives reward tests a complete but disposable player: a uniquely named data folder, the
 * configuration tables loaded from the built assets, a new user database and a log kept in memory.
 * SetUp resets the process state, points the paths at the folder and then opens the databases, and
 * TearDown closes them before deleting it. The Put helpers add or replace configuration rows by id
 * after that, and Records reads back what the code under test stored for an item.
 */
#pragma once
// A temporary data folder with the shipped configuration tables and a fresh user database; rows
// a test needs are written into the configuration database beside the shipped ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "config/db/kp_db_util.h"
#include "config/db/table_mapping.h"
#include "config/quillon/config_tables.h"
#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "core/player/user_data_db.h"
#include "core/services/core_random.h"
#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "foundation/log/kp_log.h"

namespace sol::testing {

// A fatal message lands in both lists, so a search through `lines` sees messages of all levels
// while `fatals` stays short enough to count.
class RecordingLog : public ILog {
public:
    std::vector<std::string> lines;
    std::vector<std::string> fatals;
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogInfo(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back(m); }
    void LogAssertion(const std::string& m) override { lines.push_back(m); }
    void LogError(const std::string& m) override { lines.push_back(m); }
    void LogFatal(int, const std::string& m) override {
        lines.push_back(m);
        fatals.push_back(m);
    }
    void LogException(const KPException& e) override { lines.push_back(e.message); }
    int FatalsWith(const std::string& part) const {
        int n = 0;
        // Adds 1 for a message that contains the text, however often it occurs in it, so the
        // result is a number of messages.
        for (const auto& f : fatals) n += f.find(part) != std::string::npos;
        return n;
    }
};

class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes running at the same time out of each
        // other's folders.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("sol_rewards_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dataDir_);
        engine::ProcessState::ResetAll();
        engine::platform::SetDataDir(dataDir_);
        engine::platform::SetPackageDir(std::filesystem::path(SOL_BINARY_DIR) / "assets");
        log_ = std::make_shared<RecordingLog>();
        KPLog::Init(KPLogType::Log, {log_});
        KPQuillon::ResetForTests();
        KPDBUtil::ResetForTests();
        // The table types must be known before Initialize, which loads the tables by them.
        KPQuillon::SetCsvModelTypeMapper(DefaultConfigTables());
        // Delayed work is dropped, not queued, so nothing runs later in the middle of a test. The
        // assertion below requires loading to be finished when Initialize returns.
        KPQuillon::SetDelayScheduler([](int, std::function<void()>) {});
        KPQuillon::Initialize([] {});
        ASSERT_TRUE(KPQuillon::IsInitializeFinished());
        ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
        // A fixed seed makes random draws come out the same on each run.
        CoreRandom::Seed(20261230);
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();
        KPQuillon::ResetForTests();
        KPDBUtil::ResetForTests();
        std::error_code ec;
        // Runs after the resets, so the databases inside the folder are let go first. The error
        // code overload keeps a failed delete from throwing out of TearDown.
        std::filesystem::remove_all(dataDir_, ec);
    }

    static void PutItem(int id, int type, int stype, int batchNum, const std::string& effect = "") {
        ItemModel row;
        row.id = id;
        row.type = type;
        row.stype = stype;
        row.batchNum = batchNum;
        // The batch size also serves as the maximum, so a test cannot set the two apart through
        // this helper.
        row.maxNum = batchNum;
        row.effect = effect;
        TableMapping<ItemModel>::InsertOrReplace(*KPQuillon::GetReadOnlySqLiteConnection(), row);
    }
    static void PutProp(int id, int batchNum = -1) { PutItem(id, 3, 3, batchNum); }
    static void PutDrop(int id, const std::string& d1, const std::string& d2 = "", const std::string& d3 = "",
                        const std::string& d4 = "") {
        DropModel row;
        row.id = id;
        row.drop1 = d1;
        row.drop2 = d2;
        row.drop3 = d3;
        row.drop4 = d4;
        // Drops left out are stored as empty text. Writing an id that exists replaces the shipped
        // row for the rest of the test.
        TableMapping<DropModel>::InsertOrReplace(*KPQuillon::GetReadOnlySqLiteConnection(), row);
    }
    static void PutLevel(int level, int exp) {
        LevelModel row;
        row.level = level;
        row.exp = exp;
        TableMapping<LevelModel>::InsertOrReplace(*KPQuillon::GetReadOnlySqLiteConnection(), row);
    }
    // The stored records of an item, read from the database file.
    static std::vector<ItemDataModel> Records(int itemId) {
        std::vector<ItemDataModel> out;
        // A read that returns no value is treated as an empty list, so an empty result can mean no
        // records or a failed read.
        for (const auto& r : UserDataDB::Instance().GetItems().value_or(std::vector<ItemDataModel>{}))
            if (r.itemid == itemId) out.push_back(r);
        return out;
    }

    std::filesystem::path dataDir_;
    std::shared_ptr<RecordingLog> log_;
};

}  // namespace sol::testing
