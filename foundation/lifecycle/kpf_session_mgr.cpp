/*
 * Keeps the state of the current play session and the stored totals and timestamps behind it. Init
 * restores what earlier runs saved, connects the lifecycle and focus callbacks, then starts the
 * first session. A move to the background stores the duration so far and schedules DelayedEnd; a
 * return either makes that end stale or, if it already ran, starts a new session. Methods named
 * Locked, as well as ReadTime and WriteTime, rely on the caller holding mutex_. Start and end
 * listeners are only queued under that lock and run later from Loom::Update, so they may call the
 * getters.
 */
#include "foundation/lifecycle/kpf_session_mgr.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "engine/platform/app_events.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/lifecycle/kp_lifecycle_manager.h"
#include "foundation/lifecycle/lifecycle_platform_api.h"
#include "foundation/lifecycle/loom.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {

namespace {

// Set when the process exits: the lifecycle and window-event registries may already be gone, so
// the manager's destruction then leaves them alone.
std::atomic<bool> g_exiting{false};

int64_t NowWall() { return KPClock::LocalNowMs(); }
// Durations are differences between two readings of this clock, so a wall-clock change in
// mid-session does not alter them.
int64_t NowMono() { return KPClock::MonotonicMs(); }

// LocalDayKey adds the local offset itself, so it must be given UTC; local time would be shifted
// twice. At 23:30 UTC on 5 March 2024 with an offset of +1 h, the key ends in 20240306.
std::string TodayFocusKey() {
    return std::string(KPFSessionMgr::PREF_KEY_APP_FOCUS_COUNT_TODAY) + LocalDayKey(KPClock::UtcNowMs());
}

}  // namespace

std::string NewSessionGuid() {
    static std::mutex m;
    static std::mt19937_64 rng{std::random_device{}()};
    // The generator is shared by all callers and std::mt19937_64 is not thread-safe, so both draws
    // are made under the lock.
    std::lock_guard lock(m);
    uint64_t hi = rng();
    uint64_t lo = rng();
    // Clears bits 12 to 15 and puts 4 there: low digits a7c3 become 47c3, so the 13th digit of the
    // text is 4.
    hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    // Forces the top two bits to 10, so the 17th digit is 8, 9, a or b: a leading f becomes b.
    lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // RFC 4122 variant
    // Zero padding keeps the length at 32 digits even when a half has leading zeros.
    return fmt::format("{:016x}{:016x}", hi, lo);
}

KPFSessionMgr::KPFSessionMgr() = default;

KPFSessionMgr::~KPFSessionMgr() {
    // Dropping the timer waits for a running delayed end, and that end needs mutex_. The pointer
    // is therefore moved out under the lock and released after it, since waiting with the lock
    // held would deadlock.
    std::shared_ptr<SessionTimer> timer;
    {
        std::lock_guard lock(mutex_);
        timer = std::move(timer_);
    }
    if (timer) timer->Cancel();
    timer.reset();  // joins a delayed end that is running
    if (g_exiting.load()) return;
    // The registered callbacks capture a raw this, so they have to be gone before the object is. A
    // token of 0 means Init never registered.
    if (focusToken_ != 0) engine::platform::AppEvents::RemoveListener(focusToken_);
    if (foreToken_ != 0 || backToken_ != 0) {
        KPLifecycleManager& lm = KPLifecycleManager::Instance();
        lm.RemoveApplicationToBackgroundOnCurrentThreadAction(backToken_);
        lm.RemoveApplicationToForegroundOnCurrentThreadAction(foreToken_);
    }
}

// Times are stored as decimal text. A missing key gives the fallback silently; text that is not
// entirely a number, or is out of range, is logged and gives the fallback too.
int64_t KPFSessionMgr::ReadTime(const char* key, int64_t fallback) const {
    if (!prefs_ || !prefs_->HasKey(key)) return fallback;
    const std::string text = prefs_->GetString(key, "");
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts a numeric prefix, so for "12x" it reports success but stops at the x;
    // comparing ptr with end catches that.
    if (ec != std::errc() || ptr != end || text.empty()) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "KPFSessionMgr: stored time {0} is not a number: {1}",
                        key, text);
        return fallback;
    }
    return value;
}

