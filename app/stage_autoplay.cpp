/*
 * Drives the challenge mode without a player: it enters from the main page, then either stays on
 * the stage map or wins a number of rounds and prints where the stages stand. The work is done by
 * a component on its own node, which looks at the screen each frame and takes at most one action.
 * Rounds are won by calling the table's own end-of-game steps instead of playing cards, so the win
 * pages and the stage progress follow as after a real win. These pages are then tapped through
 * until the next round is in play.
 */
#include "app/stage_autoplay.h"

#include <cstdio>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"
#include "table/bg_animator_controller.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"
#include "table/modes/stage_data_manager.h"
#include "table/modes/stage_flow_controller.h"
#include "table/modes/stage_win_views.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// Null when either the canvas or the child is missing, which callers treat as not there yet.
engine::Node* CanvasChild(const char* name) {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    return canvas ? canvas->Find(name) : nullptr;
}

// Chapter 2, section 3, round 1 is printed as "2-3-1".
std::string Position(const StageProgressId& p) {
    return std::to_string(p.chapterId) + "-" + std::to_string(p.sectionId) + "-" +
           std::to_string(p.roundIndex);
}

// Update goes through three stages: Enter until the main page has been left, then Drive for a run
// of wins or nothing more for the map, and nothing at all once Finish has run. StartMap and
// StartWins fill in the public fields right after adding the component.
class StageAutoplayDriver : public engine::Component {
public:
    bool mapOnly = false;
    int target = 0;
    std::function<void()> quit;

    void Update() override {
        if (done_) return;
        if (!entered_) return Enter();
        if (mapOnly) return;
        Drive();
    }

private:
    void Enter() {
        engine::Node* main = CanvasChild("MainArea");
        auto* page = main ? main->GetComponent<MainAreaController>() : nullptr;
        // The page must have filled itself in, be visible and no longer share the scene with the
        // launcher's node; a click before that could land during start-up.
        if (!page || !page->refreshed() || !main->activeInHierarchy() ||
            engine::Scene::Instance().Find("Launcher"))
            return;
        if (UIBaseView* notice = UIViewManager::Instance().TopView()) {
            if (UIViewManager::Instance().GetViewState(notice->GetName()) == UIViewState::Opened)
                notice->Close();
            // Returns even when the view could not be closed yet, so the page is clicked only in a
            // frame that starts with no view on top.
            return;
        }
        if (auto& idle = MainAreaController::Services().isPopupQueueEmpty; idle && !idle()) return;
        if (mapOnly) page->OnChallengeIconClick();
        else page->OnChallengeClick();
        entered_ = true;
    }

    // Null covers a missing node, a hidden one, one without a button and a button that does not
    // take input, so callers need a single check.
    static engine::Button* Tappable(engine::Node* root, const char* path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        auto* b = n && n->activeInHierarchy() ? n->GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable() ? b : nullptr;
    }

    static void Tap(engine::Node* root, const char* path) {
        if (engine::Button* b = Tappable(root, path)) {
            engine::PointerEventData click;
            // Calls the button's click handler directly; no pointer position is involved, so a
            // view lying over the button would not stop it.
            b->OnPointerClick(click);
        }
    }

