/*
 * Walks a finished game through its end, with the session's play state as the gate between the
 * steps of a win: FINISHED while the record view or effect shows, FINISH_ANIMATION while the cards
 * fly, VICTORY_ANIMATION until the next deal. Steps that wait on a view or an effect continue in a
 * callback, and several of these recheck the state before acting. One win passes through the
 * settlement twice, first as AllCardCollected and then as FlyCardEnd.
 */
#include "table/area/game_end_flow.h"

#include "core/player/game_stats_recorder.h"
#include "core/player/player_level_manager.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"
#include "table/auto_complete_controller.h"
#include "table/banner_ads.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/stage_flow_controller.h"
#include "table/table_services.h"
#include "table/top_info_controller.h"
#include "ui/app_actions_helper.h"
#include "ui/game_end_services.h"
#include "ui/ui_view_manager.h"
#include "ui/ui_hooks.h"

namespace sol {

void GameEndFlow::OnAllCardCollected() {
    // Needs a won model and a session in FINISHED. PlayFlyAnimation moves the state on, so a
    // repeated call after that does not settle the win again.
    if (!parts_.model || !parts_.model->IsWon() || area_.Data().PlayState() != GamePlayState::FINISHED)
        return;
    parts_.winPending = false;
    if (parts_.autoCompleteController) parts_.autoCompleteController->OnAllCardCollected();
    SavedGameManager::Instance().SaveFinishedGame();
    area_.StopTimingSaveGame();
    GamePrefsStore::SetLastGameState(GameEndState::END);
    OnGameEndSettlement(GameEndReason::AllCardCollected);
    if (parts_.topInfoController) parts_.topInfoController->StopTimer();
    area_.GetHintController().NeedOverTimeHint = false;
    // True means that the record view has taken over, and its answer starts the flight through
    // OnRecordBreakEnd.
    if (CheckScoreRecordBreak()) return;
    PlayEffectThenFlyAnimation();
}

void GameEndFlow::PlayEffectThenFlyAnimation() {
    if (CoreServices::Config().GetInt("flycard_particle_effects_switch", 0) != 1) {
        PlayFlyAnimation();
        return;
    }
    const int kind = CoreServices::Config().GetInt("flycard_particle_effects_type", 0);
    TableServices::Effects().OnAllCardCollected(kind, area_.node(), WhileAlive([](GameAreaController& t) {
                                                    // If the state has changed while the effect played,
                                                    // for instance through a new deal, no cards fly.
                                                    if (t.Data().PlayState() == GamePlayState::FINISHED)
                                                        t.PlayFlyAnimation();
                                                }));
}

bool GameEndFlow::CheckScoreRecordBreak() {
    if (CoreServices::Table().GetGameMode() != GameModeType::traditional) return false;
    if (CoreServices::Config().GetInt("new_record_anim_switch", 0) != 1 || !area_.Data().IsScoreRecordBreak())
        return false;
    // Raised before it is logged, so the total includes this record: after two earlier ones the
    // log says 3.
    GamePrefsStore::IncScoreRecordBreakTimes();
    TableServices::Effects().OnEvent(TableEvent::ScoreRecordBreak);
    UIHooks::Get().Log("ScoreRecordBreaked",
                       {{"total_times", std::to_string(GamePrefsStore::GetScoreRecordBreakTimes())}});
    // The win animation follows the view's end, or its failure to open.
    CoreServices::UI().Open("UIRecordBreakView",
                            WhileAlive([](GameAreaController& t) { t.OnRecordBreakEnd(); }));
    return true;
}

void GameEndFlow::OnRecordBreakEnd() {
    engine::Timers::After(area_.ownerId(), 0.2, [this] {
        if (area_.Data().PlayState() == GamePlayState::FINISHED) area_.PlayFlyAnimation();
    });
}

void GameEndFlow::OnGameEndSettlement(GameEndReason reason) {
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    GameSessionData& d = area_.Data();
    switch (reason) {
        case GameEndReason::NoMoreMove:
            d.OnNoMoreMoves();
            info.OnGameFail();
            BannerAds::Get().StopViewTime();
            UserBehaviourCounters::AddTotalRound();
            UIHooks::Get().Log("GameFinished", {{"finish_type", "Lose"}});
            break;
        // The round and the win are counted here, before the cards fly. FlyCardEnd adds neither,
        // being the second settlement of the same game; it logs the finish instead.
        case GameEndReason::AllCardCollected:
            // The table model has paid the win into the live data already (bonus, statistics).
            UserBehaviourCounters::AddTotalRound();
            UserBehaviourCounters::AddWinRound();
            if (CoreServices::Table().GetGameMode() == GameModeType::traditional)
                GameEndServices::Gifts().AddWinningDraw();
            GameEndServices::Questionnaire().NoteWinningAmount();
            GameEndServices::Activities().UpdateTotalWinActivity();
            if (CoreServices::Table().GetGameMode() == GameModeType::stage) StageFlowController::SettleWin();
            break;
        case GameEndReason::FlyCardEnd:
            info.OnFlycardAnimationEnd();
            info.OnGameWin();
            UIHooks::Get().Log("GameFinished", {{"finish_type", "Win"}});
            BannerAds::Get().StopViewTime();
            break;
        case GameEndReason::GiveUp:
            d.OnGiveUp();
            info.OnGameGiveUp();
            BannerAds::Get().StopViewTime();
            UserBehaviourCounters::AddTotalRound();
            UIHooks::Get().Log("GameFinished", {{"finish_type", "Break"}});
            break;
    }
    // The themes count the games that ended with play in them.
    if (reason != GameEndReason::FlyCardEnd &&
        CoreServices::Table().GetGameMode() == GameModeType::traditional && d.GameTime() > 0)
        GameEndCounter::CountGameForRandomBackground();
    area_.UpdateGameTopInfoDisplay();
}

void GameEndFlow::PlayFlyAnimation() {
    GameSessionData& d = area_.Data();
    // Set before the animation starts, because it may end inside PlayWinAnim, and
    // OnFlyCardAnimationEnd ignores an end reported in any other state.
    d.SetPlayState(GamePlayState::FINISH_ANIMATION);
    WinPiles piles;
    for (const Pile& p : d.FoundationPiles()) {
        std::vector<TableCardView*> pile;
        for (CardView* c : p) pile.push_back(static_cast<TableCardView*>(c));
        piles.push_back(std::move(pile));
    }
    SolitaireGameTableInfo::Instance().OnFlycardAnimationBegin();
    TableServices::WinAnim().PlayWinAnim(piles, [this] { area_.OnFlyCardAnimationEnd(); });
    // An animation that ended inside the call has moved the win on already. Nothing waits on the
    // skip view: without it the animation ends by itself or at its time limit (the win-animation
    // manager hands the end to the skip view only while it is up).
    if (d.PlayState() == GamePlayState::FINISH_ANIMATION) CoreServices::UI().Open("UIFlyAnimSkipView");
}

void GameEndFlow::OnFlyCardAnimationEnd() {
    GameSessionData& d = area_.Data();
    // A second report of the end returns here, since the first leaves the state at
    // VICTORY_ANIMATION.
    if (d.PlayState() != GamePlayState::FINISH_ANIMATION) return;
    OnGameEndSettlement(GameEndReason::FlyCardEnd);
    if (!UIViewManager::Instance().IsClosed("UIFlyAnimSkipView"))
        UIViewManager::Instance().Close("UIFlyAnimSkipView");
    d.SetPlayState(GamePlayState::VICTORY_ANIMATION);
    // When the prompt is taken up, the win view waits for its callback; otherwise it is shown at
    // once.
    if (!ui::AppActionsHelper::Instance().TryShowRatePrompt(
            WhileAlive([](GameAreaController& t) { t.ShowWinningView(); })))
        area_.ShowWinningView();
}

void GameEndFlow::ShowWinningView() {
    if (CoreServices::Table().GetGameMode() == GameModeType::stage) {
        StageFlowController::Instance().OnStageWin(area_);
        return;
    }
    // The win screen deals the next game when it closes; without one the next hand is dealt.
    PlayerLevelManager::Instance().OpenWinView(WhileAlive([](GameAreaController& t) {
        // A game started by another route while the win screen was up has changed the state, and
        // this deal is then skipped.
        if (t.Data().PlayState() == GamePlayState::VICTORY_ANIMATION)
            t.StartNewGame(NewGameMode::Deal, false);
    }));
}

void GameEndFlow::OnGameNoMoreMove() {
    UIHooks::Get().Log("GameNoMove");
    const bool challenge = CoreServices::Table().GetGameMode() == GameModeType::stage;
    // Outside stage mode the props are offered first, magic bond before shuffle. A disabled prop
    // or a dialog that does not open falls through to the next, and at last to the fail view.
    // Stage mode goes straight to its own prompt.
    if (!challenge) {
        IGameEndProps& props = GameEndServices::Props();
        if (props.IsMagicBondEnabled() && props.OpenMagicBondDialog()) return;
        if (props.IsShuffleEnabled() && props.OpenShuffleDialog()) return;
    }
    // A prompt that cannot open leaves the game open, as closing it without a choice would.
    CoreServices::UI().Open(challenge ? "UICheckNewDealView" : "UIFailView",
                            WhileAlive([](GameAreaController& t) { t.OnGameNoMoreMoveBack(); }));
}

std::function<void()> GameEndFlow::WhileAlive(std::function<void(GameAreaController&)> step) {
    // A view may answer after this table is gone.
    engine::Ref<GameAreaController> self(&area_);
    return [self, step = std::move(step)] {
        if (GameAreaController* t = self.get()) step(*t);
    };
}

void GameEndFlow::OnGameNoMoreMoveBack() { GamePrefsStore::SetLastGameState(GameEndState::START); }

// The loss is settled here and not when the prompt opens, so a player who goes back to the table
// has no lost round counted.
void GameEndFlow::OnGameNoMoveMoveNewGame() {
    GamePrefsStore::SetLastGameState(GameEndState::FAIL);
    OnGameEndSettlement(GameEndReason::NoMoreMove);
}

}  // namespace sol
