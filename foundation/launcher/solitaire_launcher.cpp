/*
 * Fills the launcher's hooks with steps read from one shared SolitaireLaunchModules, where an
 * empty entry is skipped. The hooks that load areas or refresh the managers are coroutines that
 * wait a frame between stages, while the data and ads hooks finish in one call. The nodes made in
 * _InitGameModule stay in fields, and _RefreshCoreplay needs mainArea from there, so the areas
 * must be loaded before the module refresh. A launch report enters through _EventLog, which looks
 * it up in the two tables below, sends it to two channels and then passes on its progress value.
 */
#include "foundation/launcher/solitaire_launcher.h"

#include "engine/platform/settings.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/lifecycle/loom.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/services.h"
#include "foundation/upgrade/kp_upgrade_helper.h"

namespace sol {
namespace {

// Names and progress of the launch report, by step and section.
const std::vector<std::vector<const char*>> kStepNames = {
    {""},
    {""},
    {"launch_step2_sl"},
    {"launch_step3_0_upgrade", "launch_step3_1_gdpr", "launch_step3_2_af", "launch_step3_3_gf",
     "launch_step3_4_ads", "launch_step3_5_qn"},
    {"launch_step4_init"},
    {"launch_step5_refresh"},
    {"launch_step6_finish"},
};
// Must keep the same shape as kStepNames, because LaunchStepInfo checks its indices against the
// names only. Step 3, section 3, for example, is launch_step3_3_gf with progress 95.
const std::vector<std::vector<int>> kStepProgress = {{10}, {12},  {19}, {20, 30, 22, 95, 32, 85},
                                                     {99}, {100}, {100}};

// Takes the step time before the total, the reverse of _EventLog. With (true, 120, 900) the list
// is launch_type "first", launch_init_time 120, launch_total_time 900. The times are widened to
// int64_t, the only integer a LaunchParams value can hold.
LaunchParams ReportParams(bool firstLaunch, int32_t stepTime, int32_t totalTime) {
    return {{{"launch_type", std::string(firstLaunch ? "first" : "not_first")},
             {"launch_init_time", int64_t{stepTime}},
             {"launch_total_time", int64_t{totalTime}}}};
}

std::string ValueText(const LaunchParams::Value& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LaunchParams::Texts() const {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [key, value] : values) texts.emplace_back(key, ValueText(value));
    return texts;
}

// Searches in report order, and the first match wins. A key that holds an empty text looks the
// same to the caller as a missing key.
std::string LaunchParams::Text(const std::string& key) const {
    for (const auto& [k, value] : values)
        if (k == key) return ValueText(value);
    return {};
}

// The hooks read these lists live, without a copy, so a module must register its steps before the
// hook that uses them runs.
SolitaireLaunchModules& SolitaireLauncher::Modules() { return Services::Get<SolitaireLaunchModules>(); }

void SolitaireLauncher::ResetModulesForTests() { engine::ProcessState::Reset<SolitaireLaunchModules>(); }

// Either out pointer may be null, and neither is written when the result is false. Steps run from
// 0 to 6 and only step 3 has several sections, so (3, 5) is found while (4, 1) and (7, 0) are not.
bool SolitaireLauncher::LaunchStepInfo(int step, int sect, std::string* name, int* progress) {
    if (step < 0 || step >= static_cast<int>(kStepNames.size()) || sect < 0 ||
        sect >= static_cast<int>(kStepNames[static_cast<size_t>(step)].size()))
        return false;
    if (name) *name = kStepNames[static_cast<size_t>(step)][static_cast<size_t>(sect)];
    if (progress) *progress = kStepProgress[static_cast<size_t>(step)][static_cast<size_t>(sect)];
    return true;
}

// Appends to the base list, so the base tables keep their place at the front and reach the
// configuration service first.
std::vector<std::string> SolitaireLauncher::GetTables() const {
    std::vector<std::string> tables = KPLauncher::GetTables();
    for (const char* name :
         {"config_system", "config_solitaire_ad", "config_image", "handDatabase", "winanim", "language",
          "impact", "level", "item", "drop", "feedback", "res_cache", "investigation", "activity",
          "player_init", "updateVersion", "chapter", "section"})
        tables.emplace_back(name);
    return tables;
}

void SolitaireLauncher::_AppUpgrade() {
    MoveOldPreferences();
    // After the move: the upgrade steps tell a new player by the moved first-login version.
    KPUpgradeMgr::Instance().StartUpgrade(SolitaireUpgradeSets());
}

void SolitaireLauncher::MoveOldPreferences() {
    if (KPPreferences::HasKey(kMigratedKey)) return;
    // The old cold-launch count in the engine settings shows that there is something to move.
    // Without it the marker stays unset, so this test is made again at the next launch.
    if (!engine::Settings::Instance().HasKey(KPFConstants::PREF_KEY_COLD_LAUNCH_COUNT)) return;
    // The keys are split into three lists by value type, so a key added here belongs in the list
    // of the type it was stored with.
    std::vector<std::string> strings = {"pref_key_country",
                                        "pref_key_country_s",
                                        "pref_key_uuid",
                                        "pref_key_ads_id",
                                        "kpf_pref_key_first_login_time",
                                        "kpf_pref_key_first_login_app_ver",
                                        "kpf_first_login_time_long",
                                        "kpf_device_id",
                                        "ss_pref_key_session_end_time",
                                        "first_session_total_time",
                                        "ss_pref_key_first_session_end_time",
                                        "first_session_start_time",
                                        "AbconfigId",
                                        "ServerLocalTimeStamp",
                                        "lastActiveTime",
                                        "lastRequestTime",
                                        "KPQuillonApplicationVersionKey"};
    std::vector<std::string> ints = {"pref_key_user_segment",
                                     "kpf_cold_launch_count",
                                     "kpf_login_days_count",
                                     KPFConstants::PREF_KEY_APP_FOCUS_COUNT_TODAY(),
                                     "AbtestCode",
                                     "UpdateStatusCode",
                                     "ActionCount",
                                     "UserSegment",
                                     "KPQuillonSyncAssetDataSuccKey",
                                     "KPRemoteConfigManagerUpdateCodeKey",
                                     "KpAbTestPrefIsTestUser",
                                     "IsSampleUSer"};
    std::vector<std::string> floats = {"SampleRatio"};
    KPPreferences::MigratePrefsData(strings, ints, floats);
    // Written last: if the move throws, the marker stays unset and the next launch can try again.
    KPPreferences::SetInt(kMigratedKey, 1);
}

engine::Node* SolitaireLauncher::MainCanvas() {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(kMainCanvasTag);
    if (!canvas) {
        canvas = engine::Node::Create("MainCanvas");
        // The search above goes by this tag, so a later call finds this canvas instead of making a
        // second one.
        canvas->SetTag(kMainCanvasTag);
        canvas->rect().Stretch();
    }
    return canvas;
}

// Runs the steps strictly one after another; a step with both parts runs its action first, then
// its routine. The list is held by reference across frames, so it must not change until the
// routine has ended.
engine::Routine SolitaireLauncher::RunSteps(const std::vector<LaunchStep>& steps) {
    for (const LaunchStep& step : steps) {
        std::string what = step.name;
        if (step.action) Guard(what.c_str(), step.action);
        if (step.routine) co_await GuardRoutine(what.c_str(), step.routine);
    }
}

engine::Routine SolitaireLauncher::_InitGameData() { co_await engine::NextFrame{}; }

// Builds the screen in six stages with a frame between them. An area that cannot be made leaves
// its field null and the later stages still run, so users of these fields must check for null.
engine::Routine SolitaireLauncher::_InitGameModule() {
    auto& m = Modules();
    auto load = [&](const char* resource, engine::Node* canvas) -> engine::Node* {
        if (!m.loadArea) return nullptr;
        engine::Node* area = nullptr;
        // When loadArea throws, Guard logs it and area is still null, so a failed load and a
        // missing loader look the same to the stages below.
        Guard(resource, [&] { area = m.loadArea(resource, canvas); });
        return area;
    };
    // 1
    if (m.setLanguage) Guard("setLanguage", m.setLanguage);
    engine::Node* canvas = MainCanvas();
    co_await engine::NextFrame{};
    // 2
    if ((gameAreaCanvas = load("ui/GameArea", canvas))) {
        gameAreaCanvas->SetName("GameArea");
        gameAreaCanvas->SetActive(false);
    }
    co_await engine::NextFrame{};
    // 3
    if ((uiAreaCanvas = load("ui/UIArea", canvas))) {
        uiAreaCanvas->SetName("UIArea");
        if (m.uiAreaRefresh) {
            engine::Node* ui = uiAreaCanvas;
            co_await GuardRoutine("UIAreaController.Refresh", [&m, ui] { return m.uiAreaRefresh(ui); });
        }
    }
    co_await engine::NextFrame{};
    // 4
    if ((moveHintArea = load("ui/MoveHintArea", canvas))) {
        moveHintArea->SetName("MoveHintArea");
        moveHintArea->SetActive(false);
    }
    co_await engine::NextFrame{};
    // 5
    if ((mainArea = load("ui/MainArea", canvas))) {
        mainArea->SetName("MainArea");
        if (uiAreaCanvas) uiAreaCanvas->SetAsLastSibling();  // views draw above the main page
        // The mode switch and the loading window are set up only when the main area exists. The
        // toast window in stage 6 does not depend on it.
        if (m.createModeSwitch) Guard("GameModeSwitch", [&] { m.createModeSwitch(canvas); });
        if (m.loadingInit) co_await GuardRoutine("LoadingMgr.Init", m.loadingInit);
    }
    co_await engine::NextFrame{};
    // 6
    if (m.toastInit) co_await GuardRoutine("ToastMgr.Init", m.toastInit);
    co_await engine::NextFrame{};
}

void SolitaireLauncher::_RefreshGameData() {
    // Each step guarded on its own: one broken module leaves the others running.
    for (const LaunchStep& step : Modules().refreshGameData)
        if (step.action) Guard(step.name.c_str(), step.action);
}

// The position in the list matters: entry 0 runs before Loom is initialised and the rest run after
// it. With an empty list Loom is still initialised, and the loop from 1 does nothing.
void SolitaireLauncher::_RefreshAds() {
    auto& steps = Modules().refreshAds;
    if (!steps.empty() && steps.front().action) Guard(steps.front().name.c_str(), steps.front().action);
    Guard("Loom.Initialize", [] { Loom::Initialize(); });
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].action) Guard(steps[i].name.c_str(), steps[i].action);
}

