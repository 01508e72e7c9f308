// Kills a process at random points while it applies newer tables, and checks that the database
// and the Disk copy are each wholly of one version, and agree once the next start has run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "config/db/kp_db_util.h"
#include "config/quillon/config_tables.h"
#include "config/quillon/kp_quillon.h"
#include "config/remote/kp_remote_config_manager.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_writer.h"
#include "foundation/csv/kp_csv_util.h"
#include "foundation/prefs/kp_preferences.h"

namespace {

namespace fs = std::filesystem;
using sol::KPQuillon;

constexpr const char* kChildDir = "SOL_CONFIG_KILL_DIR";
constexpr const char* kChildMode = "SOL_CONFIG_KILL_MODE";
constexpr int kHand = 61;

std::string Shipped(const std::string& name) {
    return *engine::platform::ReadFile(fs::path(SOL_BINARY_DIR) / "assets" / "CSV" / name);
}

// The three tables of update `mark`: a new row, a changed text, and the whole hands table with
// one difficulty changed (so each update writes close to a megabyte).
std::string Game(long mark) {
    return Shipped("config_game.csv") + "kill_mark," + std::to_string(mark) + ",x\n";
}
std::string Language(long mark) {
    std::string text = Shipped("language.csv");
    return text + "200000,mark,标记" + std::to_string(mark) + ",Mark" + std::to_string(mark) + "\n";
}
std::string Hands(long mark) {
    std::string text = Shipped("handDatabase.csv");
    const std::string row = "\n" + std::to_string(kHand) + ",";
    const auto at = text.find(row) + row.size();
    const auto comma = text.find(',', at);
    return text.replace(at, comma - at, std::to_string(mark % 11));
}

long ShippedDifficulty() {
    const std::string text = Shipped("handDatabase.csv");
    return std::strtol(text.c_str() + text.find("\n" + std::to_string(kHand) + ",") + 4, nullptr, 10);
}

// The mark a Disk file carries, or none for a file that is neither shipped nor whole.
std::optional<long> MarkOf(const std::string& name, const std::string& text) {
    if (text == Shipped(name)) return -1;
    const std::string key = name == "config_game.csv" ? "\nkill_mark,"
                            : name == "language.csv"  ? ",Mark"
                                                      : "";
    if (name == "handDatabase.csv") {
        for (long m = 0; m < 11; ++m)
            if (text == Hands(m)) return m;
        return std::nullopt;
    }
    const auto at = text.rfind(key);
    if (at == std::string::npos) return std::nullopt;
    const long mark = std::strtol(text.c_str() + at + key.size(), nullptr, 10);
    const std::string whole = name == "config_game.csv" ? Game(mark) : Language(mark);
    return text == whole ? std::optional<long>(mark) : std::nullopt;
}

void StartService(const fs::path& dir) {
    KPQuillon::ResetForTests();
    sol::KPDBUtil::ResetForTests();
    sol::KPPreferences::ResetForTests();
    KPQuillon::SetCsvModelTypeMapper(sol::DefaultConfigTables());
    KPQuillon::SetApplicationVersion("1.0.0");
    bool finished = false;
    KPQuillon::Initialize([&] { finished = true; });
    if (!finished) std::_Exit(3);
    (void)dir;
}

// The applier: one update after another, each left in Temp as a finished background request
// leaves it, then applied by a normal start.
TEST(ConfigKillChild, AppliesUntilKilled) {
    const char* dir = std::getenv(kChildDir);
    if (!dir) GTEST_SKIP() << "runs only as the child of the kill test";
    engine::SetConsoleOutputEnabled(false);
    engine::platform::SetDataDir(dir);
    engine::platform::SetPackageDir(fs::path(SOL_BINARY_DIR) / "assets");
    StartService(dir);  // a first install, or the recovery of a killed run
    if (std::string(std::getenv(kChildMode)) == "recover") {
        engine::platform::StoreWriter::Instance().FlushAll();
        std::_Exit(0);
    }
    const fs::path temp = fs::path(dir) / "RemoteConfig" / "Temp";
    for (long mark = static_cast<long>(getpid()) * 1000;; ++mark) {
        // As a request does: the status says "not ready" on disk before Temp changes.
        sol::KPPreferences::SetInt(sol::KPRemoteConfigManager::_updateCodeKey, 0);
        engine::platform::StoreWriter::Instance().FlushAll();
        engine::platform::WriteFileAtomic(temp / "config_game.csv", Game(mark));
        engine::platform::WriteFileAtomic(temp / "language.csv", Language(mark));
        engine::platform::WriteFileAtomic(temp / "handDatabase.csv", Hands(mark));
        auto index = *engine::platform::ReadFile(fs::path(dir) / "RemoteConfig" / "Disk" / "index.json");
        engine::platform::WriteFileAtomic(temp / "index.json", index);
        sol::KPPreferences::SetInt(sol::KPRemoteConfigManager::_updateCodeKey, 2);
        engine::platform::StoreWriter::Instance().FlushAll();
        StartService(dir);
    }
}

class ConfigKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sol_config_kill_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        fs::remove_all(Inspected());
    }

    pid_t Spawn(const char* mode) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv(kChildDir, dir_.c_str(), 1);
            setenv(kChildMode, mode, 1);
            const char* argv[] = {"remote_config_tests", "--gtest_filter=ConfigKillChild.AppliesUntilKilled",
                                  nullptr};
            execv("/proc/self/exe", const_cast<char* const*>(argv));
            _exit(127);
        }
        return pid;
    }

    // The marks the database holds as the next start reads it: kill_mark and the language mark
    // (-1 for shipped), and the difficulty of the marked hand; none before its first fill
    // committed. A copy of its files is opened for writing, so a journal the kill left is rolled
    // back as the next start does (a read-only open refuses to) and the store stays untouched.
    std::optional<std::tuple<long, long, long>> DatabaseMarks() {
        const std::string db = (dir_ / "Databases" / "RawDatabase.db").string();
        const fs::path copy = Inspected() / "RawDatabase.db";
        fs::remove_all(Inspected());
        fs::create_directories(Inspected());
        for (const std::string suffix : {"", "-wal", "-journal"})
            if (fs::exists(db + suffix)) fs::copy_file(db + suffix, copy.string() + suffix);
        SQLite::Database d(copy.string(), SQLite::OPEN_READWRITE);
        if (!d.tableExists("KPConfigGame")) return std::nullopt;
        long game = -1, language = -1, hand = -1;
        SQLite::Statement g(d, "SELECT Value FROM KPConfigGame WHERE Key = 'kill_mark'");
        if (g.executeStep()) game = std::stol(g.getColumn(0).getString());
        SQLite::Statement l(d, "SELECT en FROM language_table WHERE id = 200000");
        if (l.executeStep()) language = std::stol(l.getColumn(0).getString().substr(4));
        SQLite::Statement h(d, "SELECT difficult FROM HandsModel WHERE handID = ?");
        h.bind(1, kHand);
        if (h.executeStep()) hand = h.getColumn(0).getInt();
        return std::tuple{game, language, hand};
    }
    fs::path Inspected() const { return dir_.string() + "_inspected"; }

    fs::path dir_;
};

