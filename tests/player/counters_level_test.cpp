/*
 * Checks the session counters, the player's level, the first items and the booked play time
 * against a test database, with fakes for the UI, the configuration and the session timer. Time
 * passes only when a test advances the clock, and a session ends when the test fires the timer by
 * hand. Loom::Update then runs before the results are read. Handlers are process-wide and capture
 * the fixture or a test's locals, so each TearDown clears them before the base fixture ends.
 */
#include <gtest/gtest.h>

#include "core/player/play_time_tracker.h"
#include "core/player/player_data_module.h"
#include "core/player/player_level_manager.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/config_values.h"
#include "core/services/ui_service.h"
#include "foundation/lifecycle/kp_lifecycle_manager.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/lifecycle/loom.h"
#include "player_fixture.h"

namespace sol {
namespace {

using Counters = UserBehaviourCounters;

// Opens nothing: it records the requested names in order and lets a test say whether a view is
// open.
class FakeUI : public IUIService {
public:
    bool IsNoViewOpen() const override { return noView; }
    bool noView = true;
    std::vector<std::string> opened;

protected:
    void DoOpen(std::string_view name, OpenFailed) override { opened.emplace_back(name); }
};

class FakeConfig : public DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override {
        // Every key but one gets the caller's own default, so a test controls the level switch and
        // nothing else.
        return key == "player_level_switch" ? levelSwitch : d;
    }
    int levelSwitch = 0;
};

// Ignores the delay and keeps the last action until the test fires it, so the wait before a
// session ends takes no real time.
class ManualTimer final : public SessionTimer {
public:
    void Schedule(int64_t, std::function<void()> a) override { action = std::move(a); }
    void Cancel() override { action = nullptr; }
    void Fire() {
        // The action is moved out before it runs, so a Cancel from inside it does not destroy the
        // function being executed. Without a scheduled action nothing happens.
        if (auto a = std::move(action)) a();
        action = nullptr;
    }
    std::function<void()> action;
};

class CountersTest : public testing::PlayerDbTest {
protected:
    void SetUp() override {
        PlayerDbTest::SetUp();
        ui = std::make_shared<FakeUI>();
        CoreServices::SetUI(ui);
        // Created here and not in StartProcess, so the session data outlives a simulated restart
        // as it would on a device.
        prefs = std::make_shared<MemorySessionPrefs>();
        StartProcess();
    }
    void TearDown() override {
        KPFSessionMgr::ResetForTests();
        KPLifecycleManager::ResetForTests();
        Loom::ResetForTests();
        Counters::SetSessionEndReporter(nullptr);
        Counters::ResetForTests();
        PlayerDbTest::TearDown();
    }
    // A new run on the same stored data: the table controller's listeners and first refresh.
    void StartProcess() {
        // These resets stand for the death of the process: what lived in memory goes, while prefs
        // and the database stay.
        KPFSessionMgr::ResetForTests();
        KPLifecycleManager::ResetForTests();
        Loom::ResetForTests();
        Counters::ResetForTests();
        // The counters are read inside the reporter, at the moment of the report, because they are
        // cleared once it is done.
        Counters::SetSessionEndReporter([this](int64_t end, int64_t d) {
            reports.push_back(
                {end, d, Counters::TotalRounds(), Counters::WinRounds(), Counters::IsLateSessionReport()});
        });
        timer = std::make_shared<ManualTimer>();
        KPFSessionMgr& mgr = KPFSessionMgr::Instance();
        // The listeners are added before Init, so that the first session start finds them.
        mgr.AddSessionStartListener([](int) { Counters::OnSessionStart(); });
        mgr.AddSessionEndListener([](int64_t) { Counters::OnSessionEnd(); });
        mgr.Init(prefs, timer);
        Loom::Update();
        // Comes after the first update. It reports a session that an earlier run left open; on
        // fresh data it adds no report.
        Counters::ReportLateSessionEnd();
    }
    struct Report {
        int64_t end, duration;
        int rounds, wins;
        bool late;
    };
    std::shared_ptr<FakeUI> ui;
    std::shared_ptr<MemorySessionPrefs> prefs;
    std::shared_ptr<ManualTimer> timer;
    std::vector<Report> reports;
};

TEST_F(CountersTest, SessionCountsRoundsThenClearsAfterItsReport) {
    Counters::AddTotalRound();
    Counters::AddWinRound();
    Counters::AddTotalRound();
    Counters::AddWinRound();
    Counters::AddTotalRound();
    Counters::MarkThemeChanged();
    // The count is written to the settings as rounds are played, not at the end of the session,
    // which is what lets it survive a kill.
    EXPECT_EQ(Settings().GetInt(Counters::KeyTotalRounds), 3);
    clock->Advance(90'000);
    // Going to the background only starts the wait; the session ends when the timer fires ten
    // seconds later.
    KPFSessionMgr::OnPause(true);
    clock->Advance(10'000);
    timer->Fire();
    Loom::Update();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rounds, 3);
    EXPECT_EQ(reports[0].wins, 2);
    EXPECT_FALSE(reports[0].late);
    // The reported duration stops at the pause: 90 s of play, without the 10 s in the background.
    EXPECT_EQ(reports[0].duration, 90'000);
    for (const char* key : {Counters::KeyTotalRounds, Counters::KeyWinRounds, Counters::KeyChangeTheme})
        EXPECT_FALSE(Settings().HasKey(key)) << key;
    const int64_t localNow = clock->LocalNowMs();
    // The day's time counts what the session manager calls the current session.
    EXPECT_EQ(Counters::GetDaySessionTime(localNow), 100'000);

    // The earlier session has ended, so coming back starts a second one with empty counters.
    KPFSessionMgr::OnPause(false);
    Loom::Update();
    EXPECT_EQ(Counters::TotalRounds(), 0);
    EXPECT_FALSE(Counters::ThemeChanged());
    EXPECT_EQ(Counters::GetDaySessionCount(localNow), 2);
}

TEST_F(CountersTest, KilledInBackgroundIsReportedLateOnTheDayItEnded) {
    Counters::AddTotalRound();
    Counters::AddWinRound();
    clock->Advance(45'000);
    KPFSessionMgr::OnPause(true);
    const int64_t wentAway = clock->LocalNowMs();
    clock->Advance(2 * 86'400'000LL);  // killed; started again two days later
    // The first run's timer never fired, so no end was reported then. The new run finds the stored
    // rounds and the time of the pause and reports them itself.
    StartProcess();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].late);
    EXPECT_EQ(reports[0].rounds, 1);
    EXPECT_EQ(reports[0].wins, 1);
    EXPECT_EQ(reports[0].end, wentAway);
    EXPECT_EQ(reports[0].duration, 45'000);
    // Booked on the day the player went away, and up to the pause only; the two days in between
    // count for nothing.
    EXPECT_EQ(Counters::GetDaySessionTime(wentAway), 45'000);
    EXPECT_EQ(Counters::GetDaySessionTime(clock->LocalNowMs()), 0);
    EXPECT_FALSE(Settings().HasKey(Counters::KeyTotalRounds));
}

TEST_F(CountersTest, MainPageAndMinutes) {
    EXPECT_TRUE(Counters::IsInMainPage());
    ui->noView = false;
    EXPECT_FALSE(Counters::IsInMainPage());
    // An explicit mark wins over the open view reported by the UI.
    Counters::SetInMainPage(1);
    EXPECT_TRUE(Counters::IsInMainPage());
    const int64_t day = clock->LocalNowMs();
    // Minutes are whole ones, rounded down: 119,999 ms is still 1, and one more millisecond makes
    // 2.
    Counters::AddDaySessionTime(day, 119'999);
    EXPECT_EQ(Counters::DaySessionMinutes(day), 1);
    Counters::AddDaySessionTime(day, 1);
    EXPECT_EQ(Counters::DaySessionMinutes(day), 2);
}

class LevelTest : public testing::PlayerDbTest {
protected:
    void SetUp() override {
        PlayerDbTest::SetUp();
        ui = std::make_shared<FakeUI>();
        config = std::make_shared<FakeConfig>();
        CoreServices::SetUI(ui);
        CoreServices::SetConfig(config);
        PlayerLevelManager::ResetForTests();
        // A level without a row gives nullopt, which marks the top. The map is read at every call,
        // so a test may change it while it runs.
        PlayerLevelManager::SetLevelExpSource([this](int l) -> std::optional<int> {
            auto it = needs.find(l);
            if (it == needs.end()) return std::nullopt;
            return it->second;
        });
        PlayerLevelManager::SetLevelDropHandler([this](int l) { drops.push_back(l); });
    }
    void TearDown() override {
        PlayerLevelManager::SetLevelExpSource(nullptr);
        PlayerLevelManager::SetLevelDropHandler(nullptr);
        // The item handler may hold a reference to a local of the test body, which is already gone
        // here.
        InitialItemsGranter::SetInitRowsSource(nullptr);
        InitialItemsGranter::SetAddItemHandler(nullptr);
        PlayerLevelManager::ResetForTests();
        PlayerDbTest::TearDown();
    }
    std::map<int, int> needs{{1, 50}, {2, 80}, {3, 100}, {4, 120}, {5, 150}};
    std::shared_ptr<FakeUI> ui;
    std::shared_ptr<FakeConfig> config;
    std::vector<int> drops;
};

TEST_F(LevelTest, ExperienceRaisesLevelsAndStopsAtTheTop) {
    struct Case {
        const char* name;
        int level, exp, gain;
        std::map<int, int> needs;
        int wantLevel, wantExp, wantGained;
    } cases[] = {
        {"two levels", 3, 90, 250, {{3, 100}, {4, 120}, {5, 150}}, 5, 120, 2},
        {"not enough", 3, 10, 50, {{3, 100}}, 3, 60, 0},
        {"exactly the need", 3, 0, 100, {{3, 100}, {4, 120}}, 4, 0, 1},
        {"top level has no row", 2, 0, 100000, {{1, 10}, {2, 20}, {3, 30}}, 4, 100000 - 50, 2},
        {"need of zero is the top", 1, 0, 500, {{1, 10}, {2, 0}, {3, 30}}, 2, 490, 1},
        {"negative need is the top", 1, 0, 5, {{1, -1}}, 1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerModel row;
        row.level = c.level;
        row.exp = c.exp;
        auto need = [&](int l) {
            auto it = c.needs.find(l);
            return it == c.needs.end() ? -1 : it->second;
        };
        // First case: 90 + 250 = 340, less 100 is 240 at level 4, less 120 is 120 at level 5, and
        // 120 is below 150, so two levels are gained. At the top the remaining experience is kept,
        // not cut. A need of zero or less also ends the climb; otherwise a zero would be paid for
        // without end.
        EXPECT_EQ(PlayerLevelManager::ApplyExperience(row, c.gain, need), c.wantGained);
        EXPECT_EQ(row.level, c.wantLevel);
        EXPECT_EQ(row.exp, c.wantExp);
    }
}

TEST_F(LevelTest, GainIsStoredAndReadAtReload) {
    PlayerLevelManager& m = PlayerLevelManager::Instance();
    m.Init();
    EXPECT_EQ(m.Level(), 1);
    EXPECT_FLOAT_EQ(m.LevelProgress(), 0.0f);
    // Changes the stored row behind the manager's back; its own copy stays at level 1.
    PlayerModel row = UserDataDB::Instance().GetPlayer();
    row.level = 3;
    row.exp = 90;
    UserDataDB::Instance().SavePlayer(row);
    // Two levels show that the gain starts from the stored row, level 3 with 90. From the copy,
    // level 1 with 0, the same 250 would have given three.
    EXPECT_EQ(m.GainExperience(250), 2);
    EXPECT_EQ(m.lastLevelGain, 2);
    EXPECT_EQ(m.lastExpGain, 250);
    EXPECT_EQ(m.Level(), 1) << "the copy changes only at Reload";
    m.Reload();
    EXPECT_EQ(m.Level(), 5);
    EXPECT_EQ(m.Exp(), 120);
    // 120 of the 150 needed at level 5.
    EXPECT_FLOAT_EQ(m.LevelProgress(), 0.8f);
    // With its row gone level 5 is the top: the bar is full and the need reads as -1.
    needs.erase(5);
    EXPECT_FLOAT_EQ(m.LevelProgress(), 1.0f);
    EXPECT_EQ(m.GetLevelExp(5), -1);
}

TEST_F(LevelTest, WinViewAndDropFollowTheSwitchAndTheMode) {
    config->levelSwitch = 2;
    PlayerLevelManager& m = PlayerLevelManager::Instance();
    m.Init();
    EXPECT_EQ(m.OpenWinView(), "UIUpgradeView");
    m.GrantLevelDrop();
    // The drop is made for the current level, 1.
    EXPECT_EQ(drops, std::vector<int>{1});
    table->mode = GameModeType::stage;
    EXPECT_EQ(m.OpenWinView(), "UIWinningPage");
    table->mode = GameModeType::traditional;
    EXPECT_EQ(m.OpenWinView(), "UIWinningPage");
    m.GrantLevelDrop();
    // In traditional mode the call adds no drop, so there is still the one from before.
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_EQ(ui->opened, (std::vector<std::string>{"UIUpgradeView", "UIWinningPage", "UIWinningPage"}));
    config->levelSwitch = 7;
    // Init runs again after each change of the switch so that the new value is taken up. 7 is not
    // a known value: it is logged and the plain winning page is used.
    m.Init();
    EXPECT_EQ(m.OpenWinView(), "UIWinningPage");
    EXPECT_TRUE(log->Contains("PlayerStatus, UpgradeLevel(), featureSwitch is out of control"));
    config->levelSwitch = 1;
    m.Init();
    EXPECT_TRUE(m.IsShownInWinning());
    EXPECT_EQ(m.OpenWinView(), "UIWinningPage");
}

TEST_F(LevelTest, InitialItemsAreGrantedOnceAndDefaultsOwned) {
    std::vector<std::pair<int, int>> added;
    InitialItemsGranter::SetInitRowsSource([] {
        return std::vector<InitialItemsGranter::InitRow>{{1, 5}, {2, 3}, {3, 1}};
    });
    InitialItemsGranter::SetAddItemHandler([&](int id, int n) { added.emplace_back(id, n); });
    // Items 1 and 3 are marked as already given, so only 2 is added, and its id goes to the end of
    // the list. The second call finds all three and adds nothing.
    GamePrefsStore::SetString(InitialItemsGranter::GrantedKey, "[1,3]");
    InitialItemsGranter::GrantInitialItems();
    EXPECT_EQ(added, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(GamePrefsStore::GetString(InitialItemsGranter::GrantedKey), "[1,3,2]");
    InitialItemsGranter::GrantInitialItems();
    EXPECT_EQ(added.size(), 1u);
    UserDataDB& db = UserDataDB::Instance();
    // None of these ids is in the rows above; the same call unlocks them as owned by default.
    for (int id : {11001, 12001, 13001}) EXPECT_TRUE(db.IsResourceUnlocked(id)) << id;
    EXPECT_EQ(db.GetUnlock(12001)->Type, 1);
    EXPECT_EQ(db.GetUnlock(13001)->Type, 2);
}

TEST_F(LevelTest, InitialItemsWithoutTheRewardsModuleStackInTheDatabase) {
    InitialItemsGranter::SetInitRowsSource([] {
        return std::vector<InitialItemsGranter::InitRow>{{301, 2}, {302, 1}};
    });
    // An unreadable list is logged and taken as empty, so both rows are granted and a valid list
    // replaces it. As no item handler is set, the items go straight into the database.
    GamePrefsStore::SetString(InitialItemsGranter::GrantedKey, "not json");
    InitialItemsGranter::GrantInitialItems();
    EXPECT_TRUE(log->Contains("PlayerInitRewards is not a list of ids"));
    auto items = UserDataDB::Instance().GetItems();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 2u);
    EXPECT_EQ(GamePrefsStore::GetString(InitialItemsGranter::GrantedKey), "[301,302]");
}

}  // namespace
}  // namespace sol

namespace sol {
namespace {

TEST_F(CountersTest, InstalledModuleBooksPlayTimeAtSessionEnd) {
    PlayerDataModule::ResetForTests();
    PlayerDataModule::Install();
    clock->Advance(125'000);
    KPFSessionMgr::OnPause(true);
    clock->Advance(10'000);
    timer->Fire();
    Loom::Update();
    // Play time is kept in seconds and leaves out the 10 s in the background: 125,000 ms becomes
    // 125. Day, week and first day agree because this is the only session.
    EXPECT_EQ(PlayTimeTracker::GetDayActiveDuration(), 125);
    EXPECT_EQ(PlayTimeTracker::GetWeekActiveDuration(), 125);
    EXPECT_EQ(PlayTimeTracker::GetFirstDayActiveDuration(), 125);
    // The installed module is removed before the services, so that it does not carry over into the
    // next test.
    PlayerDataModule::ResetForTests();
    CoreServices::ResetForTests();
}

}  // namespace
}  // namespace sol
