#include "app/persistence_hooks.h"

#include "core/player/user_data_db.h"
#include "engine/core/process_state.h"
#include "engine/platform/app_events.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_writer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/lifecycle/loom.h"
#include "foundation/record/sl_loop_thread.h"
#include "table/game_area_controller.h"

namespace sol {
namespace {

// The pause listener's token; AppEvents drops the listener itself in the process reset.
struct HookState {
    int pauseToken = 0;
};

int& PauseToken() { return engine::ProcessState::Get<HookState>().pauseToken; }

GameAreaController* Table() {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    engine::Node* area = canvas ? canvas->Find("GameArea") : nullptr;
    return area ? area->GetComponent<GameAreaController>() : nullptr;
}

}  // namespace

void PersistenceHooks::Install() {
    if (PauseToken() != 0) return;
    engine::platform::RemoveStaleTempFiles(engine::platform::DataDir());
    PauseToken() = engine::platform::AppEvents::AddPauseListener([](bool paused) {
        if (!paused) return;
        if (GameAreaController* table = Table()) table->SaveIfPlaying();
        engine::platform::StoreWriter::Instance().FlushAll();
    });
}

void PersistenceHooks::OnQuit() {
    if (GameAreaController* table = Table()) table->SaveIfPlaying();
    if (KPFSessionMgr::Instance().IsInitialised()) {
        KPFSessionMgr::Instance().HandleApplicationQuit();
        // The end listeners book the play time and the session counters now.
        Loom::Update();
    }
    UserDataDB::Instance().Checkpoint();
    engine::platform::StoreWriter::Instance().FlushAll();
    // The records posted so far reach their rings and an upload in flight is answered; a stuck
    // disk or a silent server does not hold the quit.
    SLLoopThread::Instance().Shutdown(std::chrono::seconds(2), std::chrono::seconds(5));
}

void PersistenceHooks::ResetForTests() {
    if (PauseToken() != 0) engine::platform::AppEvents::RemoveListener(PauseToken());
    PauseToken() = 0;
}

}  // namespace sol
