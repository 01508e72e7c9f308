// Kills a writer process at random points and checks what the next start finds.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "config/db/table_mapping.h"
#include "core/cards/card_view.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/prefs/game_prefs_store.h"
#include "core/table_model/game_table_model.h"
#include "engine/platform/atomic_file.h"
#include "player_fixture.h"

namespace sol {
namespace {

// Doubles as the switch for the writer: its endless loop is skipped unless this variable is set,
// and only the forked child sets it, so an ordinary run of the test binary passes over it.
constexpr const char* kChildEnv = "SOL_PLAYER_KILL_CHILD_DIR";
constexpr int kFree = StageProgressId::FreePlaySlotId;

// Index and card id agree in both arrays. `table` holds plain pointers into `owned`, so a Views
// object has to outlive whatever was given its table; in the writer it is declared before the
// model and is therefore destroyed after it.
struct Views {
    Views() {
        for (int id = 0; id < 52; ++id) {
            owned[static_cast<size_t>(id)] = std::make_unique<CardView>(CardModel::FromId(id));
            table[static_cast<size_t>(id)] = owned[static_cast<size_t>(id)].get();
        }
    }
    std::array<std::unique_ptr<CardView>, 52> owned;
    CardViewTable table{};
};

struct Ack {
    int saves = 0;
    int rounds = 0;
};

// A missing file, as before the first acknowledged move, makes both reads fail and leaves 0 and 0,
// which promises nothing.
Ack ReadAck(const std::filesystem::path& dir) {
    Ack ack;
    std::ifstream in(dir / "ack");
    in >> ack.saves >> ack.rounds;
    return ack;
}

// The writer: plays, saves after every move, records a round every few saves and acknowledges
// each completed write in a side file. Runs until it is killed.
TEST(PlayerKillChild, WritesUntilKilled) {
    const char* dir = std::getenv(kChildEnv);
    if (dir == nullptr) GTEST_SKIP() << "runs only as the child of the crash test";
    engine::platform::SetDataDir(dir);
    engine::Settings::ResetForTests();
    ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
    Ack ack = ReadAck(dir);
    // A writer killed between a round and its acknowledgement left one round more than it said:
    // count from what is stored, or the gap would grow with every kill.
    ack.rounds =
        static_cast<int>(TableMapping<UserDataModel>::List(*UserDataDB::Instance().Connection()).size());
    Views views;
    GameTableModel model(GameSessionData::Instance(), views.table);
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    for (;;) {
        ASSERT_TRUE(model.NewGame(NewGameMode::Random));
        info.InitOnStartNewGame();
        GameSessionData::Instance().SetPlayState(GamePlayState::PLAYING);
        for (int move = 0; move < 24; ++move) {
            model.TapStock();
            // Stores the number that the acknowledgement will carry once this move is done. With 7
            // acknowledged the row says 8; a kill before the side file is replaced leaves 8
            // against 7, the one-step lead the parent allows.
            info.EffectiveStep = ack.saves + 1;
            if (!SavedGameManager::Instance().SaveCurrentGame()) std::abort();
            ++ack.saves;
            // Saves 5, 10, 15 and so on also add a round. The row goes in first, then the
            // preference, then the acknowledgement, so the database is the first to know of a
            // round.
            if (ack.saves % 5 == 0) {
                if (UserDataDB::Instance().AddRound({1, 1}, 1, 1, ack.saves, 60, 80, "2026-12-24", 0) != 1)
                    std::abort();
                ++ack.rounds;
                GamePrefsStore::SetInt("kill_test_rounds", ack.rounds);
                engine::Settings::Instance().Save();
            }
            // Written last, so the side file can trail the stored data but never claims a write
            // that has not returned.
            engine::platform::WriteFileAtomic(std::filesystem::path(dir) / "ack",
                                              std::to_string(ack.saves) + " " + std::to_string(ack.rounds));
        }
    }
}

class CrashSafetyTest : public testing::PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        log = testing::CaptureLog::Install();
        CoreServices::ResetForTests();
        UserDataDB::ResetForTests();
        SqliteConnectionCache::ResetForTests();
        GameSessionData::ResetForTests();
    }
    // The database and its cached connections are let go before the base class deletes the folder
    // they live in.
    void TearDown() override {
        UserDataDB::ResetForTests();
        SqliteConnectionCache::ResetForTests();
        GameSessionData::ResetForTests();
        CoreServices::ResetForTests();
        KPLog::ResetForTests();
        PlayerDataTest::TearDown();
    }
    // Forks and at once replaces the child with the same binary, filtered down to the writer test.
    // The writer thus starts like a fresh process instead of on a copy of the parent's singletons.
    pid_t SpawnWriter() {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv(kChildEnv, dataDir.c_str(), 1);
            const char* argv[] = {"player_tests", "--gtest_filter=PlayerKillChild.WritesUntilKilled",
                                  nullptr};
            execv("/proc/self/exe", const_cast<char* const*>(argv));
            // Reached only when execv fails. _exit skips the exit handlers and stream buffers
            // copied from the parent, and the normal exit status makes the WIFSIGNALED check fail.
            _exit(127);
        }
        return pid;
    }
    std::shared_ptr<testing::CaptureLog> log;
};

