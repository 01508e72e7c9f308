/*
 * Runs the game's start-up as a chain of numbered steps spread over frames. Awake loads the
 * configuration, Start begins the _Launch routine, and that waits for consent, sets up logs and
 * analytics, starts several jobs side by side, waits for _launchCount to reach zero, refreshes the
 * game and destroys its own node. Each step reports its time through Report. Guard and
 * GuardRoutine log exceptions and let the chain continue, so one failed part does not stop the
 * launch. Callbacks that can arrive late check alive_ before they touch the launcher.
 */
#include "foundation/launcher/kp_launcher.h"

#include <exception>
#include <memory>

#include "engine/core/log.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/paths.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/launcher/kp_gdpr.h"
#include "foundation/log/console_log.h"
#include "foundation/log/error_dialog_log.h"
#include "foundation/log/error_report_log.h"
#include "foundation/log/file_log.h"
#include "foundation/log/gui_log.h"
#include "foundation/log/kp_log.h"

namespace sol {

// ---- stopwatch --------------------------------------------------------------------------------

LaunchStopwatch::LaunchStopwatch(ClockFn clock) : clock_(std::move(clock)) {}

// In seconds, from the injected clock if there is one, else from the engine's.
double LaunchStopwatch::Now() const { return clock_ ? clock_() : engine::Time::GetClock().Now(); }

void LaunchStopwatch::Start() {
    // A second Start while running must not move startedAt_, or the time since the first would be
    // lost.
    if (running_) return;
    startedAt_ = Now();
    running_ = true;
}

void LaunchStopwatch::Restart() {
    accumulated_ = 0;
    startedAt_ = Now();
    running_ = true;
}

void LaunchStopwatch::Stop() {
    if (!running_) return;
    // Adds the finished stretch to the earlier ones, so pauses do not count: 2 s running, 5 s
    // stopped and 1 s running read as 3000 ms.
    accumulated_ += Now() - startedAt_;
    running_ = false;
}

int64_t LaunchStopwatch::ElapsedMilliseconds() const {
    double seconds = accumulated_ + (running_ ? Now() - startedAt_ : 0.0);
    // The cast cuts off decimals, and the small addend makes up for binary rounding: 1.005 * 1000
    // is slightly below 1005 and would otherwise give 1004.
    return static_cast<int64_t>(seconds * 1000.0 + 1e-6);
}

// ---- launcher ---------------------------------------------------------------------------------

KPLauncher::KPLauncher() : alive_(std::make_shared<bool>(true)) {}

// Callbacks hold weak pointers to this flag; clearing it first turns them away while the members
// are being destroyed.
KPLauncher::~KPLauncher() { *alive_ = false; }

void KPLauncher::Guard(const char* what, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string(what) + ": " + e.what());
    } catch (...) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string(what) + ": unknown exception");
    }
}

// The coroutine form of Guard. It takes make by value because the routine can outlive the call
// that created it, and a reference to the caller's temporary function would dangle after the first
// suspension.
engine::Routine KPLauncher::GuardRoutine(const char* what, std::function<engine::Routine()> make) {
    std::string name = what;
    try {
        co_await make();
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, name + ": " + e.what());
    } catch (...) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, name + ": unknown exception");
    }
}

void KPLauncher::Awake() {
    // Each step has its own guard, so the next one runs even if this one throws.
    Guard("KPFAppInfo.Init", [] { KPFAppInfo::Init(); });
    Guard("SetupAppCnf", [this] { _SetupAppCnf(); });
    Guard("PrintInfos", [] { KPAppCnfManager::GetInstance().PrintInfos(); });
    // Without the table every setting is unknown: the old preferences are not moved either.
    if (KPAppCnfManager::GetInstance().IsAppEnvLoaded()) {
        Guard("_AppUpgrade", [this] { _AppUpgrade(); });
        // The first-launch test must see the moved preferences, or an upgrading player counts as new.
        Guard("KPFAppInfo.Init", [] { KPFAppInfo::Init(); });
    }
}

