/*
 * Shows and hides scene nodes found by name under the main canvas, and runs the slower changes as
 * routines behind the loading overlay. A move to the table sets the play mode, has the board
 * refreshed if that slot is set, and then starts EnterGame, which builds the table the first time
 * and only refreshes it later. Moves to the stage map go through ToStageView, while moves to the
 * main page happen at once. switching_ is a count, so a step that raises it must lower it on each
 * way out.
 */
#include "table/modes/game_mode_switch.h"

#include "core/services/core_services.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/services.h"
#include "foundation/singleton_obj.h"
#include "table/game_area_controller.h"
#include "table/game_table_service.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/main_area_controller.h"
#include "table/top_info_controller.h"
#include "ui/loading_mgr.h"
#include "ui/localization/localization_manager.h"
#include "ui/toast_mgr.h"

namespace sol {
namespace {

constexpr const char* kMainCanvasTag = "MainCanvas";
constexpr const char* kGameObjTag = "DontDestroyGameObj";

void SetPlayMode(PlayMode mode) { GameModeState::Instance().PlayMode = mode; }

}  // namespace

ModeSwitchServices& GameModeSwitch::Services() { return sol::Services::Get<ModeSwitchServices>(); }

void GameModeSwitch::ResetServicesForTests() { engine::ProcessState::Reset<ModeSwitchServices>(); }

GameModeSwitch* GameModeSwitch::Get() { return SingletonObj::GetIns<GameModeSwitch>(); }

engine::Node* GameModeSwitch::Canvas() const { return engine::Scene::Instance().FindWithTag(kMainCanvasTag); }

// The name may be a path, such as "UIArea/StageView". The result is null when the canvas or the
// node is absent, so callers test it.
engine::Node* GameModeSwitch::Area(const char* name) const {
    engine::Node* canvas = Canvas();
    return canvas ? canvas->Find(name) : nullptr;
}

// Tries the text slot first, then the localisation table, then the bare number, so a missing text
// for 102078 shows as "102078".
void GameModeSwitch::Toast(int id) {
    auto& s = Services();
    std::string text;
    if (s.text) text = s.text(id);
    if (text.empty()) text = LocalizationManager::Instance().GetText(id).value_or(std::to_string(id));
    ToastMgr::Open(text);
}

// The mode comes from the stored preference, so that must be written before this runs. A table
// service of another type is left alone.
void GameModeSwitch::ApplyModeToTable() {
    // The table service answers the card core's mode question.
    if (auto* service = dynamic_cast<GameTableService*>(&CoreServices::Table()))
        service->mode =
            GameModePrefs::Instance().IsChallengeMode() ? GameModeType::stage : GameModeType::traditional;
}

void GameModeSwitch::StartEnterGame(GameModeType mode) {
    engine::Routines::Start(ownerId(), EnterGame(mode));
}

void GameModeSwitch::SwitchMainToGame(GameModeType mode) {
    auto& s = Services();
    GameModePrefs::Instance().SetGameMode(mode);
    if (mode == GameModeType::stage) {
        SetPlayMode(PlayMode::Chapter);
        bool ready = s.challengeBackgroundReady ? s.challengeBackgroundReady() : true;
        if (!ready) {
            Toast(kToastNoBackground);
            SetPlayMode(PlayMode::Normal);
            // Only the play mode has to be put back: the overlay is not open and switching_ is not
            // raised yet.
            return;
        }
    } else {
        SetPlayMode(PlayMode::Traditional);
    }
    LoadingMgr::Open();
    // Raised before the refresh starts, since done may run inside that very call, as it does when
    // refreshBoard is unset.
    ++switching_;
    auto done = [this, mode](bool success) {
        --switching_;
        // Free play enters even after a failed refresh; the challenge needs a success and
        // otherwise stays on the main page.
        if (success || mode == GameModeType::traditional) {
            StartEnterGame(mode);
        } else {
            SetPlayMode(PlayMode::Normal);
            LoadingMgr::Close();
            Toast(kToastRefreshFailed);
        }
    };
    if (s.refreshBoard) s.refreshBoard(done);
    else done(true);
}

engine::Routine GameModeSwitch::EnterGame(GameModeType mode) {
    ++switching_;
    LoadingMgr::Open();
    if (isTableBuilt) {
        EnterTable();
        LoadingMgr::Close();
        --switching_;
        co_return;
    }
    // Set before the first co_await, so an entry that starts during the build takes the short path
    // and does not build a second table.
    isTableBuilt = true;
    OpenGame();
    co_await PreloadForTable();
    co_await engine::NextFrame{};
    // The mode's own step: both modes wait one frame.
    (void)mode;
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    co_await AttachTableControllers();
    // The main page goes only after the table's refresh has ended, and the overlay closes last, so
    // the change stays covered.
    HideMainArea();
    LoadingMgr::Close();
    --switching_;
}

void GameModeSwitch::OpenGame() {
    if (engine::Node* game = Area("GameArea")) game->SetActive(true);
    if (engine::Node* hint = Area("MoveHintArea")) hint->SetActive(true);
}

void GameModeSwitch::EnterTable() {
    OpenGame();
    HideMainArea();
    ApplyModeToTable();
    if (engine::Node* game = Area("GameArea"))
        if (auto* c = game->GetComponent<GameAreaController>()) c->RefreshTable();
}

// Spreads the preloading over several frames. Only cacheResOnStartUp is a routine that is awaited;
// the other slots are plain calls. An unset slot is skipped, but the frame waits stay.
engine::Routine GameModeSwitch::PreloadForTable() {
    auto& s = Services();
    engine::Node* gameObj = engine::Scene::Instance().FindWithTag(kGameObjTag);
    if (KPAppCnfManager::GetInstance().Runtime_Debug() && s.debugOverlays) s.debugOverlays(gameObj);
    KPLog::Log("---------------------------- 开始预加载资源------------------------");
    if (s.cacheResOnStartUp) co_await s.cacheResOnStartUp();
    co_await engine::NextFrame{};
    if (s.onEnterGame) s.onEnterGame();
    co_await engine::NextFrame{};
    KPLog::Log("---------------------------- 预加载资源结束------------------------");
    co_await engine::NextFrame{};
    if (s.cacheResOnPlayingBegin) s.cacheResOnPlayingBegin();
}

engine::Routine GameModeSwitch::AttachTableControllers() {
    auto& s = Services();
    engine::Node* game = Area("GameArea");
    engine::Node* hint = Area("MoveHintArea");
    if (!game) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "GameArea missing: the table cannot be built");
        co_return;
    }
    // Runs before the lookup below, so a GameAreaController added by this slot is used and not
    // doubled.
    if (s.attachControllers) s.attachControllers(game, hint);
    auto* controller = game->GetComponent<GameAreaController>();
    if (!controller) controller = game->AddComponent<GameAreaController>();
    if (auto* top = game->GetComponentInChildren<TopInfoController>(true))
        top->onBack = [this] { SwitchGameToMain(); };
    // The refresh's first step makes the table service; the mode goes to it before the deal.
    engine::RoutineHandle refresh =
        engine::Routines::Start(controller->ownerId(), controller->Refresh(Area("UIArea")));
    ApplyModeToTable();
    // The refresh belongs to the controller, so this routine polls its handle; the overlay stays
    // open until it stops running.
    co_await engine::WaitUntil{[refresh] { return !engine::Routines::IsRunning(refresh); }};
}

