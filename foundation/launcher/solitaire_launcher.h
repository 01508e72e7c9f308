#pragma once
// The game's launcher: what the game loads at start-up and in which order (configuration tables,
// the one-time move of old preferences, the screen areas, the game managers) and the launch
// report with its progress values. The game's modules live in later folders: each registers its
// steps in SolitaireLaunchModules (a service, foundation/services.h), and a module that is not
// there simply has no step.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/launcher/kp_launcher.h"

namespace engine {
class Node;
}

namespace sol {

// A launch report's parameters in their report order, each a text or an integer (the event kit
// sends the times as numbers, the analytics channel as texts).
struct LaunchParams {
    using Value = std::variant<std::string, int64_t>;
    std::vector<std::pair<std::string, Value>> values;

    std::vector<std::pair<std::string, std::string>> Texts() const;
    // The value of key as text; empty when absent.
    std::string Text(const std::string& key) const;
};

// One named module step: a plain action, or a frame-stepped routine run to its end.
struct LaunchStep {
    std::string name;
    std::function<void()> action;
    std::function<engine::Routine()> routine;
};

struct SolitaireLaunchModules {
    using Default = SolitaireLaunchModules;  // no module steps
    // The configuration service: map the tables, start it, call finish once when its start-up is
    // over (at the latest when its own wait ran out).
    std::function<void(const std::vector<std::string>& tables, std::function<void()> finish)> remoteConfig;
    // Framework managers created on "GameLibMgr".
    std::function<void(engine::Node* gameLibMgr)> libManagers;
    std::function<void(const std::string& appId, const std::string& devKey)> attribution;
    std::function<void(const std::string& key)> analytics;
    std::function<void()> recordPipeline;
    // The two channels of the launch report.
    std::function<void(const std::string& name, const LaunchParams& params)> analyticsEvent;
    std::function<void(const std::string& name, const LaunchParams& params)> recordEvent;

    // Screen areas: makes the named area ("ui/GameArea", "ui/UIArea", "ui/MoveHintArea",
    // "ui/MainArea") under the main canvas; null when it cannot be made.
    std::function<engine::Node*(const std::string& resource, engine::Node* canvas)> loadArea;
    // Makes the UI area the root of all views.
    std::function<engine::Routine(engine::Node* uiArea)> uiAreaRefresh;
    // After the main page exists: the mode switch on the canvas, then the loading and toast windows.
    std::function<void(engine::Node* canvas)> createModeSwitch;
    std::function<engine::Routine()> loadingInit;
    std::function<engine::Routine()> toastInit;
    std::function<void()> setLanguage;

    std::vector<LaunchStep> refreshGameData;
    std::vector<LaunchStep> refreshAds;
    // One entry per frame of the game-module refresh (steps 0 to 10).
    std::array<std::vector<LaunchStep>, 11> refreshGameModule;
    // The main page's own refresh (step 9).
    std::function<engine::Routine(engine::Node* mainArea)> mainAreaRefresh;
};

class SolitaireLauncher : public KPLauncher {
public:
    static constexpr const char* kMainCanvasTag = "MainCanvas";
    static constexpr const char* kGameObjTag = "DontDestroyGameObj";
    static constexpr const char* kMigratedKey = "perfs_migrated";

    static SolitaireLaunchModules& Modules();
    static void ResetModulesForTests();

    // Name and progress of a (step, section) of the report; false when it is not in the table.
    static bool LaunchStepInfo(int step, int sect, std::string* name, int* progress);

    engine::Node* gameAreaCanvas = nullptr;
    engine::Node* mainArea = nullptr;
    engine::Node* uiAreaCanvas = nullptr;
    engine::Node* moveHintArea = nullptr;
    std::function<void(int percent)> OnLaunchProgress;

    std::vector<std::string> GetTables() const override;

protected:
    void _AppUpgrade() override;
    engine::Routine _InitGameData() override;
    engine::Routine _InitGameModule() override;
    void _RefreshAds() override;
    void _RefreshGameData() override;
    engine::Routine _RefreshGameModule() override;
    void _EventLog(int step, int sect, int64_t totalTime, int64_t stepTime, bool firstLaunch) override;

    void _InitRemoteConfig(std::function<void()> finishAction) override;
    void _CreateLibManagers(engine::Node* gameLibMgr) override;
    void _StartAttribution(const std::string& appId, const std::string& devKey) override;
    void _StartAnalytics(const std::string& key) override;
    void _StartRecordPipeline() override;

private:
    // The one-time move of older preference keys into KPPreferences.
    void MoveOldPreferences();
    engine::Routine _RefreshCoreplay();
    engine::Routine RunSteps(const std::vector<LaunchStep>& steps);
    engine::Node* MainCanvas();
    void _FlurryLog(const std::string& key, bool firstLaunch, int32_t stepTime, int32_t totalTime);
    void _ESLog(const std::string& key, bool firstLaunch, int32_t stepTime, int32_t totalTime);
    void _SyncProgress(int step, int sect);
};

}  // namespace sol
