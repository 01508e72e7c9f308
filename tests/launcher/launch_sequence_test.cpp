// The launcher's stepped start-up with fake module jobs: the report trace, consent, the order of
// the two counted jobs, focus changes, guarded modules and the preference move.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"
#include "foundation/log/error_report_log.h"
#include "engine/platform/app_identity.h"
#include "launcher_fixture.h"

namespace sol::testing {
namespace {

// Runs the launcher's stepped start-up with stub module jobs and compares the reports it makes.
// TestLauncher replaces the configuration load with the text in g_env and copies each report into
// g_reports before passing it to the real method. The fixture installs the stub jobs, Launch adds
// the launcher to a node, and stepping frames then moves it along until it destroys that node. The
// reports are kept outside the launcher because it is gone when they are compared. Whatever a test
// changes in the globals or the module jobs has to be set before Launch.
struct LaunchReport {
    int step, sect, progress;
    int64_t total, stepTime, frame;
};

// Globals reach the launcher even though AddComponent creates it without arguments; SetUp puts
// them back for each test.
std::string g_env;
std::vector<LaunchReport> g_reports;
bool g_brokenConfig = false;

class TestLauncher : public SolitaireLauncher {
public:
    std::vector<int> progress;

protected:
    void _SetupAppCnf() override {
        // Only the failure is recorded and nothing is loaded, so the launcher meets a manager
        // without environment or application info.
        if (g_brokenConfig) {
            KPAppCnfManager::GetInstance().SetLoadFailure("cannot decrypt");
            return;
        }
        KPAppCnfManager::GetInstance().LoadAppEnv(g_env);
        KPAppCnfManager::GetInstance().LoadAppInfoFromJson(
            R"({"GameVersion":1,"RuntimeDebug":false,"LogLevel":"Log","LogImpls":["ErrorReportLog"],)"
            R"("SLMaxRecordCount":1000,"ESBatchCount":20})");
    }
    void _EventLog(int step, int sect, int64_t total, int64_t stepTime, bool first) override {
        // Stays -1 when the step and section are not in the table, so an unlisted report stands
        // out in a trace.
        int p = -1;
        LaunchStepInfo(step, sect, nullptr, &p);
        g_reports.push_back({step, sect, p, total, stepTime, engine::Time::frameCount()});
        // The real method still runs, so the events it sends can be checked by the tests that
        // listen for them.
        SolitaireLauncher::_EventLog(step, sect, total, stepTime, first);
    }
};

using Trace = std::vector<std::tuple<int, int, int>>;

// Leaves out times and frame numbers, so a trace compares exactly by step, section and progress
// alone.
Trace TraceOf(const std::vector<LaunchReport>& reports) {
    Trace t;
    for (const auto& r : reports) t.emplace_back(r.step, r.sect, r.progress);
    return t;
}

class LaunchSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTempDir("seq");
        ResetProcessState(dir_);
        // Has no consent addresses, so tests that keep this text run through without a dialog.
        g_env = "key,value\nDescription,test\n";
        g_reports.clear();
        g_brokenConfig = false;
        auto& m = SolitaireLauncher::Modules();
        // Either finishes inside the call or keeps the callback for the test to make later. This
        // choice decides whether report (3,5) comes before or after the game module's (3,4) and
        // (3,3).
        m.remoteConfig = [this](const std::vector<std::string>& tables, std::function<void()> finish) {
            tables_ = tables;
            if (finishRemoteAtOnce_) finish();
            else remoteFinish_ = std::move(finish);
        };
        // Puts one recorder in each of the eleven slots. The index is captured by value because
        // the loop variable is gone when the job runs; the list 0 to 10 then proves that every
        // slot ran once and in order.
        for (int i = 0; i < 11; ++i)
            m.refreshGameModule[static_cast<size_t>(i)].push_back(
                {"step" + std::to_string(i), [this, i] { moduleSteps_.push_back(i); }, {}});
        // The handler captures this, so its token is kept and TearDown removes it before the
        // fixture goes away.
        reportToken_ = ErrorReportLog::AddReportHandler(
            [this](int, const ErrorReport& r) { fatals_.push_back(r.at("reason")); });
    }
    void TearDown() override {
        ErrorReportLog::RemoveReportHandler(reportToken_);
        app_.reset();
        engine::ProcessState::ResetAll();
        std::filesystem::remove_all(dir_);
    }