void KPLauncher::Start() { _StartLaunch(); }

void KPLauncher::OnApplicationFocus(bool focused) {
    // Time spent in the background is left out of the launch time.
    if (finished_ || step_ >= 6) return;  // the stopwatch stays stopped after the refresh pass
    if (focused) _startRecord();
    else _stopRecord();
}

void KPLauncher::_StartLaunch() {
    _startRecord();
    // Read here, after Awake has moved the old preferences, and kept for all reports of this
    // launch.
    _firstLaunch = KPFAppInfo::IsFirstLaunch();
    // The number of completions _Launch waits for in step 5. It must be set before the routine
    // starts, since the jobs count it down.
    _launchCount = 2;
    if (!KPAppCnfManager::GetInstance().IsAppEnvLoaded()) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, kConfigBrokenMessage);
        KPAppInfoUtil::ShowLoadFailureAlert();
        // No routine is started, so the launcher stays in place behind the alert and loads
        // nothing.
        return;
    }
    try {
        engine::Routines::Start(ownerId(), _Launch());
    } catch (...) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, kConfigBrokenMessage);
        // Nothing further starts; whoever ends the run hears that it failed.
        engine::platform::SetFailureExitCode(KPAppInfoUtil::StartupFailedExitCode);
    }
}

// Sends the total so far and the part since base: with a total of 1200 and a base of 900 the step
// took 300 ms. The guard keeps a failing event log from ending the launch.
void KPLauncher::Report(int step, int sect, int64_t base) {
    int64_t total = _getRecordTime();
    Guard("_EventLog", [&] { _EventLog(step, sect, total, total - base, _firstLaunch); });
}

engine::Routine KPLauncher::_Launch() {
    step_ = 0;
    co_await GuardRoutine("_StartInitGDPR", [this] { return _StartInitGDPR(); });

    step_ = 1;
    // Starts the measurement afresh, so the time a player spends reading the consent dialog is not
    // counted as loading; gdprInitTime keeps it and is reported separately in step 4.
    _restartRecord();
    Guard("_EventLog", [&] { _EventLog(0, 0, 0, 0, _firstLaunch); });
    // Giving up the frame between steps lets the engine draw and handle input instead of freezing
    // through the whole launch.
    co_await engine::NextFrame{};

    step_ = 2;
    int64_t base = _getRecordTime();
    // Comes before the other services so that their messages reach the configured sinks.
    _InitLog();
    Report(1, 0, base);
    co_await engine::NextFrame{};

    step_ = 3;
    base = _getRecordTime();
    Guard("_InitEventLog", [this] { _InitEventLog(); });
    Report(2, 0, base);
    co_await engine::NextFrame{};

    step_ = 4;
    base = _getRecordTime();
    Report(3, 0, base);
    Guard("_EventLog", [&] { _EventLog(3, 1, gdprInitTime, gdprInitTime, _firstLaunch); });
    // These four routines are started without being awaited, so they overlap; what the launch
    // needs from them is collected through _launchCount.
    engine::Routines::Start(ownerId(),
                            GuardRoutine("_StartInitAppsflyer", [this] { return _StartInitAppsflyer(); }));
    engine::Routines::Start(ownerId(),
                            GuardRoutine("_LaunchGameModule", [this] { return _LaunchGameModule(); }));
    engine::Routines::Start(ownerId(), GuardRoutine("_StartQNInit", [this] { return _StartQNInit(); }));
    engine::Routines::Start(ownerId(), GuardRoutine("_StartAdsInit", [this] { return _StartAdsInit(); }));

    step_ = 5;
    while (_launchCount > 0) co_await engine::NextFrame{};
    // base is still the one from the beginning of step 4, so this duration covers starting the
    // jobs and waiting for them.
    Report(4, 0, base);
    base = _getRecordTime();
    co_await GuardRoutine("_RefreshGame", [this] { return _RefreshGame(); });

    // Set before the stopwatch stops, because OnApplicationFocus tests for 6 and would otherwise
    // start it again on the next focus.
    step_ = 6;
    Report(5, 0, base);
    _stopRecord();
    co_await engine::NextFrame{};

    step_ = 7;
    base = _getRecordTime();
    Report(6, 0, base);
    co_await engine::NextFrame{};
    step_ = 8;
    co_await engine::NextFrame{};
    step_ = 9;
    // From here on focus changes are ignored, whatever the node still receives before it is gone.
    finished_ = true;
    // Has to stay last: the node carries this launcher, so its members must not be used
    // afterwards.
    engine::Destroy(node());
}