    void Drive() {
        if (GameModeSwitch* s = GameModeSwitch::Get(); s && s->isSwitching()) return;
        // 60 * 60 * 5 is 18000 frames, five minutes at 60 frames a second. Frames spent on the
        // main page or in a mode switch are not counted, because both return earlier.
        if (++frames_ > 60 * 60 * 5) return Finish("time limit");
        // The win pages: continue, or the unlock panel's button once it shows.
        for (const char* name : {StageFlowController::kWinPage1, StageFlowController::kWinPage2}) {
            if (UIBaseView* v = UIViewManager::Instance().GetView(name)) {
                // A player looks at a button for a moment before tapping it.
                for (const char* path : {"UnlockPage/UIUnlockSectionView/Button", "WinPage/Button"}) {
                    if (!Tappable(v->node(), path)) continue;
                    // The count grows only in frames where a button can be tapped, so the tap
                    // comes on the 40th such frame. It starts again from zero after a tap, which
                    // gives the next button its own pause.
                    if (++looked_ < kLookFrames) return;
                    looked_ = 0;
                    Tap(v->node(), path);
                    KPLog::Log(std::string("stage autoplay: tapped ") + name);
                    return;
                }
                // While a win page exists the table is left alone, even if none of its buttons can
                // be tapped yet; otherwise the next round could be ended beneath the page.
                return;
            }
        }
        engine::Node* area = CanvasChild("GameArea");
        auto* table = area && area->activeInHierarchy() ? area->GetComponent<GameAreaController>() : nullptr;
        if (!table || !table->Card(0)) return;
        const GamePlayState state = table->Data().PlayState();
        if (state != GamePlayState::STARTED && state != GamePlayState::PLAYING) return;
        // Checked only once a round is in play. With a target of 2 the run ends when the third
        // round's table is up, so the printed position already includes the second win; with 0 it
        // ends at the first table without winning.
        if (won_ >= target) return Finish(nullptr);
        ++won_;
        // As the last card reaching its foundation would: settled, then the win's end.
        table->OnGameEndSettlement(GameEndReason::AllCardCollected);
        // The order follows a real win: the result is settled first, then the finish state is set,
        // then the end of the card animation is announced. Leaving the playing state also keeps
        // the next frame from winning the same round twice.
        table->Data().SetPlayState(GamePlayState::FINISH_ANIMATION);
        table->OnFlyCardAnimationEnd();
    }

    // The board the table shows, and only when its picture is the themes' board of the mode: -1
    // when the table is not up or shows another picture.
    static int TableBoard() {
        engine::Node* area = CanvasChild("GameArea");
        auto* bg = area ? area->GetComponentInChildren<BgAnimatorController>(true) : nullptr;
        GameThemeManager* themes = GameThemeManager::Instance();
        if (!bg || !bg->gameBackground() || !themes) return -1;
        engine::Image* shown = bg->backLayer();
        // The sprites are compared by identity, so the id is reported only if the picture on
        // screen is the one the theme manager gives for the board, not merely because an id is
        // set.
        if (!shown || !shown->sprite || shown->sprite != themes->GetBoardTheme()) return -1;
        return bg->gameBackground()->id;
    }

    // A null reason is the normal end. On the time limit the line is printed all the same, and its
    // "won" count shows how far the run came.
    void Finish(const char* why) {
        done_ = true;
        if (why) KPLog::LogWarning(std::string("stage autoplay stopped: ") + why);
        StageDataManager& s = StageDataManager::Instance();
        std::printf("stage: current %s newest %s won %d board %d\n", Position(s.GetCurrentPosition()).c_str(),
                    Position(s.GetNewestPosition()).c_str(), won_, TableBoard());
        std::fflush(stdout);
        // Comes after the flush, so the line is out before the program starts to close.
        if (quit) quit();
    }

    static constexpr int kLookFrames = 40;
    int looked_ = 0;
    bool entered_ = false;
    bool done_ = false;
    int won_ = 0;
    int frames_ = 0;
};

StageAutoplayDriver* Add() {
    engine::Node* node = engine::Node::Create("StageAutoplay", nullptr);
    // The node must survive scene changes, because the counters of the run are kept in its
    // component.
    engine::Scene::Instance().DontDestroyOnLoad(node);
    return node->AddComponent<StageAutoplayDriver>();
}

}  // namespace

// No quit callback is set: the driver opens the map and then leaves it on screen.
void StageAutoplay::StartMap() { Add()->mapOnly = true; }

void StageAutoplay::StartWins(int rounds, std::function<void()> quit) {
    StageAutoplayDriver* d = Add();
    d->target = rounds;
    d->quit = std::move(quit);
}

}  // namespace sol