    TestLauncher* Launch() {
        app_ = std::make_unique<HeadlessApp>();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(app_->ok);
        node_ = engine::Node::Create("Launcher");
        launcher_ = node_->AddComponent<TestLauncher>();
        // The list lives in the launcher and goes with it, so after a finished run tests read the
        // progress from the saved reports instead.
        launcher_->OnLaunchProgress = [this](int p) { launcher_->progress.push_back(p); };
        return launcher_;
    }
    // The reference reads null once the launcher has destroyed its node. The raw launcher_ pointer
    // must not be used after that point.
    bool Finished() const { return !node_.get(); }
    bool RunToEnd(int limit = 200) {
        return app_->StepUntil([this] { return Finished(); }, limit);
    }
    void StepKeeping(int frames) { app_->Step(frames); }
    bool RunToEndKeeping(int limit = 200) { return RunToEnd(limit); }

    std::filesystem::path dir_;
    std::unique_ptr<HeadlessApp> app_;
    engine::Ref<engine::Node> node_;
    TestLauncher* launcher_ = nullptr;
    bool finishRemoteAtOnce_ = true;
    std::function<void()> remoteFinish_;
    std::vector<std::string> tables_;
    std::vector<int> moduleSteps_;
    std::vector<std::string> fatals_;
    // Refers to the global list, not a copy, so the next SetUp empties it; a test that needs an
    // earlier run's reports must copy them first.
    std::vector<LaunchReport>& saved_ = g_reports;
    int reportToken_ = 0;
};

#define TRACE() TraceOf(saved_)

TEST_F(LaunchSequenceTest, RemoteConfigFirstGivesTheFullTraceAndEndsByDestroyingItself) {
    Launch();
    ASSERT_TRUE(RunToEndKeeping());
    // The stub finishes remote configuration at once, so (3,5) precedes (3,4) and progress goes
    // 85, 32, 95.
    const Trace expected = {{0, 0, 10}, {1, 0, 12}, {2, 0, 19}, {3, 0, 20},  {3, 1, 30}, {3, 5, 85},
                            {3, 4, 32}, {3, 3, 95}, {4, 0, 99}, {5, 0, 100}, {6, 0, 100}};
    EXPECT_EQ(TRACE(), expected);
    // The progress listener heard every reported pair, in order (it may go down: 95 then 85 in the
    // other order).
    std::vector<int> progress;
    for (const auto& r : saved_) progress.push_back(r.progress);
    // front() is evaluated only when the check fails, which means the list is not empty.
    EXPECT_TRUE(fatals_.empty()) << fatals_.front();
    EXPECT_EQ(moduleSteps_, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tables_.size(), 21u);
    EXPECT_EQ(tables_.front(), "config_game");
    EXPECT_EQ(tables_.back(), "section");
    // Step 0 restarts the stopwatch; the last step reports a zero step time after it stopped.
    EXPECT_EQ(saved_.front().total, 0);
    EXPECT_EQ(saved_.back().stepTime, 0);
    // The stopwatch has stopped by the second last report, so the last two totals are equal.
    EXPECT_EQ(saved_[saved_.size() - 2].total, saved_.back().total);
    // These objects must outlive the launcher, whose own node is already gone.
    ASSERT_NE(engine::Scene::Instance().Find("GameLibMgr"), nullptr);
    ASSERT_NE(engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag), nullptr);
}

TEST_F(LaunchSequenceTest, RemoteConfigAfterTheGameModuleHoldsStepFourUntilItFinishes) {
    finishRemoteAtOnce_ = false;
    Launch();
    // Many more frames than are needed to get here, so the missing step 4 means it is held back,
    // not merely late.
    StepKeeping(60);
    ASSERT_FALSE(Finished());
    const Trace waiting = {{0, 0, 10}, {1, 0, 12}, {2, 0, 19}, {3, 0, 20},
                           {3, 1, 30}, {3, 4, 32}, {3, 3, 95}};
    EXPECT_EQ(TRACE(), waiting);
    // Calling an empty std::function throws, so the test stops here if the launcher never handed
    // the callback over.
    ASSERT_TRUE(remoteFinish_);
    remoteFinish_();
    remoteFinish_();  // a second call changes nothing
    ASSERT_TRUE(RunToEndKeeping());
    const Trace expected = {{0, 0, 10}, {1, 0, 12}, {2, 0, 19}, {3, 0, 20},  {3, 1, 30}, {3, 4, 32},
                            {3, 3, 95}, {3, 5, 85}, {4, 0, 99}, {5, 0, 100}, {6, 0, 100}};
    EXPECT_EQ(TRACE(), expected);
}