engine::Routine KPLauncher::_StartInitGDPR() {
    auto& cnf = KPAppCnfManager::GetInstance();
    std::string policy = cnf.GDPR_Policy_Url().value_or("");
    std::string service = cnf.GDPR_Service_Url().value_or("");
    // Without both addresses the dialog text cannot be filled in, so the consent step is skipped
    // and the launch goes on.
    if (policy.empty() || service.empty()) {
        gdprInitTime = static_cast<int32_t>(_getRecordTime());
        co_return;
    }
    // Must come before Init, which calls back immediately when consent is already stored;
    // resetting it later would wipe that answer and the wait below would not end.
    accept_ = false;
    std::weak_ptr<bool> alive = alive_;
    KPGdpr::Init(policy, service, [this, alive](bool success) {
        // The dialog may be answered after the launcher is gone, so the flag is checked before any
        // member is used.
        if (alive.expired() || !*alive.lock() || !success) return;
        accept_ = true;
        gdprInitTime = static_cast<int32_t>(_getRecordTime());
    });
    co_await engine::WaitUntil{[this] { return accept_; }};
}

void KPLauncher::_InitLog() {
    try {
        auto& cnf = KPAppCnfManager::GetInstance();
        KPLog::SinkList sinks;
        for (KPLogImpl impl : cnf.Log_Impls()) {
            switch (impl) {
                case KPLogImpl::ConsoleLog:
                    sinks.push_back(std::make_shared<ConsoleLog>());
                    break;
                case KPLogImpl::GUILog:
                    // A sink that could not be created comes back null and is left out of the
                    // list.
                    if (auto s = GUILog::CreateGUILog(engine::Key::Tab, true, 20)) sinks.push_back(s);
                    break;
                case KPLogImpl::FileLog:
                    sinks.push_back(std::make_shared<FileLog>(engine::platform::DataDir() / "log"));
                    break;
                case KPLogImpl::ErrorReportLog:
                    sinks.push_back(std::make_shared<ErrorReportLog>());
                    break;
                case KPLogImpl::ErrorDialogLog:
                    if (auto s = ErrorDialogLog::CreateDialogLog()) sinks.push_back(s);
                    break;
            }
        }
        // Reached only when the whole list was built; an exception from one sink skips it.
        KPLog::Init(cnf.Log_Level(), std::move(sinks));
    } catch (const std::exception& e) {
        // Goes to the engine log directly, since KPLog is the very thing that could not be set up.
        engine::LogMessage(engine::LogKind::Exception, std::string("log sinks: ") + e.what());
    } catch (...) {
        engine::LogMessage(engine::LogKind::Exception, "log sinks: unknown exception");
    }
}

void KPLauncher::_InitEventLog() {
    auto& cnf = KPAppCnfManager::GetInstance();
    std::string key = cnf.Flurry_Key().value_or("");
    if (key.empty()) {
        KPLog::Log("Flurry Key配置为空");
    } else {
        // Analytics and the record pipeline are caught separately, so a failure of the first does
        // not keep the second from starting.
        try {
            _StartAnalytics(key);
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, e.what());
        }
    }
    try {
        _StartRecordPipeline();
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, e.what());
    }
}

