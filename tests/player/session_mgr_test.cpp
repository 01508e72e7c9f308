/*
 * Drives the session manager through launches, trips to the background, quits and process kills,
 * and checks the durations it reports and the preferences it leaves behind. Most tests use a
 * hand-moved clock and a timer that fires when asked, so a ten-second limit can be tested to the
 * millisecond. Going to the background schedules a delayed end; returning earlier cancels its
 * effect, and returning later starts a new session. Start and end listeners are reached through
 * the Loom queue, so a test has to call Loom::Update before it looks at what they recorded. The
 * last tests cover the real timer, the queue and the lifecycle manager by themselves.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/app_events.h"
#include "foundation/lifecycle/cancellable_timer.h"
#include "foundation/lifecycle/kp_lifecycle_manager.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/lifecycle/lifecycle_platform_api.h"
#include "foundation/lifecycle/loom.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

// 2026-12-24 10:00:00 UTC.
constexpr int64_t kStartUtc = 1'798'106'400'000;

// Fires its action when the test's clock has reached the deadline.
class ManualTimer final : public SessionTimer {
public:
    explicit ManualTimer(std::shared_ptr<ManualClock> clock) : clock_(std::move(clock)) {}
    // Holds a single action: scheduling again replaces both the deadline and whatever was waiting.
    // The deadline is on the monotonic clock, so changing the wall clock does not move it.
    void Schedule(int64_t delayMs, std::function<void()> action) override {
        deadline_ = clock_->MonotonicMs() + delayMs;
        action_ = std::move(action);
        ++schedules;
    }
    void Cancel() override { action_ = nullptr; }
    void RunDue() {
        // Due at the deadline itself, not just after it: 10000 ms away counts as reached, 9999
        // does not.
        if (action_ && clock_->MonotonicMs() >= deadline_) {
            // The action is taken out before it runs, so if it schedules something new, that is
            // not wiped afterwards. A moved-from std::function has an unspecified state, hence the
            // explicit null.
            auto a = std::move(action_);
            action_ = nullptr;
            a();
        }
    }
    int schedules = 0;

private:
    std::shared_ptr<ManualClock> clock_;
    int64_t deadline_ = 0;
    std::function<void()> action_;
};

class SessionMgrTest : public ::testing::Test {
protected:
    // Two tests also call this at the top of their case loops, so it must give a completely new
    // clock, new preferences and new singletons on repeated calls.
    void SetUp() override {
        clock = ManualClock::Install(kStartUtc, 5000);
        prefs = std::make_shared<MemorySessionPrefs>();
        starts.clear();
        ends.clear();
        Loom::ResetForTests();
        KPLifecycleManager::ResetForTests();
        KPFSessionMgr::ResetForTests();
    }
    void TearDown() override {
        // The manager is dropped first, while the lifecycle manager, queue and clock it works with
        // are still in place.
        KPFSessionMgr::ResetForTests();
        KPLifecycleManager::ResetForTests();
        Loom::ResetForTests();
        KPClock::ResetForTests();
    }

    KPFSessionMgr& Start() {
        timer = std::make_shared<ManualTimer>(clock);
        KPFSessionMgr& mgr = KPFSessionMgr::Instance();
        // Listeners are added before Init because Init begins the first session; the Loom::Update
        // below then delivers that start, so `starts` is {1} on return.
        mgr.AddSessionStartListener([this](int count) { starts.push_back(count); });
        mgr.AddSessionEndListener([this](int64_t d) { ends.push_back(d); });
        mgr.Init(prefs, timer);
        Loom::Update();
        return mgr;
    }
    // A new process on the same stored preferences.
    KPFSessionMgr& Restart() {
        // The preferences and clock are kept, as they would outlast a process. Start makes a new
        // timer, so an end still waiting in the old one is no longer run by Wait, just as after a
        // kill.
        KPFSessionMgr::ResetForTests();
        KPLifecycleManager::ResetForTests();
        Loom::ResetForTests();
        starts.clear();
        ends.clear();
        return Start();
    }
    void Background() { KPFSessionMgr::OnPause(true); }
    // The return is handled at once, but the listeners hear of a new session when the queue is
    // drained.
    void Foreground() {
        KPFSessionMgr::OnPause(false);
        Loom::Update();
    }
    // The order matters: time moves first, then a due action can run, then the queue delivers what
    // that action posted.
    void Wait(int64_t ms) {
        clock->Advance(ms);
        timer->RunDue();
        Loom::Update();
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<MemorySessionPrefs> prefs;
    std::shared_ptr<ManualTimer> timer;
    std::vector<int> starts;
    std::vector<int64_t> ends;
};

TEST_F(SessionMgrTest, BackgroundTripsDecideWhetherTheSessionEnds) {
    struct Case {
        const char* name;
        int64_t played;
        int64_t away;
        bool ends;
    };
    const Case cases[] = {
        {"back after 3 s", 20000, 3000, false},
        {"back after 9.999 s", 20000, 9999, false},
        {"back after 10 s", 20000, 10000, true},
        {"back after 12 s", 20000, 12000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        KPFSessionMgr& mgr = Start();
        ASSERT_EQ(starts, std::vector<int>{1});
        const std::string firstId = mgr.GetSessionId();
        Wait(c.played);
        Background();
        Wait(c.away);
        Foreground();
        // `c.ends` is the expectation of the case; `ends` is the fixture's list of reported
        // durations.
        if (c.ends) {
            // The duration stops at the moment of going to the background: 20000 even after 12 s
            // away.
            EXPECT_EQ(ends, std::vector<int64_t>{c.played});
            EXPECT_EQ(starts, (std::vector<int>{1, 2}));
            EXPECT_NE(mgr.GetSessionId(), firstId);
            EXPECT_EQ(mgr.GetLastSessionTime(), c.played);
            // The clock has not moved since the new session began on return.
            EXPECT_EQ(mgr.GetCurrentSessionTime(), 0);
            EXPECT_EQ(prefs->GetString(KPFSessionMgr::PREF_KEY_TOTAL_SESSION_TIME, ""),
                      std::to_string(c.played));
            EXPECT_FALSE(prefs->HasKey(KPFSessionMgr::PREF_KEY_SESSION_DURATION_NEED_TO_REPORT));
        } else {
            EXPECT_TRUE(ends.empty());
            EXPECT_EQ(starts, std::vector<int>{1});
            EXPECT_EQ(mgr.GetSessionId(), firstId);
            // A trip that does not end the session counts as part of it, for example 20000 + 3000
            // = 23000.
            EXPECT_EQ(mgr.GetCurrentSessionTime(), c.played + c.away);
        }
        // Still 1 after a second session, because cold launches count processes, not sessions.
        EXPECT_EQ(prefs->GetInt(KPFSessionMgr::PREF_KEY_COLD_LAUNCH_COUNT, 0), 1);
        EXPECT_TRUE(mgr.IsSessionStarted());
        TearDown();
    }
}

TEST_F(SessionMgrTest, OnlyTheLatestTripToTheBackgroundCanEndTheSession) {
    KPFSessionMgr& mgr = Start();
    Background();
    // The first trip's end is due at 10000 ms, and the return comes at 8000.
    Wait(8000);
    Foreground();
    Wait(1000);
    // Leaves again at 9000 ms, so the new end is due at 19000. The check at 11000 is past the old
    // deadline and must find the session running.
    Background();
    // The first trip's end would have fallen here.
    Wait(2000);
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(mgr.IsSessionStarted());
    Wait(8000);
    ASSERT_EQ(ends.size(), 1u);
    // Measured from the start to the second departure, so the 8000 ms of the first trip are
    // included: 8000 + 1000.
    EXPECT_EQ(ends[0], 9000);
    EXPECT_FALSE(mgr.IsSessionStarted());
}

TEST_F(SessionMgrTest, DurationsIgnoreWallClockJumps) {
    KPFSessionMgr& mgr = Start();
    Wait(4000);
    // Were durations taken from wall time, this jump would make the session negative. Both the
    // 4000 ms and the 10 s limit run on the monotonic clock.
    clock->SetUtc(kStartUtc - 3'600'000);  // the user sets the clock back an hour
    Background();
    Wait(10000);
    ASSERT_EQ(ends, std::vector<int64_t>{4000});
    EXPECT_EQ(mgr.GetLastSessionTime(), 4000);
}

TEST_F(SessionMgrTest, ProcessKilledInBackgroundReportsItsSessionOnceAtNextStart) {
    Start();
    Wait(30000);
    Background();
    Wait(2000);  // killed here: the delayed end never runs
    // The duration is stored on going to the background, before it is known whether the session
    // will end, so that a kill does not lose it.
    EXPECT_EQ(prefs->GetString(KPFSessionMgr::PREF_KEY_SESSION_DURATION_NEED_TO_REPORT, ""), "30000");
    // Exit times are kept as local wall time, which is UTC plus the zone's offset.
    const int64_t exitTime = kStartUtc + 30000 + LocalUtcOffsetMs(kStartUtc);

    KPFSessionMgr& mgr = Restart();
    // The next launch hands out the stored 30000, adds it to the total and removes the key. That
    // removal is what keeps the third launch from adding it again.
    EXPECT_EQ(mgr.GetSupplementarySessionEndDuration(), 30000);
    EXPECT_EQ(mgr.GetLastApplicationToBackground(), exitTime);
    EXPECT_EQ(prefs->GetString(KPFSessionMgr::PREF_KEY_TOTAL_SESSION_TIME, ""), "30000");
    EXPECT_FALSE(prefs->HasKey(KPFSessionMgr::PREF_KEY_SESSION_DURATION_NEED_TO_REPORT));
    EXPECT_EQ(prefs->GetInt(KPFSessionMgr::PREF_KEY_COLD_LAUNCH_COUNT, 0), 2);

    KPFSessionMgr& third = Restart();
    EXPECT_EQ(third.GetSupplementarySessionEndDuration(), 0);
    EXPECT_EQ(prefs->GetString(KPFSessionMgr::PREF_KEY_TOTAL_SESSION_TIME, ""), "30000");
}

TEST_F(SessionMgrTest, QuitEndsTheSessionAtOnceAndLeavesNothingToReportLate) {
    struct Case {
        const char* name;
        bool tripBefore;   // a trip to the background shortly before the quit
        bool endedAway;    // that trip lasted long enough to end the session
        int64_t expected;  // duration handed to the end listeners by the quit (none when 0)
    };
    const Case cases[] = {
        {"quit in the foreground", false, false, 20000},
        {"quit 4 s after going to the background", true, false, 20000},
        {"quit after the session ended in the background", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Each pass begins with new preferences from SetUp, so the total of 20000 below belongs to
        // one session.
        KPFSessionMgr& mgr = Start();
        Wait(20000);
        if (c.tripBefore) {
            Background();
            // 11000 passes the 10 s limit and ends the session before the quit; 4000 leaves the
            // delayed end waiting.
            Wait(c.endedAway ? 11000 : 4000);
        }
        const std::vector<int64_t> endsBefore = ends;
        // After 4 s in the background the quit reports 20000, not 24000, since the time away is
        // left out of an ending session. If the session has already ended, the quit reports
        // nothing.
        mgr.HandleApplicationQuit();
        Loom::Update();
        // Takes just the durations added since `endsBefore`, separating what the quit reported
        // from an end that came earlier.
        std::vector<int64_t> byQuit(ends.begin() + static_cast<std::ptrdiff_t>(endsBefore.size()),
                                    ends.end());
        EXPECT_EQ(byQuit, c.expected ? std::vector<int64_t>{c.expected} : std::vector<int64_t>{});
        EXPECT_EQ(ends.size(), 1u) << "one end per session";
        EXPECT_FALSE(mgr.IsSessionStarted());
        EXPECT_FALSE(prefs->HasKey(KPFSessionMgr::PREF_KEY_SESSION_DURATION_NEED_TO_REPORT));
        EXPECT_EQ(prefs->GetString(KPFSessionMgr::PREF_KEY_TOTAL_SESSION_TIME, ""), "20000");
        // A delayed end still waiting does not end anything later.
        Wait(20000);
        EXPECT_EQ(ends.size(), 1u);
        // The next start has no session of this run left to report.
        EXPECT_EQ(Restart().GetSupplementarySessionEndDuration(), 0);
    }
}

TEST_F(SessionMgrTest, FirstLaunchMarksAndLoginCounts) {
    KPFSessionMgr& mgr = Start();
    const int64_t startWall = kStartUtc + LocalUtcOffsetMs(kStartUtc);
    EXPECT_EQ(prefs->GetString(KPFSessionMgr::PREF_KEY_FIRST_SESSION_START_TIME, ""),
              std::to_string(startWall));
    EXPECT_EQ(mgr.GetFirstSessionStartTime(), startWall);
    // No time passes in this trip, so the exit time equals the start time.
    Background();
    Foreground();
    EXPECT_TRUE(prefs->HasKey(KPFSessionMgr::PREF_KEY_FIRST_APPLICATION_END_TIME));
    EXPECT_FALSE(prefs->HasKey(KPFSessionMgr::PREF_KEY_FIRST_APPLICATION_END_TIME_MARKED));
    // The first exit is stored at once but reads as 0 until a later launch marks it.
    EXPECT_EQ(mgr.GetFirstApplicationExitTime(), 0);

    // Creation and the first focus report each count a login of the day.
    mgr.OnFocus(true);
    const std::string todayKey =
        std::string(KPFSessionMgr::PREF_KEY_APP_FOCUS_COUNT_TODAY) + LocalDayKey(kStartUtc);
    EXPECT_EQ(prefs->GetInt(todayKey, 0), 2);
    EXPECT_EQ(prefs->GetInt(KPFSessionMgr::PREF_KEY_LOGIN_DAYS_COUNT, 0), 1);

    // One hour apart, so a first-start or first-exit time wrongly rewritten by the second launch
    // would differ from `startWall`.
    clock->Advance(3'600'000);
    KPFSessionMgr& again = Restart();
    EXPECT_EQ(prefs->GetInt(KPFSessionMgr::PREF_KEY_FIRST_APPLICATION_END_TIME_MARKED, 0), 1);
    EXPECT_EQ(again.GetFirstApplicationExitTime(), startWall);
    EXPECT_EQ(again.GetFirstSessionStartTime(), startWall);
}

TEST_F(SessionMgrTest, CorruptStoredTimeFallsBackWithoutThrowing) {
    // Digits followed by other text are rejected as a whole, not read as 12. The fallback is 0, so
    // the total stays at 500.
    prefs->SetString(KPFSessionMgr::PREF_KEY_SESSION_DURATION_NEED_TO_REPORT, "12x");
    prefs->SetString(KPFSessionMgr::PREF_KEY_TOTAL_SESSION_TIME, "500");
    KPFSessionMgr& mgr = Start();
    EXPECT_EQ(mgr.GetSupplementarySessionEndDuration(), 0);
    EXPECT_EQ(prefs->GetString(KPFSessionMgr::PREF_KEY_TOTAL_SESSION_TIME, ""), "500");
}

TEST_F(SessionMgrTest, WindowEventsDriveTheSession) {
    engine::platform::AppEvents::ResetForTests();
    KPLifecycleManager::ResetForTests();  // reconnect to the fresh window events
    KPFSessionMgr& mgr = Start();
    std::vector<bool> focus;
    mgr.AddApplicationFocusChangeListener([&](bool f) { focus.push_back(f); });
    engine::platform::AppEvents::SetFocus(false);
    engine::platform::AppEvents::SetPaused(true);
    EXPECT_TRUE(mgr.IsApplicationInBackground());
    Wait(10000);
    EXPECT_EQ(ends.size(), 1u);
    engine::platform::AppEvents::SetPaused(false);
    engine::platform::AppEvents::SetFocus(true);
    Loom::Update();
    EXPECT_EQ(starts, (std::vector<int>{1, 2}));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    // Reset here as well as in TearDown, because the focus listener refers to `focus`, which is
    // gone once the test body returns.
    KPFSessionMgr::ResetForTests();
    KPLifecycleManager::ResetForTests();
    engine::platform::AppEvents::ResetForTests();
}

TEST_F(SessionMgrTest, FocusListenersSeeEveryChange) {
    KPFSessionMgr& mgr = Start();
    std::vector<bool> seen;
    const int token = mgr.AddApplicationFocusChangeListener([&](bool f) { seen.push_back(f); });
    // Focus changes reach listeners directly, with no Loom::Update in between.
    mgr.OnFocus(false);
    mgr.OnFocus(true);
    mgr.RemoveApplicationFocusChangeListener(token);
    mgr.OnFocus(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// A return to the foreground racing the delayed end on the real timer thread: whatever wins,
// the app is never left without a running session, and listeners run on the main thread.
TEST(SessionMgrRaceTest, ReturnDuringDelayedEndAlwaysLeavesASession) {
    KPClock::ResetForTests();
    Loom::ResetForTests();
    Loom::Initialize();
    KPLifecycleManager::ResetForTests();
    KPFSessionMgr::ResetForTests();
    auto prefs = std::make_shared<MemorySessionPrefs>();
    KPFSessionMgr& mgr = KPFSessionMgr::Instance();
    const auto mainId = std::this_thread::get_id();
    // Atomic because a listener run on the timer thread would write it there. The plain counters
    // rely on the rule under test, that listeners run on this thread.
    std::atomic<int> offMain{0};
    int startCount = 0, endCount = 0;
    mgr.AddSessionStartListener([&](int) {
        ++startCount;
        if (std::this_thread::get_id() != mainId) ++offMain;
    });
    mgr.AddSessionEndListener([&](int64_t) {
        ++endCount;
        if (std::this_thread::get_id() != mainId) ++offMain;
    });
    // One millisecond, so the delayed end falls near the return in the loop below.
    mgr.SetTimeFromBackToBackgroundToSessionEnd(1);
    mgr.Init(prefs, std::make_shared<CancellableTimer>());
    for (int i = 0; i < 200; ++i) {
        KPFSessionMgr::OnPause(true);
        // Every third pass returns at once; the others sleep 900 to 1200 microseconds, around the
        // 1 ms limit, so that both the return and the end get to win.
        if (i % 3 != 0) std::this_thread::sleep_for(std::chrono::microseconds(900 + (i % 7) * 50));
        KPFSessionMgr::OnPause(false);
        // Checked before the queue is drained: the running state must not depend on listeners
        // having been called.
        ASSERT_TRUE(mgr.IsSessionStarted()) << "iteration " << i;
        Loom::Update();
    }
    KPFSessionMgr::ResetForTests();
    // Delivers what is still queued so that the two counts are final before they are compared.
    Loom::Update();
    EXPECT_EQ(offMain.load(), 0);
    // An end is followed by a new start, and the last session was still running at the reset, so
    // starts lead by one.
    EXPECT_EQ(startCount, endCount + 1);
    KPLifecycleManager::ResetForTests();
    Loom::ResetForTests();
}

TEST(CancellableTimerTest, CancelAndReplace) {
    CancellableTimer timer;
    std::atomic<int> fired{0};
    // The amounts 1, 10 and 100 show in the sum which actions ran; exactly 100 means the third and
    // no other.
    timer.Schedule(30, [&] { fired += 1; });
    timer.Cancel();
    timer.Schedule(200000, [&] { fired += 10; });
    timer.Schedule(5, [&] { fired += 100; });  // replaces the long one
    for (int i = 0; i < 400 && fired.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Leaves enough time for the cancelled 30 ms action to show itself if it still ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fired.load(), 100);
    EXPECT_FALSE(timer.HasPending());
}

TEST(LoomTest, RunsQueuedWorkInOrderOnTheDrainingThread) {
    Loom::ResetForTests();
    std::vector<int> order;
    std::thread producer([&] {
        for (int i = 0; i < 3; ++i)
            Loom::QueueOnMainThread(std::function<void(int)>([&](int v) { order.push_back(v); }), i);
    });
    // Joining first fixes the order: 0, 1 and 2 are queued before 9. The lambdas run in Update on
    // this thread, so `order` needs no lock.
    producer.join();
    Loom::QueueOnMainThread([&] {
        order.push_back(9);
        Loom::QueueOnMainThread([&] { order.push_back(10); });  // waits for the next frame
    });
    Loom::Update();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 9}));
    Loom::Update();
    EXPECT_EQ(order.back(), 10);
}

TEST(LifecycleManagerTest, ReportsReachBothKindsOfActionsWithThePlayerFlag) {
    Loom::ResetForTests();
    KPLifecycleManager::ResetForTests();
    KPLifecycleManager& lm = KPLifecycleManager::Instance();
    std::vector<std::string> seen;
    lm.AddApplicationToBackgroundOnCurrentThreadAction(
        [&](bool f) { seen.push_back(f ? "now:player" : "now:other"); });
    lm.AddApplicationToBackgroundOnMainThreadAction(
        [&](bool f) { seen.push_back(f ? "main:player" : "main:other"); });
    DesktopLifecycleObserver::ReportPaused(true);
    DesktopLifecycleObserver::ReportPaused(true);  // repeated state: ignored
    DesktopLifecycleObserver::ReportPaused(false);
    // A background report that names another activity carries the flag false, giving "other" in
    // place of "player".
    DesktopLifecycleObserver::ReportPaused(true, "com.vendor.AdActivity");
    // The current-thread actions have already run, while the main-thread ones wait for
    // Loom::Update and then arrive in the order of the reports.
    EXPECT_EQ(seen, (std::vector<std::string>{"now:player", "now:other"}));
    Loom::Update();
    EXPECT_EQ(seen, (std::vector<std::string>{"now:player", "now:other", "main:player", "main:other"}));
    KPLifecycleManager::ResetForTests();
}

}  // namespace
}  // namespace sol
