#pragma once
// Sessions of play. A session starts at launch (cold start) and when the app returns after at
// least the session interval in the background (hot start); it ends once the app has stayed that
// long in the background. One lock guards the state; the end is decided and done under it, so a
// return to the foreground either cancels the end or finds it complete. Durations come from the
// monotonic clock; stored moments are local wall-clock milliseconds. Start and end listeners run
// on the main thread (posted through Loom, in order); focus listeners run on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/lifecycle/cancellable_timer.h"
#include "foundation/lifecycle/multicast_action.h"
#include "foundation/lifecycle/session_prefs.h"
#include "foundation/singleton.h"

namespace sol {

class KPFSessionMgr : public Singleton<KPFSessionMgr> {
public:
    static constexpr const char* PREF_KEY_FIRST_SESSION_START_TIME = "first_session_start_time";
    static constexpr const char* PREF_KEY_SESSION_END_TIME = "ss_pref_key_session_end_time";
    static constexpr const char* PREF_KEY_FIRST_SESSION_END_TIME = "ss_pref_key_first_session_end_time";
    static constexpr const char* PREF_KEY_TOTAL_SESSION_TIME = "first_session_total_time";
    static constexpr const char* PREF_KEY_SESSION_DURATION_NEED_TO_REPORT = "session_duration_need_to_report";
    static constexpr const char* PREF_KEY_APPLICATION_LAST_EXIT_TIME = "session_application_last_exit_time";
    static constexpr const char* PREF_KEY_FIRST_APPLICATION_END_TIME = "session_first_application_end_time";
    static constexpr const char* PREF_KEY_FIRST_APPLICATION_END_TIME_MARKED =
        "first_application_end_time_marked";
    static constexpr const char* PREF_KEY_APP_FOCUS_COUNT_TODAY = "kpf_login_count_day_";
    static constexpr const char* PREF_KEY_LOGIN_DAYS_COUNT = "kpf_login_days_count";
    static constexpr const char* PREF_KEY_COLD_LAUNCH_COUNT = "kpf_cold_launch_count";
    static constexpr int64_t DefaultSessionIntervalMs = 10000;

    using SessionStartListener = std::function<void(int startCount)>;
    using SessionEndListener = std::function<void(int64_t durationMs)>;
    using ApplicationFocusChanged = std::function<void(bool hasFocus)>;

    KPFSessionMgr();
    ~KPFSessionMgr();

    // Creation steps, once, on the main thread: counts the day's login, folds in a session the
    // previous run never ended, connects to the lifecycle reports and makes the cold start.
    // `prefs` and `timer` default to the framework preferences and a CancellableTimer.
    void Init(std::shared_ptr<SessionPrefs> prefs = nullptr, std::shared_ptr<SessionTimer> timer = nullptr);
    bool IsInitialised() const;
    // When the component starts.
    void OnComponentStart();

    // Window focus (main thread).
    void OnFocus(bool hasFocus);
    // Window minimised or restored: reported to the platform observer, which drives the handlers.
    static void OnPause(bool paused);

    int64_t GetTotalSessionTime() const;
    int64_t GetCurrentSessionStartTime() const;
    int64_t GetLastSessionTime() const;
    int64_t GetCurrentSessionTime() const;
    std::string GetSessionId() const;
    int64_t GetSupplementarySessionEndDuration() const;
    int GetSessionStartCount() const;
    bool IsSessionStarted() const;
    bool IsApplicationInBackground() const;

    int64_t GetFirstSessionStartTime() const;
    int64_t GetLastSessionEndTimeLong() const;
    int64_t GetFirstSessionEndTimeLong() const;
    int64_t GetLastApplicationToBackground() const;
    int64_t GetFirstApplicationExitTime() const;

    void SetTimeFromBackToBackgroundToSessionEnd(int64_t intervalMs);

    int AddSessionStartListener(SessionStartListener listener);
    void RemoveSessionStartListener(int token);
    int AddSessionEndListener(SessionEndListener listener);
    void RemoveSessionEndListener(int token);
    // Start and end listeners together (a listener that leaks shows here).
    size_t SessionListenerCount() const {
        return _arrSessionStartListeners.Size() + _arrSessionEndListeners.Size();
    }
    int AddApplicationFocusChangeListener(ApplicationFocusChanged listener);
    void RemoveApplicationFocusChangeListener(int token);

    void SessionColdStart();
    void SessionHotStart();

    // The lifecycle report handlers (reporting thread).
    void HandleApplicationToBackground(bool isPlayerActivity);
    void HandleApplicationToForeground(bool isPlayerActivity);
    // The program is quitting: it leaves the foreground for good, so the session's duration is
    // stored as at a move to the background and the session ends at once instead of 10 s later.
    // The end listeners are queued on Loom like every end; the caller runs the queue.
    void HandleApplicationQuit();

private:
    void StartSessionLocked();
    void StoreBackgroundMoveLocked();
    void EndSessionLocked(int64_t durationMs);
    void DelayedEnd(uint64_t generation);
    void AddTodayFocusCountLocked();
    int64_t ReadTime(const char* key, int64_t fallback) const;
    void WriteTime(const char* key, int64_t value);

    mutable std::mutex mutex_;
    std::shared_ptr<SessionPrefs> prefs_;
    std::shared_ptr<SessionTimer> timer_;
    bool initialised_ = false;
    int foreToken_ = 0;
    int backToken_ = 0;
    int focusToken_ = 0;

    int64_t _totalSessionTimeLong = 0;
    int64_t _thisSessionStartTimeLong = 0;
    int64_t thisSessionStartMonotonic_ = 0;
    int64_t _lastSessionTimeLong = 0;
    std::string _sessionId;
    int _sessionStartCount = 0;
    int64_t _sessionIntervalFromToBackground = DefaultSessionIntervalMs;
    int64_t _lastAppToBackTime = 0;
    bool _isApplicationInBackground = false;
    bool _isApplicationInSessionEnd = false;
    int64_t _sessionDuration = 0;
    int64_t _sessionDurationNotReport = 0;
    bool _isSessionStarted = false;
    // Bumped at every move between foreground and background: a delayed end scheduled for an
    // older move has nothing left to decide.
    uint64_t backgroundGeneration_ = 0;

    MulticastAction<int> _arrSessionStartListeners;
    MulticastAction<int64_t> _arrSessionEndListeners;
    MulticastAction<bool> _arrAppFocusChangeListeners;
};

// 32 lower-case hexadecimal digits of a new random GUID.
std::string NewSessionGuid();

}  // namespace sol