// Text is used because wall-clock milliseconds do not fit the 32-bit int that SetInt takes. Before
// Init there are no preferences and the write is dropped.
void KPFSessionMgr::WriteTime(const char* key, int64_t value) {
    if (prefs_) prefs_->SetString(key, std::to_string(value));
}

void KPFSessionMgr::Init(std::shared_ptr<SessionPrefs> prefs, std::shared_ptr<SessionTimer> timer) {
    {
        std::lock_guard lock(mutex_);
        // A second call changes nothing, and the prefs and timer passed to it are ignored.
        if (initialised_) return;
        initialised_ = true;
        prefs_ = prefs ? std::move(prefs) : SessionPrefs::Framework();
        timer_ = timer ? std::move(timer) : std::make_shared<CancellableTimer>();
        KPFAppInfo::UpdateNetworkState();

        _thisSessionStartTimeLong = NowWall();
        thisSessionStartMonotonic_ = NowMono();

        AddTodayFocusCountLocked();
        // This run has not been in the background yet, so the key can only come from an earlier
        // run. Marking it freezes the value: StoreBackgroundMoveLocked stops overwriting it and
        // GetFirstApplicationExitTime begins to return it.
        if (prefs_->HasKey(PREF_KEY_FIRST_APPLICATION_END_TIME)) {
            prefs_->SetInt(PREF_KEY_FIRST_APPLICATION_END_TIME_MARKED, 1);
        }

        // The key survives when the previous run stopped before its session was ended. With 4000
        // unreported and a total of 60000, the total becomes 64000; deleting the key keeps the
        // 4000 from being added again at the next launch.
        if (prefs_->HasKey(PREF_KEY_SESSION_DURATION_NEED_TO_REPORT)) {
            const int64_t unreported = ReadTime(PREF_KEY_SESSION_DURATION_NEED_TO_REPORT, 0);
            const int64_t total = ReadTime(PREF_KEY_TOTAL_SESSION_TIME, 0);
            _totalSessionTimeLong = unreported + total;
            WriteTime(PREF_KEY_TOTAL_SESSION_TIME, _totalSessionTimeLong);
            _sessionDurationNotReport = unreported;
            prefs_->DeleteKey(PREF_KEY_SESSION_DURATION_NEED_TO_REPORT);
        }
    }

    static std::once_flag exitHook;
    // A static object completed before this registration is destroyed after the handler runs, so a
    // manager held that way sees the flag in its destructor.
    std::call_once(exitHook, [] { std::atexit([] { g_exiting = true; }); });
    KPLifecycleManager& lm = KPLifecycleManager::Instance();
    backToken_ = lm.AddApplicationToBackgroundOnCurrentThreadAction(
        [this](bool flag) { HandleApplicationToBackground(flag); });
    foreToken_ = lm.AddApplicationToForegroundOnCurrentThreadAction(
        [this](bool flag) { HandleApplicationToForeground(flag); });
    focusToken_ = engine::platform::AppEvents::AddFocusListener([this](bool hasFocus) { OnFocus(hasFocus); });

    // Must run with mutex_ free, because SessionColdStart locks it and std::mutex is not
    // recursive. It also rereads the total written above.
    SessionColdStart();
    {
        std::lock_guard lock(mutex_);
        if (!prefs_->HasKey(PREF_KEY_FIRST_SESSION_START_TIME)) {
            WriteTime(PREF_KEY_FIRST_SESSION_START_TIME, _thisSessionStartTimeLong);
        }
    }
    // Each stores its first-launch value when missing.
    KPFAppInfo::GetFirstLoginTime();
    KPFAppInfo::GetFirstLoginAppVer();
    KPFAppInfo::GetFirstLoginTimeLong();
}

bool KPFSessionMgr::IsInitialised() const {
    std::lock_guard lock(mutex_);
    return initialised_;
}