TEST_F(ConfigKillTest, AKillWhileApplyingLeavesEachStoreWhollyOldOrNew) {
    std::mt19937 rng(20261230);
    std::uniform_int_distribution<int> delayMs(150, 1200);
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t pid = Spawn("apply");
        ASSERT_GT(pid, 0);
        usleep(static_cast<useconds_t>(delayMs(rng)) * 1000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        // Right after the kill: the database is of one update, each Disk file whole.
        if (fs::exists(dir_ / "Databases" / "RawDatabase.db")) {
            if (const auto marks = DatabaseMarks()) {
                const auto [game, language, hand] = *marks;
                EXPECT_EQ(game, language) << "config_game and language of different updates";
                EXPECT_EQ(hand, game < 0 ? ShippedDifficulty() : game % 11) << "hands of another update";
            }
        }
        for (const char* name : {"config_game.csv", "language.csv", "handDatabase.csv"}) {
            const fs::path file = dir_ / "RemoteConfig" / "Disk" / name;
            if (fs::exists(file)) {
                EXPECT_TRUE(MarkOf(name, *engine::platform::ReadFile(file))) << name << " is torn";
            }
        }

        // The next start finishes what the kill interrupted: database and Disk agree.
        const pid_t again = Spawn("recover");
        waitpid(again, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "recovery status " << status;
        const auto marks = DatabaseMarks();
        ASSERT_TRUE(marks) << "the next start filled no database";
        const auto [game, language, hand] = *marks;
        EXPECT_EQ(game, language);
        EXPECT_EQ(hand, game < 0 ? ShippedDifficulty() : game % 11);
        const auto diskGame =
            MarkOf("config_game.csv",
                   *engine::platform::ReadFile(dir_ / "RemoteConfig" / "Disk" / "config_game.csv"));
        const auto diskLanguage = MarkOf(
            "language.csv", *engine::platform::ReadFile(dir_ / "RemoteConfig" / "Disk" / "language.csv"));
        ASSERT_TRUE(diskGame && diskLanguage);
        EXPECT_EQ(*diskGame, game) << "the Disk copy is the database's";
        EXPECT_EQ(*diskLanguage, language);
    }
}

}  // namespace