// Six writers follow one another in the same folder, so each starts from what the previous kill
// left behind. The parent opens the data between them as a next start would, and compares it with
// the last acknowledgement.
TEST_F(CrashSafetyTest, KilledWriterLeavesEveryFileWholeAndLosesAtMostTheLastMove) {
    // The fixed seed repeats the same delays, though where in a write the kill lands still depends
    // on timing.
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> delayMs(150, 500);
    int maxSaves = 0;
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t pid = SpawnWriter();
        ASSERT_GT(pid, 0);
        usleep(static_cast<useconds_t>(delayMs(rng)) * 1000);
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the writer is really gone, so nothing changes the files while they are
        // checked.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        const Ack ack = ReadAck(dataDir);
        maxSaves = std::max(maxSaves, ack.saves);

        // The preferences file is whole.
        auto settingsText = engine::platform::ReadFile(Settings().File());
        // A writer killed early may have left no preferences file, which is acceptable; a file
        // that exists has to parse. With exceptions switched off, bad JSON comes back as a
        // discarded value.
        if (settingsText) {
            EXPECT_FALSE(nlohmann::json::parse(*settingsText, nullptr, false).is_discarded());
        }
        Settings().Reload();
        EXPECT_GE(Settings().GetInt("kill_test_rounds", 0), ack.rounds - 1);

        // Drops the parent's own database objects so that Init opens the files anew, as after a
        // restart.
        UserDataDB::ResetForTests();
        SqliteConnectionCache::ResetForTests();
        ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
        EXPECT_FALSE(log->Contains("damaged database"));
        const auto rounds = TableMapping<UserDataModel>::List(*UserDataDB::Instance().Connection());
        // For example, a kill right after the round of save 10 was added, with "9 1" still in the
        // side file, gives two rows against one acknowledged.
        EXPECT_GE(static_cast<int>(rounds.size()), ack.rounds);
        EXPECT_LE(static_cast<int>(rounds.size()), ack.rounds + 1);

        auto row = UserDataDB::Instance().GetCardTable(kFree, kFree, kFree);
        // With no acknowledged save the row may rightly be absent, so nothing is asked of it.
        if (ack.saves > 0) {
            ASSERT_TRUE(row);
            const auto counters = nlohmann::json::parse(row->AdditionalInfo);
            // The counter is kept as text inside the JSON, hence the conversion.
            const int savedStep = std::stoi(counters["effectiveStep"].get<std::string>());
            EXPECT_GE(savedStep, ack.saves);
            EXPECT_LE(savedStep, ack.saves + 1);
            Views views;
            EXPECT_TRUE(GameSessionData::Instance().RestoreFromSave(views.table, row->TableInfo))
                << row->TableInfo;
        }
        // Close everything before the next writer starts.
        UserDataDB::ResetForTests();
        SqliteConnectionCache::ResetForTests();
        GameSessionData::ResetForTests();
    }
    // Without this the test could pass with every writer killed before its first save, having
    // checked almost nothing.
    EXPECT_GT(maxSaves, 0) << "the writer never got to save";
}

TEST_F(CrashSafetyTest, DamagedPreferencesFallBackToDefaultsAndLeaveTheDatabase) {
    ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
    ASSERT_TRUE(
        UserDataDB::Instance().UpdateCardTableInfo(kFree, kFree, kFree, "{\"a\":1}", "{}", "1", "2", 0));
    // Stores the opposite of the default, so the true expected after the damage can't be a
    // leftover of this value.
    GamePrefsStore::SetDrawOne(false);
    Settings().Save();
    UserDataDB::ResetForTests();
    SqliteConnectionCache::ResetForTests();
    {
        // The text breaks off inside its second key, although IsDrawOne with 0 is complete before
        // it. Getting the default back shows that no part of a broken file is used.
        std::ofstream out(Settings().File(), std::ios::trunc);
        out << "{\"IsDrawOne\": 0, \"trunc";
    }
    Settings().Reload();
    EXPECT_TRUE(GamePrefsStore::IsDrawOne());
    // The version key went with the preferences: the next set-up runs again and keeps the rows.
    ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
    auto row = UserDataDB::Instance().GetCardTable(kFree, kFree, kFree);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->TableInfo, "{\"a\":1}");
}

}  // namespace
}  // namespace sol