void KPFSessionMgr::OnComponentStart() { KPFAppInfo::UpdateNetworkState(); }

// Counts one focus for the local day; the first of a day also counts a login day. With 4 login
// days, the day's first call makes them 5 and the second leaves them at 5. Init calls this too, so
// a launch counts without a focus event.
void KPFSessionMgr::AddTodayFocusCountLocked() {
    const std::string key = TodayFocusKey();
    const int before = prefs_->GetInt(key, 0);
    prefs_->SetInt(key, before + 1);
    if (before == 0)
        prefs_->SetInt(PREF_KEY_LOGIN_DAYS_COUNT, prefs_->GetInt(PREF_KEY_LOGIN_DAYS_COUNT, 0) + 1);
}

void KPFSessionMgr::OnFocus(bool hasFocus) {
    {
        std::lock_guard lock(mutex_);
        if (!initialised_) return;
        if (hasFocus) AddTodayFocusCountLocked();
    }
    // Invoked after the lock is released, so a focus listener can call back into the manager.
    _arrAppFocusChangeListeners.Invoke(hasFocus);
}

void KPFSessionMgr::OnPause(bool paused) { DesktopLifecycleObserver::ReportPaused(paused); }

void KPFSessionMgr::SessionColdStart() {
    std::lock_guard lock(mutex_);
    StartSessionLocked();
}

// Takes the same path as a cold start. HandleApplicationToForeground already holds mutex_ and so
// calls StartSessionLocked directly.
void KPFSessionMgr::SessionHotStart() {
    std::lock_guard lock(mutex_);
    StartSessionLocked();
}

void KPFSessionMgr::StartSessionLocked() {
    // A running session is left alone with its id and count; before Init there are no preferences
    // and nothing starts.
    if (_isSessionStarted || !prefs_) return;
    _isSessionStarted = true;
    ++_sessionStartCount;
    _sessionId = NewSessionGuid();
    // Only the first session of the process counts as a cold launch, whichever method started it.
    if (_sessionStartCount == 1) {
        prefs_->SetInt(PREF_KEY_COLD_LAUNCH_COUNT, prefs_->GetInt(PREF_KEY_COLD_LAUNCH_COUNT, 0) + 1);
    }
    // EndSessionLocked writes the new total to the preferences but not to this field. Without the
    // reread, the next end would store a total that lacks the previous session.
    _totalSessionTimeLong = ReadTime(PREF_KEY_TOTAL_SESSION_TIME, 0);
    const int count = _sessionStartCount;
    // The count is copied into each queued call, so a later start does not change what a listener
    // receives. Listeners added after this point miss this start.
    for (auto& listener : _arrSessionStartListeners.Snapshot()) {
        Loom::QueueOnMainThread(std::function<void(int)>(listener), count);
    }
}

void KPFSessionMgr::EndSessionLocked(int64_t durationMs) {
    if (!_isSessionStarted) return;
    _isSessionStarted = false;
    _lastSessionTimeLong = durationMs;
    // Adds to the total as it stood when the session began: 60000 on top of 100000 stores 160000.
    WriteTime(PREF_KEY_TOTAL_SESSION_TIME, durationMs + _totalSessionTimeLong);
    const int64_t now = NowWall();
    WriteTime(PREF_KEY_SESSION_END_TIME, now);
    if (!prefs_->HasKey(PREF_KEY_FIRST_SESSION_END_TIME)) WriteTime(PREF_KEY_FIRST_SESSION_END_TIME, now);
    for (auto& listener : _arrSessionEndListeners.Snapshot()) {
        Loom::QueueOnMainThread(std::function<void(int64_t)>(listener), durationMs);
    }
}