// Walks the 11 lists of refreshGameModule in order, one index at a time. Before the list of step 0
// it creates the tagged GameObj node and marks it to survive scene loads, so steps can already
// rely on it.
engine::Routine SolitaireLauncher::_RefreshGameModule() {
    auto& m = Modules();
    for (size_t step = 0; step < m.refreshGameModule.size(); ++step) {
        if (step == 0) {
            engine::Node* gameObj = engine::Node::Create("GameObj");
            gameObj->SetTag(kGameObjTag);
            engine::Scene::Instance().DontDestroyOnLoad(gameObj);
        }
        co_await RunSteps(m.refreshGameModule[step]);
        // Comes after the step's own list, so the main page refreshes once the managers of steps 0
        // to 9 have had their turn, and before step 10.
        if (step == 9) co_await GuardRoutine("_RefreshCoreplay", [this] { return _RefreshCoreplay(); });
        // Waits only between steps; after the last index the routine ends at once.
        if (step + 1 < m.refreshGameModule.size()) co_await engine::NextFrame{};
    }
}

// Has no guard of its own and relies on the GuardRoutine around its call. A throw from
// mainAreaRefresh therefore also skips the frame wait below.
engine::Routine SolitaireLauncher::_RefreshCoreplay() {
    auto& m = Modules();
    if (m.mainAreaRefresh && mainArea) co_await m.mainAreaRefresh(mainArea);
    co_await engine::NextFrame{};
}