engine::Routine KPLauncher::_StartInitAppsflyer() {
    int64_t base = _getRecordTime();
    auto& cnf = KPAppCnfManager::GetInstance();
    std::string key = cnf.AppsFlyer_Key().value_or("");
    // Without a key nothing is started and no time is reported for section 2.
    if (key.empty()) co_return;
    _StartAttribution(cnf.AppsFlyer_Id().value_or(""), key);
    Report(3, 2, base);
}

engine::Routine KPLauncher::_LaunchGameModule() {
    int64_t base = _getRecordTime();
    engine::Node* holder = engine::Node::Create("GameLibMgr");
    // The library managers hang on this node and must survive scene changes and the end of the
    // launcher.
    engine::Scene::Instance().DontDestroyOnLoad(holder);
    Guard("_CreateLibManagers", [&] { _CreateLibManagers(holder); });
    co_await engine::NextFrame{};
    // Data comes before the modules. Both are guarded, so OnSubModuleInitFinished is reached even
    // if one of them throws.
    co_await GuardRoutine("_InitGameData", [this] { return _InitGameData(); });
    co_await GuardRoutine("_InitGameModule", [this] { return _InitGameModule(); });
    OnSubModuleInitFinished();
    Report(3, 3, base);
}

engine::Routine KPLauncher::_StartQNInit() {
    co_await engine::NextFrame{};
    auto stepTime = std::make_shared<int64_t>(_getRecordTime());
    std::weak_ptr<bool> alive = alive_;
    // Shared by all copies of finish. If _InitRemoteConfig calls finish and then throws, the call
    // in the handler does nothing and the count drops by one, not two.
    auto called = std::make_shared<bool>(false);
    auto finish = [this, alive, stepTime, called] {
        // Once only, and never into a launcher that is gone.
        if (*called || alive.expired() || !*alive.lock()) return;
        *called = true;
        // Releases one of the two completions step 5 waits for.
        --_launchCount;
        Report(3, 5, *stepTime);
    };
    try {
        _InitRemoteConfig(finish);
    } catch (const std::exception& e) {
        // A configuration service that fails to start must not hold the launch: local data it is.
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("_StartQNInit: ") + e.what());
        finish();
    }
    co_await engine::NextFrame{};
}

engine::Routine KPLauncher::_StartAdsInit() {
    int64_t base = _getRecordTime();
    co_await engine::NextFrame{};
    (void)base;
    Report(3, 4, _getRecordTime());
}

engine::Routine KPLauncher::_RefreshGame() {
    // Data is refreshed first, then the ads, then the module; a failure in one still lets the next
    // run.
    Guard("_RefreshGameData", [this] { _RefreshGameData(); });
    Guard("_RefreshAds", [this] { _RefreshAds(); });
    co_await GuardRoutine("_RefreshGameModule", [this] { return _RefreshGameModule(); });
}

void KPLauncher::_SetupAppCnf() { KPAppInfoUtil::SetupAppCnf(); }

std::vector<std::string> KPLauncher::GetTables() const { return {"config_game", "res", "bundle"}; }

engine::Routine KPLauncher::_InitGameData() { co_return; }
engine::Routine KPLauncher::_InitGameModule() { co_return; }
engine::Routine KPLauncher::_RefreshGameModule() { co_return; }
void KPLauncher::_EventLog(int, int, int64_t, int64_t, bool) {}
// Finishes at once, as there is nothing to fetch. An implementation that never calls finishAction
// would keep _launchCount above zero and hold the launch in step 5.
void KPLauncher::_InitRemoteConfig(std::function<void()> finishAction) { finishAction(); }
void KPLauncher::_CreateLibManagers(engine::Node*) {}
void KPLauncher::_StartAttribution(const std::string&, const std::string&) {}
void KPLauncher::_StartAnalytics(const std::string&) {}
void KPLauncher::_StartRecordPipeline() {}

}  // namespace sol
