#pragma once
// The launcher: one component on the first screen that runs the whole start-up in a fixed order,
// spread over frames so the splash keeps drawing, and times every step. The game derives its own
// launcher and fills the hooks. When the sequence ends the launcher destroys its own node.
//
// Every hook runs guarded: a module that throws is logged fatal and start-up goes on, so one
// broken module cannot keep the splash up for ever.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

// Elapsed milliseconds of the launch, paused while the app has no focus. Reads the engine clock
// (the fake clock in headless runs and tests).
class LaunchStopwatch {
public:
    using ClockFn = std::function<double()>;  // seconds
    explicit LaunchStopwatch(ClockFn clock = {});
    void Start();    // start or resume
    void Restart();  // zero and run
    void Stop();     // pause
    int64_t ElapsedMilliseconds() const;
    bool IsRunning() const { return running_; }

private:
    double Now() const;
    ClockFn clock_;
    double accumulated_ = 0;
    double startedAt_ = 0;
    bool running_ = false;
};

class KPLauncher : public engine::Component {
public:
    static constexpr const char* kConfigBrokenMessage = "App配置信息解析有误，不应该继续";

    KPLauncher();
    ~KPLauncher() override;

    // Creation: app info, the app configuration and its dump, then the upgrade hook.
    void Awake() override;
    // First frame: the launch.
    void Start() override;
    void OnApplicationFocus(bool focused) override;

    // The game-module job reports its end here.
    void OnSubModuleInitFinished() { --_launchCount; }

    int32_t gdprInitTime = 0;
    bool _firstLaunch = false;
    int32_t _launchCount = 2;

    // True once the last step ran (the node is being destroyed).
    bool launchFinished() const { return finished_; }
    // The last step reached (0..9), for the splash and tests.
    int currentStep() const { return step_; }
    LaunchStopwatch& stopwatch() { return _stopwatch; }

    // Table names handed to the configuration service, in order.
    virtual std::vector<std::string> GetTables() const;

protected:
    // Reads the app configuration (the package's encrypted table and app-info asset).
    virtual void _SetupAppCnf();
    virtual void _AppUpgrade() {}
    virtual engine::Routine _InitGameData();
    virtual engine::Routine _InitGameModule();
    virtual void _RefreshAds() {}
    virtual void _RefreshGameData() {}
    virtual engine::Routine _RefreshGameModule();
    virtual void _EventLog(int step, int sect, int64_t totalTime, int64_t stepTime, bool firstLaunch);
    virtual void _InitEventLog();

    // Module seams whose services live in later folders (the game supplies them).
    // Consent: base asks KPGdpr when both addresses are configured.
    virtual engine::Routine _StartInitGDPR();
    // The configuration service: SetCsvModelTypeMapper(GetTables()) and Initialize(finish). The
    // base has no service and finishes at once.
    virtual void _InitRemoteConfig(std::function<void()> finishAction);
    // Framework managers on "GameLibMgr" (session, downloads, resources, atlases).
    virtual void _CreateLibManagers(engine::Node* gameLibMgr);
    // Attribution SDK start with (app id, dev key); the base has none.
    virtual void _StartAttribution(const std::string& appId, const std::string& devKey);
    // Analytics SDK start and record pipeline; the base has none.
    virtual void _StartAnalytics(const std::string& key);
    virtual void _StartRecordPipeline();

    void _startRecord() { _stopwatch.Start(); }
    void _restartRecord() { _stopwatch.Restart(); }
    int64_t _getRecordTime() const { return _stopwatch.ElapsedMilliseconds(); }
    void _stopRecord() { _stopwatch.Stop(); }

    // Runs a hook and logs fatal (domain -2) what it throws; the launch goes on.
    static void Guard(const char* what, const std::function<void()>& body);
    static engine::Routine GuardRoutine(const char* what, std::function<engine::Routine()> make);

private:
    void _StartLaunch();
    engine::Routine _Launch();
    void _InitLog();
    engine::Routine _StartInitAppsflyer();
    engine::Routine _LaunchGameModule();
    engine::Routine _StartQNInit();
    engine::Routine _StartAdsInit();
    engine::Routine _RefreshGame();
    void Report(int step, int sect, int64_t base);

    LaunchStopwatch _stopwatch;
    bool accept_ = false;
    bool finished_ = false;
    int step_ = -1;
    std::shared_ptr<bool> alive_;  // lets late callbacks see the launcher is gone
};

}  // namespace sol