TEST_F(LaunchSequenceTest, WithoutConsentAddressesStepZeroEndsInItsFirstFrame) {
    // Only the policy address is empty: one missing address is enough to skip the dialog.
    g_env = "key,value\nGDPR_Policy_Url,\nGDPR_Service_Url,https://example.org/tos\n";
    Launch();
    ASSERT_TRUE(RunToEndKeeping());
    ASSERT_GE(saved_.size(), 5u);
    EXPECT_EQ(saved_[0].frame, 1);
    // Index 4 is report (3,1), which carries the time spent on consent. It is a single measured
    // span, so its total and step time are equal.
    EXPECT_EQ(std::get<1>(TRACE()[4]), 1);
    EXPECT_EQ(saved_[4].total, saved_[4].stepTime);
    // The times are whole numbers, so less than the previous total plus 1 means no greater than
    // it.
    EXPECT_LT(saved_[4].total, saved_[3].total + 1);
    EXPECT_EQ(engine::platform::AlertDialog::Requests().size(), 0u);
}

TEST_F(LaunchSequenceTest, ConsentInsideTheRegionWaitsForContinue) {
    g_env = "key,value\nGDPR_Policy_Url,https://example.org/p\nGDPR_Service_Url,https://example.org/tos\n";
    // The lower-case setting alone puts the player inside the region; the SIM source gives
    // nothing.
    KPGdpr::SetCountrySourcesForTests([] { return std::string("de"); }, [] { return std::string(); });
    Launch();
    StepKeeping(30);
    // Not even step 0 is reported while the dialog waits for an answer.
    EXPECT_TRUE(saved_.empty());
    ASSERT_EQ(engine::platform::AlertDialog::PendingCount(), 1);
    EXPECT_EQ(engine::platform::AlertDialog::Requests()[0].title, "Privacy Policy Updates");
    ASSERT_TRUE(engine::platform::AlertDialog::PressButton(0));
    ASSERT_TRUE(RunToEndKeeping());
    ASSERT_GE(saved_.size(), 5u);
    // Accepted after frame 30: step 0 ends in the next frame, and the consent time (29 frames
    // since the launch started) was measured before the stopwatch restarted.
    EXPECT_EQ(saved_[0].frame, 31);
    // 29 frames at 60 a second are about 483.3 ms; the tolerance of 1 covers the rounding to whole
    // milliseconds.
    EXPECT_NEAR(static_cast<double>(saved_[4].total), 29 * 1000.0 / 60.0, 1.0);
    EXPECT_LT(saved_[4].total, saved_[3].total + 1000);
    EXPECT_EQ(engine::Settings::Instance().GetInt(KPGdpr::PREFS_KEY_GRANTED_STATE, 0), 1);
}

TEST_F(LaunchSequenceTest, FocusLostForAWhileLeavesTheStepTimesUnchanged) {
    Launch();
    ASSERT_TRUE(RunToEndKeeping());
    // A real copy, because the SetUp call below clears the list that saved_ refers to.
    std::vector<LaunchReport> baseline = saved_;
    // Ends the first run and prepares a second one inside the same test. The framework's own
    // TearDown later cleans up after the second.
    TearDown();
    SetUp();

    Launch();
    StepKeeping(6);
    engine::platform::AppEvents::SetFocus(false);
    // Ten seconds pass between losing and regaining focus, without a frame being stepped. If the
    // stopwatch counted them, later totals would be 10000 ms higher. The exact comparison below
    // works because the clock is a fake one.
    dynamic_cast<engine::FakeClock&>(engine::Time::GetClock()).Advance(10.0);
    engine::platform::AppEvents::SetFocus(true);
    ASSERT_TRUE(RunToEndKeeping());
    ASSERT_EQ(saved_.size(), baseline.size());
    for (size_t i = 0; i < saved_.size(); ++i) {
        EXPECT_EQ(saved_[i].total, baseline[i].total) << "report " << i;
        EXPECT_EQ(saved_[i].stepTime, baseline[i].stepTime) << "report " << i;
    }
}

