// The shipped program started again and again on one data folder: what the player has must come
// back from the disk, whether the last run quit, was stopped by a signal or was killed.
#include "program.h"

namespace sol::restart {
namespace {

int SumOfPrefix(const nlohmann::json& store, const std::string& prefix) {
    int sum = 0;
    for (const auto& [key, value] : store.items())
        if (key.rfind(prefix, 0) == 0 && value.is_number_integer()) sum += value.get<int>();
    return sum;
}

long long TextNumber(const nlohmann::json& store, const char* key) {
    return store.contains(key) && store[key].is_string() ? std::stoll(store[key].get<std::string>()) : 0;
}

// Keys that count sessions and play time, and the once-a-day event marks, change with every run by design.
bool CountsPerRun(const std::string& key) {
    for (const char* prefix :
         {"es_pref_key_session_", "pref_key_day_action_duration_", "pref_key_week_duration_",
          "pref_key_first_day_active_duration", "kpf_login_count_day_", "kpf_cold_launch_count",
          "first_session_total_time", "session_", "ss_pref_key_", "first_application_end_time_marked",
          "ActionCount", "Game_Started", "current_background_situation", "TodayLoginTimes",
          "RewardAnimationCheckTimes_", "SignInOnedayCheckTimes_", "CurRoundSignInRewards"})
        if (key.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(RestartTest, ThreeStartsKeepItemsSettingsAndStatisticsWhileSessionsAndPlayTimeGrow) {
    const fs::path dir = FreshDataDir("three");
    // Statistics an earlier version left behind.
    const nlohmann::json earlier = {{"TotalDrawOneClassicGameAmount", 7},
                                    {"TotalDrawOneClassicWinAmount", 3},
                                    {"DrawOneClassicHighestScore", 655},
                                    {"DrawOneClassicFastestTime", 188},
                                    {"IsDrawOne", 1},
                                    {"SoundStatus", 0}};
    std::ofstream(dir / "settings.json") << earlier.dump();

    std::map<int, int> firstItems;
    nlohmann::json firstSettings, firstPrefs;
    int lastSessions = 0, lastPlaySeconds = -1;
    long long lastTotalMs = 0;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Paced: each run lasts seconds of the clock, which is what sessions book.
        const Finished f = RunToEnd(dir, {"--play-hint-moves", "4"}, Pacing::Paced);
        ASSERT_EQ(f.exitCode, 0) << f.err;
        ASSERT_FALSE(PrintedTable(f.out).is_null()) << f.out;
        const auto items = ItemCounts(dir);
        const nlohmann::json settings = ReadStore(dir / "settings.json");
        const nlohmann::json prefs = ReadStore(dir / "kp_default_prefs");
        for (const auto& [key, value] : earlier.items()) EXPECT_EQ(settings[key], value) << key;
        if (run == 1) {
            EXPECT_FALSE(items.empty());
            // One of each starting item, the props' defaults, and the two magic bonds of the first
            // sign-in day.
            for (const auto& [id, count] : items)
                EXPECT_EQ(count, id == 3001 ? 2 + 2 : id == 3002 ? 2 : 1) << "item " << id;
            firstItems = items;
            firstSettings = settings;
            firstPrefs = prefs;
        } else {
            EXPECT_EQ(items, firstItems) << "the starting items were granted again";
            for (const auto* first : {&firstSettings, &firstPrefs}) {
                const nlohmann::json& now = first == &firstSettings ? settings : prefs;
                for (const auto& [key, value] : first->items()) {
                    ASSERT_TRUE(now.contains(key)) << key << " was lost";
                    if (!CountsPerRun(key) && key != "LastPlayTime") EXPECT_EQ(now[key], value) << key;
                }
            }
        }
        EXPECT_EQ(prefs.value("kpf_cold_launch_count", 0), run);
        const int sessions = SumOfPrefix(settings, "es_pref_key_session_count_today_");
        const int playSeconds = SumOfPrefix(settings, "pref_key_day_action_duration_");
        const long long totalMs = TextNumber(prefs, "first_session_total_time");
        EXPECT_EQ(sessions, lastSessions + 1) << "the launch did not count as a session";
        EXPECT_GT(playSeconds, lastPlaySeconds) << "the run's play time was not booked";
        EXPECT_GT(totalMs, lastTotalMs);
        EXPECT_FALSE(prefs.contains("session_duration_need_to_report")) << "the quit did not end the session";
        lastSessions = sessions;
        lastPlaySeconds = playSeconds;
        lastTotalMs = totalMs;
    }
    fs::remove_all(dir);
}

TEST(RestartTest, GamePlayedAndQuitComesBackWithItsMovesScoreAndTime) {
    const fs::path dir = FreshDataDir("quit");
    const Finished played = RunToEnd(dir, {"--play-hint-moves", "6"});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const nlohmann::json before = PrintedTable(played.out);
    ASSERT_TRUE(before.is_object()) << played.out;
    EXPECT_EQ(before["moveCount"], "6");

    const Finished again = RunToEnd(dir, {"--play-hint-moves", "0"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const nlohmann::json after = PrintedTable(again.out);
    ASSERT_TRUE(after.is_object()) << again.out;
    EXPECT_EQ(after, before);
    fs::remove_all(dir);
}

// Starts a long test drive and waits until the table's periodic save holds some of its moves.
std::optional<nlohmann::json> WaitForPeriodicSave(Program& program, const fs::path& dir) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < deadline && program.Running()) {
        if (auto text = SavedFreePlayTable(dir)) {
            auto saved = nlohmann::json::parse(*text, nullptr, false);
            if (saved.is_object() && saved.value("moveCount", "0") != "0") return saved;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

TEST(RestartTest, GameKilledAfterItsPeriodicSaveComesBackAsSaved) {
    const fs::path dir = FreshDataDir("kill");
    // Paced, so that the game is still going when the kill comes.
    Program program(dir, {"--play-hint-moves", "400"}, Pacing::Paced);
    ASSERT_TRUE(WaitForPeriodicSave(program, dir)) << "no periodic save with moves";
    // A kill may take the last second of setting changes with it, never more.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    program.Signal(SIGKILL);
    const Finished killed = program.Wait();
    ASSERT_EQ(killed.signal, SIGKILL) << "the test drive ended before the kill";
    const auto text = SavedFreePlayTable(dir);
    ASSERT_TRUE(text);
    const nlohmann::json saved = nlohmann::json::parse(*text);

    const Finished again = RunToEnd(dir, {"--play-hint-moves", "0"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(PrintedTable(again.out), saved);
    fs::remove_all(dir);
}

TEST(RestartTest, TermAndInterruptQuitCleanlySavingTheGameAndEndingTheSession) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        const fs::path dir = FreshDataDir("signal");
        // Paced, so that the game is still going when the signal comes.
        Program program(dir, {"--play-hint-moves", "400"}, Pacing::Paced);
        const auto periodic = WaitForPeriodicSave(program, dir);
        ASSERT_TRUE(periodic);
        // Moves go on after the periodic save; the quit must save them too.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        program.Signal(sig);
        const Finished stopped = program.Wait();
        EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
        const auto text = SavedFreePlayTable(dir);
        ASSERT_TRUE(text);
        const nlohmann::json atQuit = nlohmann::json::parse(*text);
        EXPECT_GT(std::stoi(atQuit["moveCount"].get<std::string>()),
                  std::stoi((*periodic)["moveCount"].get<std::string>()));
        const nlohmann::json prefs = ReadStore(dir / "kp_default_prefs");
        EXPECT_FALSE(prefs.contains("session_duration_need_to_report"));
        EXPECT_TRUE(prefs.contains("ss_pref_key_session_end_time"));
        EXPECT_GT(SumOfPrefix(ReadStore(dir / "settings.json"), "es_pref_key_session_time_today_"), 0);

        const Finished again = RunToEnd(dir, {"--play-hint-moves", "0"});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(PrintedTable(again.out), atQuit);
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace sol::restart
