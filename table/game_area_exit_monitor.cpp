#include "table/game_area_exit_monitor.h"

#include <functional>

#include "core/player/saved_game_manager.h"
#include "core/player/user_behaviour_counters.h"
#include "engine/input/input.h"
#include "engine/platform/app_identity.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// The close action is one shared action, made at its first use.
const std::function<void()>& CloseAction() {
    static const std::function<void()> close = [] {
        UIViewManager::Instance().Close(BackKeyHandler::DialogView);
    };
    return close;
}

}  // namespace

void QuitConfirmHandler::Quit() {
    UserBehaviourCounters::SetLateSessionReport(1);
    if (source_ == QuitRequestSource::Setting) UIHooks::Get().Log("QuitButtonClicked");
    UIViewManager::Instance().Close(BackKeyHandler::DialogView);
    BackKeyHandler::QuitApp();
}

void BackKeyHandler::QuitApp() {
    // The game in play must survive the quit, whatever happens after the request.
    GameSessionData& data = GameSessionData::Instance();
    const GamePlayState s = data.PlayState();
    if (s == GamePlayState::STARTED || s == GamePlayState::PLAYING || s == GamePlayState::AUTO_COMPLETE)
        SavedGameManager::Instance().SaveCurrentGame();
    KPLog::Log("quit confirmed: the app quits");
    engine::platform::RequestQuit(0);
}

void BackKeyHandler::ShowQuitConfirm(engine::SpritePtr titleSprite, engine::SpritePtr quitSprite,
                                     engine::SpritePtr closeSprite, QuitRequestSource source) {
    auto handler = std::make_shared<QuitConfirmHandler>(source);
    auto msg = std::make_shared<TwoButtonDialogMsg>(
        TitleTextId, std::move(titleSprite), QuitTextId, std::move(quitSprite),
        [handler] { handler->Quit(); }, CloseTextId, std::move(closeSprite), CloseAction());
    // A question that cannot be asked leaves the table as it is.
    UIViewManager::Instance().Open(DialogView, msg, [](const std::string&) {
        KPLog::LogWarning("the quit question cannot open; the game goes on");
    });
}

void GameAreaExitMonitor::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    UIViewManager& views = UIViewManager::Instance();
    // A press an open view took (it may have closed in this frame) is not the table's.
    if (views.HandleBackKey() || !views.IsNoViewOpen()) return;
    BackKeyHandler::ShowQuitConfirm(nullptr, nullptr, nullptr, QuitRequestSource::GamePage);
}

}  // namespace sol