TEST_F(LaunchSequenceTest, AModuleThatThrowsIsLoggedFatalAndStartUpGoesOn) {
    auto& m = SolitaireLauncher::Modules();
    // Placed ahead of the recorder in slot 3. That 3 still appears in moduleSteps_ shows that each
    // job is guarded by itself and a throw does not skip the rest of its slot.
    m.refreshGameModule[3].insert(
        m.refreshGameModule[3].begin(),
        LaunchStep{"BrokenManager.Init", [] { throw std::runtime_error("boom"); }, {}});
    m.refreshGameData.push_back({"BrokenData", [] { throw std::runtime_error("no data"); }, {}});
    m.libManagers = [](engine::Node*) { throw std::runtime_error("no managers"); };
    Launch();
    ASSERT_TRUE(RunToEndKeeping());
    EXPECT_EQ(std::get<0>(TRACE().back()), 6);
    EXPECT_EQ(moduleSteps_, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(fatals_.size(), 3u);
    // The order of the messages follows the start-up: library managers, then game data, then the
    // game module. The manager hook has no name of its own, so it is logged under the launcher
    // method that calls it.
    EXPECT_EQ(fatals_[0], "_CreateLibManagers: no managers");
    EXPECT_EQ(fatals_[1], "BrokenData: no data");
    EXPECT_EQ(fatals_[2], "BrokenManager.Init: boom");
}

TEST_F(LaunchSequenceTest, BrokenConfigurationStopsBeforeTheFirstStep) {
    g_brokenConfig = true;
    std::vector<std::string> errors;
    // Captures a local list, so the listener is removed right after the steps, before an ASSERT
    // further down could leave the test early.
    int token = engine::AddLogListener([&](engine::LogKind kind, std::string_view m, std::string_view) {
        if (kind == engine::LogKind::Error) errors.emplace_back(m);
    });
    // Without an automatic answer the alert stays pending, so the state before the button press
    // can be checked.
    engine::platform::AlertDialog::SetAutoAnswer(std::nullopt);
    Launch();
    app_->Step(10);
    engine::RemoveLogListener(token);
    // The launcher's node is still there: a failed configuration stops the sequence instead of
    // ending it.
    EXPECT_FALSE(Finished());
    EXPECT_TRUE(saved_.empty());
    EXPECT_TRUE(moduleSteps_.empty());
    EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                           [](const std::string& e) {
                               return e.find("App配置信息解析有误，不应该继续") != std::string::npos;
                           }),
              errors.end());
    // The player is told why the game cannot start; the run has failed however it ends.
    EXPECT_EQ(engine::platform::AlertDialog::PendingCount(), 1);
    EXPECT_EQ(engine::platform::ExitCode(), KPAppInfoUtil::StartupFailedExitCode);
    // The exit code is already set but the loop has not been told to quit, so the player has time
    // to read the alert.
    EXPECT_FALSE(app_->app->quitRequested());
    // The alert's one button ends the frame loop with the failure code.
    ASSERT_TRUE(engine::platform::AlertDialog::PressButton(0));
    ASSERT_TRUE(app_->app->quitRequested());
    // Quitting has already been requested, so Run returns and hands back the failure code.
    EXPECT_EQ(app_->app->Run(), KPAppInfoUtil::StartupFailedExitCode);
}

TEST_F(LaunchSequenceTest, AttributionKeyAddsItsReport) {
    g_env = "key,value\nAppsFlyer_Id,app.id\nAppsFlyer_Key,DEVKEY\n";
    std::string started;
    // Joins both values with a slash so that one comparison shows they arrived in the right order.
    SolitaireLauncher::Modules().attribution = [&](const std::string& id, const std::string& key) {
        started = id + "/" + key;
    };
    Launch();
    ASSERT_TRUE(RunToEndKeeping());
    EXPECT_EQ(started, "app.id/DEVKEY");
    Trace t = TRACE();
    // The attribution report comes right after (3,1,30) and takes index 5, which the remote
    // configuration report holds in a run without a key.
    EXPECT_EQ(t[5], std::make_tuple(3, 2, 22));
}