void GameModeSwitch::LeaveTable() {
    if (engine::Node* game = Area("GameArea")) {
        if (auto* c = game->GetComponent<GameAreaController>()) c->OnGameBack();
        game->SetActive(false);
    }
    if (engine::Node* hint = Area("MoveHintArea")) hint->SetActive(false);
}

void GameModeSwitch::ShowMainArea() {
    engine::Node* main = Area("MainArea");
    if (!main) return;
    // Done while the page is still hidden, so the old background is not seen first.
    if (auto* c = main->GetComponent<MainAreaController>()) c->RefreshBg();
    main->SetActive(true);
}

void GameModeSwitch::HideMainArea() {
    if (engine::Node* main = Area("MainArea")) main->SetActive(false);
}

void GameModeSwitch::HideStageView() {
    if (engine::Node* view = Area("UIArea/StageView")) view->SetActive(false);
}

// Stores the challenge mode whichever mode was played, and needs no overlay, as nothing here
// waits.
void GameModeSwitch::SwitchGameToMain() {
    LeaveTable();
    GameModePrefs::Instance().SetChallengeMode();
    SetPlayMode(PlayMode::Normal);
    ShowMainArea();
}

engine::Routine GameModeSwitch::ShowStageView(UIMessagePtr message) {
    auto& s = Services();
    engine::Node* ui = Area("UIArea");
    engine::Node* view = ui ? ui->Find("StageView") : nullptr;
    if (!view && ui && s.loadStageView) {
        view = s.loadStageView(ui);
        if (view) {
            // Later calls and ToStageView look the view up by this name; under another name it
            // would be loaded again each time.
            view->SetName("StageView");
            view->SetActive(false);
        }
    }
    if (!view) {
        // Without its resource the map cannot be shown; the current screen stays.
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "ui/StageView could not be loaded");
        co_return;
    }
    view->SetActive(true);
    if (s.refreshStageView) co_await s.refreshStageView(view, message);
    co_await engine::NextFrame{};
}

engine::Routine GameModeSwitch::ToStageView(bool fromTable, UIMessagePtr message) {
    ++switching_;
    LoadingMgr::Open();
    co_await ShowStageView(std::move(message));
    // ShowStageView returns no result, so the view's presence tells whether it worked. The old
    // screen goes only after the map is up.
    if (Area("UIArea/StageView")) {
        if (fromTable) LeaveTable();
        else HideMainArea();
    }
    LoadingMgr::Close();
    --switching_;
}

void GameModeSwitch::SwitchFromMainToStageView() {
    engine::Routines::Start(ownerId(), ToStageView(false, nullptr));
}

void GameModeSwitch::SwitchGameToStageView(UIMessagePtr message) {
    engine::Routines::Start(ownerId(), ToStageView(true, std::move(message)));
}

void GameModeSwitch::SwitchFromStageViewToMain() {
    SetPlayMode(PlayMode::Normal);
    HideStageView();
    ShowMainArea();
}

void GameModeSwitch::SwitchStageViewToGame() {
    LoadingMgr::Open();
    SetPlayMode(PlayMode::Chapter);
    auto done = [this](bool success) {
        // On failure the map stays open; only the play mode and the overlay are put back.
        if (success) {
            StartEnterGame(GameModeType::stage);
            HideStageView();
        } else {
            SetPlayMode(PlayMode::Normal);
            LoadingMgr::Close();
            Toast(kToastRefreshFailed);
        }
    };
    if (Services().refreshBoard) Services().refreshBoard(done);
    else done(true);
}

// Enters the table whatever the refresh answers. The preference is written first because
// ApplyModeToTable reads it during the entry.
void GameModeSwitch::SwitchFromStageToTraditionalGame() {
    GameModePrefs::Instance().SetFreedomMode();
    SetPlayMode(PlayMode::Traditional);
    LoadingMgr::Open();
    auto done = [this](bool) {
        StartEnterGame(GameModeType::traditional);
        HideStageView();
    };
    if (Services().refreshBoard) Services().refreshBoard(done);
    else done(true);
}

}  // namespace sol