// Records the moment of leaving the foreground. The duration is fixed here, so the wait before
// DelayedEnd is not counted: start at 1000, leave at 61000, end at 71000 gives 60000.
void KPFSessionMgr::StoreBackgroundMoveLocked() {
    const int64_t wall = NowWall();
    _isApplicationInBackground = true;
    _lastAppToBackTime = wall;
    _sessionDuration = NowMono() - thisSessionStartMonotonic_;
    // Stored before the end is decided, so that Init can fold it in if the process dies while in
    // the background.
    WriteTime(PREF_KEY_SESSION_DURATION_NEED_TO_REPORT, _sessionDuration);
    WriteTime(PREF_KEY_APPLICATION_LAST_EXIT_TIME, wall);
    // Until the mark is set at a later launch, each move overwrites the value, so it ends up
    // holding the last exit of the first run that had one.
    if (!prefs_->HasKey(PREF_KEY_FIRST_APPLICATION_END_TIME_MARKED)) {
        WriteTime(PREF_KEY_FIRST_APPLICATION_END_TIME, wall);
    }
}

void KPFSessionMgr::HandleApplicationToBackground(bool /*isPlayerActivity*/) {
    std::lock_guard lock(mutex_);
    if (!initialised_) return;
    StoreBackgroundMoveLocked();
    // The scheduled callback carries its own copy of this number, which DelayedEnd compares with
    // the current one.
    const uint64_t generation = ++backgroundGeneration_;
    if (timer_)
        timer_->Schedule(_sessionIntervalFromToBackground, [this, generation] { DelayedEnd(generation); });
}

void KPFSessionMgr::HandleApplicationQuit() {
    {
        std::lock_guard lock(mutex_);
        if (!initialised_) return;
        // Already in the background: the duration was taken when the app left the foreground.
        if (!_isApplicationInBackground) StoreBackgroundMoveLocked();
        // A delayed end still waiting has nothing left to decide.
        ++backgroundGeneration_;
        if (timer_) timer_->Cancel();
        // The delayed end may already have closed the session; then there is nothing to add or
        // report.
        if (!_isSessionStarted) return;
        // The duration goes into the total just below; a key left behind would make the next Init
        // add it a second time.
        prefs_->DeleteKey(PREF_KEY_SESSION_DURATION_NEED_TO_REPORT);
        _isApplicationInSessionEnd = true;
        EndSessionLocked(_sessionDuration);
    }
    KPLog::Log("-->>xx session end");
}

void KPFSessionMgr::DelayedEnd(uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        // The background flag alone is not enough. Leave (generation 1), return (2) and leave
        // again (3): a late callback from the first move finds the app in the background, but 1
        // differs from 3 and it gives up.
        if (!_isApplicationInBackground || generation != backgroundGeneration_) return;
        prefs_->DeleteKey(PREF_KEY_SESSION_DURATION_NEED_TO_REPORT);
        _isApplicationInSessionEnd = true;
        EndSessionLocked(_sessionDuration);
    }
    KPLog::Log("-->>xx session end");
}

void KPFSessionMgr::HandleApplicationToForeground(bool /*isPlayerActivity*/) {
    bool hotStart = false;
    {
        std::lock_guard lock(mutex_);
        if (!initialised_) return;
        _isApplicationInBackground = false;
        // A callback that has already fired may be waiting for mutex_, beyond the reach of Cancel;
        // the new generation makes it return without ending the session.
        ++backgroundGeneration_;
        if (timer_) timer_->Cancel();
        // After a short absence the flag is false and the session goes on with the same id and
        // start point, so the time away counts: start at 0, away from 60000 to 65000, leave at
        // 100000 gives 100000.
        if (_isApplicationInSessionEnd) {
            _isApplicationInSessionEnd = false;
            _thisSessionStartTimeLong = NowWall();
            thisSessionStartMonotonic_ = NowMono();
            StartSessionLocked();
            hotStart = true;
        }
    }
    if (hotStart) KPLog::Log("-->>xx new  session start");
}

// Earlier total plus the time since this session's start: 160000 stored, start at 1000, now 31000
// gives 190000.
int64_t KPFSessionMgr::GetTotalSessionTime() const {
    std::lock_guard lock(mutex_);
    if (!initialised_) return 0;
    return NowMono() + _totalSessionTimeLong - thisSessionStartMonotonic_;
}