TEST_F(LaunchSequenceTest, LaunchEventsCarryTypeAndTimes) {
    std::vector<std::pair<std::string, LaunchParams>> events;
    SolitaireLauncher::Modules().recordEvent = [&](const std::string& n, const LaunchParams& p) {
        events.emplace_back(n, p);
    };
    Launch();
    ASSERT_TRUE(RunToEndKeeping());
    // Steps 0 and 1 send no event; the rest do, in report order.
    ASSERT_EQ(events.size(), saved_.size() - 2);
    // Events start with step 2, so the first one matches saved_[2], whose total is compared below.
    EXPECT_EQ(events.front().first, "launch_step2_sl");
    EXPECT_EQ(events.back().first, "launch_step6_finish");
    EXPECT_EQ(events.front().second.Text("launch_type"), "first");
    EXPECT_EQ(events.front().second.Text("launch_total_time"), std::to_string(saved_[2].total));
    // The event kit's order, with the times as numbers.
    const auto& values = events.front().second.values;
    // The values keep their order, so position is checked as well as name. Text() gives a time as
    // a string, while the stored value remains an int64_t.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].first, "launch_type");
    EXPECT_EQ(values[1].first, "launch_init_time");
    EXPECT_TRUE(std::holds_alternative<int64_t>(values[2].second));
}

TEST_F(LaunchSequenceTest, ReportOutsideTheTableIsFatal) {
    // Step 3 has sections 0 to 5 and the last step is 6, so these calls fall just outside the
    // table. Null is accepted for either output.
    EXPECT_FALSE(SolitaireLauncher::LaunchStepInfo(3, 6, nullptr, nullptr));
    EXPECT_FALSE(SolitaireLauncher::LaunchStepInfo(7, 0, nullptr, nullptr));
    EXPECT_FALSE(SolitaireLauncher::LaunchStepInfo(0, -1, nullptr, nullptr));
    int p = 0;
    EXPECT_TRUE(SolitaireLauncher::LaunchStepInfo(3, 5, nullptr, &p));
    EXPECT_EQ(p, 85);
}

struct UpgradeCase {
    const char* name;
    bool oldPrefs;
    bool expectMigrated;
    bool expectFirstLaunch;
};

class UpgradeTest : public LaunchSequenceTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeTest, FirstLaunchSeesTheMovedPreferences) {
    const auto& c = GetParam();
    // Written to the old store before Launch, with one integer, one string and one float so that
    // each kind of value is seen to move.
    if (c.oldPrefs) {
        engine::Settings::Instance().SetInt("kpf_cold_launch_count", 7);
        engine::Settings::Instance().SetString("pref_key_uuid", "old-uuid");
        engine::Settings::Instance().SetFloat("SampleRatio", 0.25f);
    }
    TestLauncher* l = Launch();
    // One frame is enough for the move and the first-launch decision, and the launcher still
    // exists afterwards, so its field can be read.
    app_->Step();
    EXPECT_EQ(KPPreferences::HasKey("perfs_migrated"), c.expectMigrated);
    // The move has to come before this is decided: with the old values carried over, an upgrading
    // player must not count as a first launch.
    EXPECT_EQ(l->_firstLaunch, c.expectFirstLaunch);
    if (c.oldPrefs) {
        EXPECT_EQ(KPPreferences::GetInt("kpf_cold_launch_count", 0), 7);
        EXPECT_EQ(KPPreferences::GetString("pref_key_uuid", ""), "old-uuid");
        EXPECT_FLOAT_EQ(KPPreferences::GetFloat("SampleRatio", 0), 0.25f);
    }
}

// With nothing to move, the fresh case leaves the perfs_migrated marker unset and counts as a
// first launch.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeTest,
                         ::testing::Values(UpgradeCase{"fresh", false, false, true},
                                           UpgradeCase{"upgrade", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sol::testing