// A step or section outside the table is logged fatal and changes nothing else, not even the
// progress. An entry with an empty name sends no event but still updates the progress.
void SolitaireLauncher::_EventLog(int step, int sect, int64_t totalTime, int64_t stepTime, bool firstLaunch) {
    std::string name;
    if (!LaunchStepInfo(step, sect, &name, nullptr)) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "启动第{0}步第{1}阶段未配置", step, sect);
        return;
    }
    if (!name.empty()) {
        auto total = static_cast<int32_t>(totalTime);
        auto st = static_cast<int32_t>(stepTime);
        // The channels are guarded apart, so a throw in one neither silences the other nor stops
        // the progress update.
        Guard("_FlurryLog", [&] { _FlurryLog(name, firstLaunch, st, total); });
        Guard("_ESLog", [&] { _ESLog(name, firstLaunch, st, total); });
    }
    _SyncProgress(step, sect);
}

void SolitaireLauncher::_FlurryLog(const std::string& key, bool firstLaunch, int32_t stepTime,
                                   int32_t totalTime) {
    if (Modules().analyticsEvent)
        Modules().analyticsEvent(key, ReportParams(firstLaunch, stepTime, totalTime));
}

void SolitaireLauncher::_ESLog(const std::string& key, bool firstLaunch, int32_t stepTime,
                               int32_t totalTime) {
    if (Modules().recordEvent) Modules().recordEvent(key, ReportParams(firstLaunch, stepTime, totalTime));
}

// Passes on the table value as it stands, with no running maximum. Within step 3, section 1 gives
// 30 and section 2 gives 22, so a listener must not assume that the numbers grow with the section.
void SolitaireLauncher::_SyncProgress(int step, int sect) {
    int progress = 0;
    if (OnLaunchProgress && LaunchStepInfo(step, sect, nullptr, &progress)) OnLaunchProgress(progress);
}

// Exactly one side owns finishAction: a registered service receives it and must call it, and
// otherwise it is called here before returning.
void SolitaireLauncher::_InitRemoteConfig(std::function<void()> finishAction) {
    if (Modules().remoteConfig) Modules().remoteConfig(GetTables(), std::move(finishAction));
    else finishAction();  // no configuration service: local data only
}

void SolitaireLauncher::_CreateLibManagers(engine::Node* gameLibMgr) {
    if (Modules().libManagers) Modules().libManagers(gameLibMgr);
}

void SolitaireLauncher::_StartAttribution(const std::string& appId, const std::string& devKey) {
    if (Modules().attribution) Modules().attribution(appId, devKey);
}

// The first event goes out only after the kit has been started; with no starter registered it is
// not sent, even if analyticsEvent is set.
void SolitaireLauncher::_StartAnalytics(const std::string& key) {
    if (!Modules().analytics) return;
    Modules().analytics(key);
    if (Modules().analyticsEvent) Modules().analyticsEvent("a Dorvale Flurry Log", {});
}

void SolitaireLauncher::_StartRecordPipeline() {
    if (Modules().recordPipeline) Modules().recordPipeline();
}

}  // namespace sol