int64_t KPFSessionMgr::GetCurrentSessionStartTime() const {
    std::lock_guard lock(mutex_);
    return _thisSessionStartTimeLong;
}

int64_t KPFSessionMgr::GetLastSessionTime() const {
    std::lock_guard lock(mutex_);
    return _lastSessionTimeLong;
}

int64_t KPFSessionMgr::GetCurrentSessionTime() const {
    std::lock_guard lock(mutex_);
    if (!initialised_) return 0;
    return NowMono() - thisSessionStartMonotonic_;
}

// Empty before the first start; after an end, the old id stays until the next start.
std::string KPFSessionMgr::GetSessionId() const {
    std::lock_guard lock(mutex_);
    return _sessionId;
}

// The duration Init recovered from the previous run, or 0 when that run left none.
int64_t KPFSessionMgr::GetSupplementarySessionEndDuration() const {
    std::lock_guard lock(mutex_);
    return _sessionDurationNotReport;
}

int KPFSessionMgr::GetSessionStartCount() const {
    std::lock_guard lock(mutex_);
    return _sessionStartCount;
}

bool KPFSessionMgr::IsSessionStarted() const {
    std::lock_guard lock(mutex_);
    return _isSessionStarted;
}

bool KPFSessionMgr::IsApplicationInBackground() const {
    std::lock_guard lock(mutex_);
    return _isApplicationInBackground;
}

int64_t KPFSessionMgr::GetFirstSessionStartTime() const {
    std::lock_guard lock(mutex_);
    return ReadTime(PREF_KEY_FIRST_SESSION_START_TIME, _thisSessionStartTimeLong);
}

int64_t KPFSessionMgr::GetLastSessionEndTimeLong() const {
    std::lock_guard lock(mutex_);
    return ReadTime(PREF_KEY_SESSION_END_TIME, 0);
}

int64_t KPFSessionMgr::GetFirstSessionEndTimeLong() const {
    std::lock_guard lock(mutex_);
    return ReadTime(PREF_KEY_FIRST_SESSION_END_TIME, 0);
}

int64_t KPFSessionMgr::GetLastApplicationToBackground() const {
    std::lock_guard lock(mutex_);
    return ReadTime(PREF_KEY_APPLICATION_LAST_EXIT_TIME, 0);
}

// Returns 0 until a later launch has set the mark, because the stored value can still change
// before that.
int64_t KPFSessionMgr::GetFirstApplicationExitTime() const {
    std::lock_guard lock(mutex_);
    if (!prefs_ || !prefs_->HasKey(PREF_KEY_FIRST_APPLICATION_END_TIME_MARKED)) return 0;
    return ReadTime(PREF_KEY_FIRST_APPLICATION_END_TIME, 0);
}

// Read at the next move to the background; a delayed end already scheduled is not rescheduled.
void KPFSessionMgr::SetTimeFromBackToBackgroundToSessionEnd(int64_t intervalMs) {
    std::lock_guard lock(mutex_);
    _sessionIntervalFromToBackground = intervalMs;
}

int KPFSessionMgr::AddSessionStartListener(SessionStartListener listener) {
    return _arrSessionStartListeners.Add(std::move(listener));
}
// A call already queued on Loom holds its own copy of the listener, so it still arrives after
// removal.
void KPFSessionMgr::RemoveSessionStartListener(int token) { _arrSessionStartListeners.Remove(token); }
int KPFSessionMgr::AddSessionEndListener(SessionEndListener listener) {
    return _arrSessionEndListeners.Add(std::move(listener));
}
void KPFSessionMgr::RemoveSessionEndListener(int token) { _arrSessionEndListeners.Remove(token); }
int KPFSessionMgr::AddApplicationFocusChangeListener(ApplicationFocusChanged listener) {
    return _arrAppFocusChangeListeners.Add(std::move(listener));
}
void KPFSessionMgr::RemoveApplicationFocusChangeListener(int token) {
    _arrAppFocusChangeListeners.Remove(token);
}

}  // namespace sol
